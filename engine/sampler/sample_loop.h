// The loop of a looping playback, laid out for a file that a game engine loops by itself: the
// frames from the song's start to `end`, of which [`start`, `end`) repeats. A looping playback
// plays its first body differently from the later ones (notes carried over from the intro are
// cut at the jump, echoes of the previous pass ring into the next), so the file's loop is a
// body from a pass whose echoes have settled, with the passes before it in front.
//
// Threads: as rendering; the sampler must be prepared and nothing else may render from it.
#pragma once

#include <cstdint>

// Passes of the body rendered at most while waiting for the echoes to settle.
constexpr int32_t SAMPLE_LOOP_PASSES_MAX = 8;

struct SampleLoop {
    int64_t start = 0;   // frames before the loop
    int64_t end = 0;     // frames up to the end of the first loop; the loop is end - start long
    bool exact = false;  // repeating the loop reproduces the playback for ever; false when the
                         // echoes never settle (a delay that feeds back at 100 %, say): the loop
                         // is then the second pass, exact for the first two passes only
};

// Renders the prepared sampler from its start through passes of the loop body until the
// playback repeats itself, and returns the layout. The sampler is left at some later position:
// prepare it again to render. False when the song has no body to loop (no length).
bool SampleLoop_Find(SampleLoop* loop);

// Renders the next `frames` frames as a looping playback renders them (jumping back to the
// repeat position at the end, without the device's playback offset).
void SampleLoop_Render(uint8_t* out, int32_t frames);

// Renders the next `frames` frames for a caller that pulls them (no device offset): at the end
// the position jumps back to the repeat position while the loop setting is on, and rendering
// stops there otherwise; a finished fade-out stops it too. Returns the frames written; the rest
// of `out` is left as it was.
int32_t SampleLoop_RenderPlayback(uint8_t* out, int32_t frames);
