// The frame pass: polled input, the shortcuts, the pointer offered to the panels, and — when
// anything changed or `force` — the whole back buffer drawn again; then at most one frame per
// 20 milliseconds is presented. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;
struct Rect;

constexpr uint32_t FRAME_INTERVAL_MS = 20;
// After a pause this long the pacing grid starts again at the current time.
constexpr uint32_t FRAME_RESTART_MS = 100;

// One frame pass; nothing before the panels are ready.
void Frame_Run(Window* window, bool force);
// The frame for a key or button message: as Frame_Run without force, but it neither waits for
// the 20 ms grid nor holds up the next message with it — a preview or playback starts (and the
// next key is read) at once; moves, paints and progress keep the pacing.
void Frame_RunInput(Window* window);
// Draws the whole back buffer for `client` in the frame pass's order (panels laid out first).
// The benchmark and the tests draw through it too, so that they see the frame the program draws.
void Frame_Draw(const Rect& client);
// Forgets the last frame time and the frames-per-second count (start-up and tests).
void Frame_Reset();
// Frame passes that redrew the back buffer since Frame_Reset (for tests).
int64_t Frame_GetRedrawCount();
