// The engine's face in the browser: one song per WebAssembly instance, loaded from bytes the
// page holds and rendered on demand (16-bit stereo at the rate asked for) by whoever pulls the
// frames: the audio worklet's render callback, or a page rendering a whole song at once.
//
// Threads: none. Every function runs on the thread that owns the instance (the worklet's audio
// thread or the page's), one call at a time. Strings returned stay valid until the next load.
#pragma once

#include <cstdint>

extern "C" {

// Replaces the song with the project or tune in `data` (`size` bytes, read during the call and
// not kept) and prepares its materials for stereo 16-bit frames at `samples_per_second`.
// Returns 1; on failure 0, the song is left empty and WebTune_LastError says why (the reader's
// message for a damaged file).
int32_t WebTune_Load(const uint8_t* data, int32_t size, int32_t samples_per_second);
// The reason the last call failed ("" when none did since the last success).
const char* WebTune_LastError();
// The loaded song's name and comment (UTF-8); "" when nothing is loaded or there is no comment.
const char* WebTune_GetName();
const char* WebTune_GetComment();
// Fills the song's timing (any pointer may be null); 0 when nothing is loaded.
int32_t WebTune_GetInformation(int32_t* beat_num, float* beat_tempo, int32_t* beat_clock, int32_t* meas_num);
// Frames from the start to the play end: what one pass renders, as many as the WAV build
// writes. 0 when nothing is loaded.
int32_t WebTune_GetLength();

// Readies the song to render from frame `start_frame` (0: the start), the loop, volume and fade
// settings kept. Returns 0 when nothing is loaded or the song cannot be prepared.
int32_t WebTune_Start(int32_t start_frame);
// Frees what WebTune_Start made; rendering then gives silence.
void WebTune_Stop();
// Renders up to `frames` interleaved stereo frames into `out`; frames after the end of a song
// that does not loop, or after a finished fade-out, are silent. Returns the frames rendered
// before that end (so fewer than `frames` means the song ended).
int32_t WebTune_Render(int16_t* out, int32_t frames);
// The frame that the next render starts at (after a loop jump: within the song again).
int32_t WebTune_GetPosition();

// At the end, jump back to the repeat position (1) or stop (0). Off when an instance starts.
void WebTune_SetLoop(int32_t loop);
// The master volume, clamped to 0.0 .. 1.0; applies to frames rendered from now on.
void WebTune_SetVolume(double volume);
// Fades the song out over `milliseconds`, after which rendering stops as at the end.
void WebTune_Fadeout(int32_t milliseconds);
}
