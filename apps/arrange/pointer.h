// The pointer's gesture state: which drawn area owns the mouse (`focus`) and the phase of its
// gesture (`drag`), kept while a button is held so that a drag stays with the area where it
// began; the range drag over division cells that several areas share, and its feedback.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/rect.h"

enum EditorFocus {
    FOCUS_NONE = 0,
    FOCUS_REPEAT_MENU = 1,
    FOCUS_EDIT_MENU = 2,
    FOCUS_UNIT_MENU = 3,
    FOCUS_PLAYER = 4,
    FOCUS_SCROLL_H = 5,
    FOCUS_SCROLL_KEYBOARD = 6,
    FOCUS_SCROLL_UNIT = 7,
    FOCUS_UNIT_ROWS = 8,
    FOCUS_VOLUME_GRAPH = 9,
    FOCUS_UNIT_LIST = 10,
    FOCUS_ROLL = 11,
    FOCUS_KEYBOARD = 12,
    FOCUS_MARKER_STRIP = 13,
    FOCUS_SELECTION_STRIP = 14,
    FOCUS_NOTE_GRAB = 15,        // a note held with Shift in the roll or the unit rows
};

struct PointerState {
    int focus;                   // EditorFocus
    int drag;                    // phase of the focus area's gesture; 0 none
    Rect area;                   // the focus area
    int unit;                    // the unit the gesture works on
    int anchor_left, anchor_right;  // the pressed division cell, content pixels
    int row;                     // a content y
    int feedback_left, feedback_right, feedback_centre;  // client coordinates
    bool range;                  // the gesture covers a range
    int press_x, press_y;
    int autoscroll;              // frames until the next automatic scroll step
    int paint_value;
};

// No focus, no gesture.
void Pointer_Reset();
PointerState* Pointer_Get();
enum RangeResult { RANGE_CONTINUING, RANGE_CANCELLED, RANGE_FINISHED };

// The common step of every range drag over the focus area's division cells: both buttons held
// cancel it (preview released, no range); a held button moves the feedback and autoscrolls the
// grid a beat every third frame while the cursor is outside the area; both released finish it
// with the clock range [*start, *end), never below 0.
RangeResult Pointer_UpdateRange(int x, int y, int32_t* start, int32_t* end);
// Pointer_UpdateRange with the feedback kept inside the focus area whatever the range reaches.
RangeResult Pointer_UpdateRangeInArea(int x, int y, int32_t* start, int32_t* end);
// For an area that takes the cursor: the focus, the area, the division cell under x as the anchor
// and the feedback over it.
void Pointer_TakeCell(int focus, const Rect& area, int x);
// While a drag holds the cursor outside the focus area, the grid scrolls a beat every third frame.
void Pointer_Autoscroll(int x);
// A press that starts a range drag: `drag`, the range flag, the press point, no autoscroll wait.
void Pointer_StartRange(int drag, int x, int y);

// The drag's feedback over the focus area: a bar over the range, or the cursor symbol at a press.
void Pointer_DrawFeedback();
