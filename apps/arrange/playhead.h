// The playhead: a line at the song position being heard, drawn over the grid, the unit rows, the
// roll and the rulers while a song plays. When playback stops it stays where the music was, faded,
// until the next edit or scroll. User-interface thread only.
#pragma once

#include <cstdint>

enum PlayheadState { PLAYHEAD_NONE = 0, PLAYHEAD_PLAYING = 1, PLAYHEAD_STOPPED = 2 };

// Colours (0x00BBGGRR) of the line while playing and after the stop.
constexpr uint32_t PLAYHEAD_COLOR_PLAYING = 255 | 224 << 8 | 0 << 16;
constexpr uint32_t PLAYHEAD_COLOR_STOPPED = 128 | 112 << 8 | 40 << 16;

// No line.
void Playhead_Reset();
// Playback started at `start` clock; at the end clock `end` it loops back to `repeat`. The sound
// output reports clocks `latency` clocks ahead of what is heard.
void Playhead_Start(int32_t start, int32_t repeat, int32_t end, int32_t latency);
// A progress report: `reported` is the clock the output has rendered up to. Returns whether the
// line moved to another pixel column (a frame is wanted).
bool Playhead_Follow(int32_t reported);
// Playback stopped: the line stays, faded, until an edit (Playhead_Forget) or a scroll of the view.
void Playhead_Stopped();
// The song was edited: a faded line goes; a playing one stays.
void Playhead_Forget();
int Playhead_GetState();
// The clock the line stands at.
int32_t Playhead_GetClock();

// Draws the line over the editor's grid area of this frame's layout. A faded line whose view has
// scrolled since the stop is dropped here instead.
void Playhead_Draw();
