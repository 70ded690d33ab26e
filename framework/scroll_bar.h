// The drawn scroll bar: placed 16 pixels outside the view it scrolls (below it or to its right),
// driven once per frame by the polled input state, keeping an offset in pixels that its owner
// reads. Arrows step, a click in the track pages, the thumb drags, a held arrow repeats.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/rect.h"

enum ScrollBarState {
    SCROLLBAR_IDLE = 0,
    SCROLLBAR_READY = 1,
    SCROLLBAR_DRAGGING = 2,
    SCROLLBAR_HOLDING_1 = 3,
    SCROLLBAR_HOLDING_2 = 4,
};

struct ScrollBar {
    int32_t slot;           // drawing slot with the bar's bitmap
    int32_t vertical;       // 0 horizontal, 1 vertical
    int32_t state;          // ScrollBarState
    int32_t look;           // 0 nothing to scroll, 1 normal, 2 in use: the sprite row
    int32_t length;         // content length in pixels
    int32_t offset;         // 0 … length − view length
    int32_t drag_position;  // mouse x or y when the thumb drag began
    int32_t drag_offset;    // offset when the thumb drag began
    int32_t step;           // one arrow step
    int32_t page;           // one track click
    float wheel;            // pending wheel factor, used by the next update
    Rect arrow1;            // left or top arrow
    Rect arrow2;            // right or bottom arrow
    Rect thumb;
};

void ScrollBar_Init(ScrollBar* bar);
void ScrollBar_SetSurface(ScrollBar* bar, int slot, int vertical);
void ScrollBar_SetLength(ScrollBar* bar, int length);
int ScrollBar_GetLength(const ScrollBar* bar);
void ScrollBar_SetSteps(ScrollBar* bar, int step, int page);
// Negative values become 0; the next update clamps the upper end.
void ScrollBar_SetOffset(ScrollBar* bar, int offset);
int ScrollBar_GetOffset(const ScrollBar* bar);
// Stores the wheel factor when the bar is ready, else 0.
void ScrollBar_SetWheel(ScrollBar* bar, float factor);
// Moves the offset by step × factor (truncated) and clamps it to 0 … max(0, length − view_length).
void ScrollBar_ScrollBy(ScrollBar* bar, int view_length, float factor);
// Places the arrows and the thumb next to `view`. Call every frame before drawing and updating.
void ScrollBar_Layout(ScrollBar* bar, const Rect& view);
// Runs the bar's state machine once with the mouse in client coordinates and this frame's input.
// Returns 1 when the bar took the mouse.
int ScrollBar_Update(ScrollBar* bar, const Rect& view, int mouse_x, int mouse_y);
// Draws track, thumb and arrows on the back buffer from the bar's slot.
void ScrollBar_Draw(const ScrollBar* bar);
