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

// Sets the panels up (scroll bar sheets and lengths, zoom ×1 and division 4, names rendered, no
// gesture), ties the history's and the project's changes to the title and the playhead, and
// finally lets the frame pass run. Call after Panels_LoadSheets and after the song exists.
void Frame_Init(Window* window);
// Whether Frame_Init has run since the last Frame_Release; the frame pass draws nothing before.
bool Frame_IsReady();
// Stops the frame pass and clears the panels' state (tests and shut-down).
void Frame_Release();
// One frame pass; nothing before Frame_Init.
void Frame_Run(Window* window, bool force);
// The frame for a key or button message: as Frame_Run without force, but it neither waits for
// the 20 ms grid nor holds up the next message with it — a preview or playback starts (and the
// next key is read) at once; moves, paints and progress keep the pacing.
void Frame_RunInput(Window* window);
// Draws the whole back buffer for `client` in the frame pass's order (panels laid out first).
// The benchmark and the tests draw through it too, so that they see the frame the program draws.
void Frame_Draw(const Rect& client);
// While held (the splash's time at start-up), a frame pass only presents the back buffer as it
// is; input waits for the first pass after.
void Frame_SetHeld(bool held);
// Forgets the last frame time and the frames-per-second count (start-up and tests).
void Frame_Reset();
// Frame passes that redrew the back buffer since Frame_Reset (for tests).
int64_t Frame_GetRedrawCount();
