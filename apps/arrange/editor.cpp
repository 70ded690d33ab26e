// The pointer dispatcher. Areas take the cursor in a fixed order while no gesture runs; a gesture
// keeps it with its area until its button is released.
#include "apps/arrange/editor.h"

#include <initializer_list>

#include "apps/arrange/edit_menu.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/note_edit.h"
#include "apps/arrange/note_grab.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_list.h"
#include "apps/arrange/unit_menu.h"
#include "apps/arrange/volume_panel.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"

// Keyboard_Drag clamps to one less than this height, so that the row it divides out stays below
// VIEW_KEY_ROWS.
constexpr int KEYBOARD_CONTENT = VIEW_KEY_ROWS * VIEW_KEY_ROW_HEIGHT;

// ---- Roll and keyboard ----------------------------------------------------------------------

static bool Roll_Offer(int x, int y)
{
    PointerState& pointer = *Pointer_Get();
    const Rect& roll = Panels_GetLayout().roll;
    const int current = Editing_GetCurrentUnit();
    if (current < 0 || !Rect_Contains(roll, x, y)) return false;
    const int ks = ScrollBar_GetOffset(Panels_GetKeyboardScrollBar());
    // The row is kept as the content y of its top edge, not as an index: 20 pixels down the roll
    // with a scroll of 30 gives 50, row index 3, so 48 is stored. Users of pointer.row divide by
    // the row height again.
    const int row = VIEW_KEY_ROW_HEIGHT * ((y - roll.top + ks) / VIEW_KEY_ROW_HEIGHT);
    // A roll taller than the keyboard shows empty space below the last key.
    if (row / VIEW_KEY_ROW_HEIGHT >= VIEW_KEY_ROWS) return false;
    pointer.unit = current;
    pointer.row = row;
    // Back from content to client coordinates, plus half of the 16-pixel row.
    pointer.feedback_centre = row - ks + roll.top + 8;
    Pointer_TakeCell(FOCUS_ROLL, roll, x);
    if (Input_LeftPressed()) {
        const UnitRecord* unit = Unit_Get(current);
        Preview_Start(current, Preview_RowRatio(row / VIEW_KEY_ROW_HEIGHT, unit->material.basic_key), -1, -1);
        Pointer_StartRange(1, x, y);
    } else if (Input_RightPressed()) {
        Pointer_StartRange(2, x, y);
    }
    return true;
}

static void Roll_Drag(int x, int y)
{
    PointerState& pointer = *Pointer_Get();
    // Read before the range update: that call sees the button's release and ends the gesture,
    // after which drag may no longer tell which button began it.
    const bool erase = pointer.drag == 2;
    int32_t start = 0, end = 0;
    // This runs every frame of the drag, but the notes change once, when the range finishes; any
    // other result leaves them alone.
    if (Pointer_UpdateRangeInArea(x, y, &start, &end) != RANGE_FINISHED) return;
    UnitRecord* unit = Unit_Get(pointer.unit);
    if (!unit) return;
    const int32_t key = NoteEdit_RowKey(pointer.row / VIEW_KEY_ROW_HEIGHT, unit->material.basic_key);
    NoteEdit_Roll(unit, start, end, erase, View_GetTool() == VIEW_TOOL_HAND, key);
}

static bool Keyboard_Offer(int x, int y)
{
    PointerState& pointer = *Pointer_Get();
    const Rect& kb = Panels_GetLayout().keyboard;
    const int current = Editing_GetCurrentUnit();
    if (current < 0 || !Rect_Contains(kb, x, y)) return false;
    // No time cell is involved here, so focus and area are set directly. Hovering takes the cursor
    // too, but drag stays 0 and the next frame offers it afresh.
    pointer.focus = FOCUS_KEYBOARD;
    pointer.area = kb;
    pointer.unit = current;
    // Unlike the roll's, this row offset is not rounded to the row's top.
    pointer.row = y - kb.top + ScrollBar_GetOffset(Panels_GetKeyboardScrollBar());
    const int row = pointer.row / VIEW_KEY_ROW_HEIGHT;
    // The area may reach below the last key; a press there starts neither a sound nor a gesture.
    if (Input_LeftPressed() && row < VIEW_KEY_ROWS) {
        Preview_Start(current, Preview_RowRatio(row, Unit_Get(current)->material.basic_key), -1, -1);
        pointer.drag = 1;
        View_SetPressedRow(row);
    }
    return true;
}

static void Keyboard_Drag(int y)
{
    PointerState& pointer = *Pointer_Get();
    // Release is handled before the cursor is used: the preview is let go, drag 0 hands the
    // pointer back to the dispatcher's offers, and row -1 clears the pressed key.
    if (!Input_LeftHeld()) {
        Preview_Release();
        pointer.drag = 0;
        View_SetPressedRow(-1);
        return;
    }
    int content = y - pointer.area.top + ScrollBar_GetOffset(Panels_GetKeyboardScrollBar());
    // The cursor may leave the keyboard while the button is held. A content y of -40 becomes 0,
    // the top key, and anything past the end becomes 1407, row 87.
    if (content < 0) content = 0;
    if (content > KEYBOARD_CONTENT - 1) content = KEYBOARD_CONTENT - 1;
    pointer.row = content;
    const int row = content / VIEW_KEY_ROW_HEIGHT;
    const UnitRecord* unit = Unit_Get(pointer.unit);
    // Sliding to another key changes the ratio of the preview already started instead of starting
    // a new one.
    if (unit) Preview_SetRatio(Preview_RowRatio(row, unit->material.basic_key));
    View_SetPressedRow(row);
}

// ---- Unit rows ------------------------------------------------------------------------------

static bool UnitRows_Offer(int x, int y, bool preview)
{
    PointerState& pointer = *Pointer_Get();
    const Rect& rows = Panels_GetLayout().unit_rows;
    if (!Rect_Contains(rows, x, y)) return false;
    const int scroll = ScrollBar_GetOffset(Panels_GetUnitScrollBar());
    const int i = (y - rows.top + scroll) / PANELS_ROW_HEIGHT;
    // A row without a unit still ends the search, so the volume graph is not offered the cursor,
    // but focus stays unset and Editor_Dispatch reports that nothing took it.
    if (!Unit_Get(i)) return true;
    pointer.unit = i;
    pointer.feedback_centre = rows.top + PANELS_ROW_HEIGHT * i - scroll + 8;
    Pointer_TakeCell(FOCUS_UNIT_ROWS, rows, x);
    if (Input_LeftPressed()) {
        Pointer_StartRange(1, x, y);
        // The unit row has no key to choose, so the ratio is a plain 1.0; Editor_Dispatch turns
        // this preview off in keyboard mode.
        if (preview) Preview_Start(i, 1.0f, -1, -1);
    } else if (Input_RightPressed()) {
        Pointer_StartRange(2, x, y);
    }
    return true;
}

static void UnitRows_Drag(int x, int y)
{
    PointerState& pointer = *Pointer_Get();
    const bool erase = pointer.drag == 2;
    int32_t start = 0, end = 0;
    if (Pointer_UpdateRangeInArea(x, y, &start, &end) != RANGE_FINISHED) return;
    NoteEdit_UnitRow(Unit_Get(pointer.unit), start, end, erase);
}

// ---- Selection strip ------------------------------------------------------------------------

static bool SelectionStrip_Offer(int x, int y)
{
    PointerState& pointer = *Pointer_Get();
    const Rect& strip = Panels_GetLayout().selection_strip;
    if (!Rect_Contains(strip, x, y)) return false;
    pointer.feedback_centre = (strip.top + strip.bottom) / 2;
    Pointer_TakeCell(FOCUS_SELECTION_STRIP, strip, x);
    if (Input_LeftPressed()) {
        pointer.drag = 1;
        // A left press starts clean: no range yet, this point as its origin, and no autoscroll
        // carried over from an earlier drag.
        pointer.range = false;
        pointer.press_x = x;
        pointer.press_y = y;
        pointer.autoscroll = 0;
    } else if (Input_RightPressed()) {
        // The range flag and press point stay: a right drag only chooses where the menu opens.
        pointer.drag = 2;
    }
    return true;
}

static void SelectionStrip_Drag(int x, int y)
{
    PointerState& pointer = *Pointer_Get();
    const bool right = pointer.drag == 2;
    int32_t start = 0, end = 0;
    if (Pointer_UpdateRangeInArea(x, y, &start, &end) != RANGE_FINISHED) return;
    const int bottom = Panels_GetLayout().selection_strip.bottom;
    // The right button leaves the selection as it is, so the menu's form depends on what was
    // selected before.
    if (right) {
        EditMenu_Open(x, bottom);
    } else if (start != end) {
        Selection_Set(start, end);
    } else {
        // A click without a range collapses the selection to one clock, for example 480 to 480.
        // This must come before the menu opens, because an empty selection is what gives the paste
        // form.
        Selection_Set(start, start);
        EditMenu_Open(x, bottom);
    }
}

// ---- Dispatch -------------------------------------------------------------------------------

// The scroll bars with the views they scroll, by focus.
static bool ScrollBarOf(int focus, ScrollBar** bar, Rect* view)
{
    const PanelsLayout& layout = Panels_GetLayout();
    switch (focus) {
    case FOCUS_SCROLL_H: *bar = Panels_GetGridScrollBar(); *view = layout.grid; return true;
    case FOCUS_SCROLL_KEYBOARD: *bar = Panels_GetKeyboardScrollBar(); *view = layout.roll; return true;
    case FOCUS_SCROLL_UNIT: *bar = Panels_GetUnitScrollBar(); *view = layout.unit_rows; return true;
    // The outputs are not written here, so a caller passing an arbitrary focus has to test the
    // result first.
    default: return false;
    }
}

bool Editor_Dispatch(int x, int y, bool keyboard_mode)
{
    PointerState& pointer = *Pointer_Get();
    ScrollBar* bar = nullptr;
    Rect view;
    if (pointer.drag == 0) {
        // Cleared on every frame without a gesture, so that a focus found set further down was set
        // by this frame's offers.
        pointer.focus = FOCUS_NONE;
        // The first taker stops the chain, and the ones after it are not called that frame.
        if (RepeatMenu_Pointer(x, y) || EditMenu_Pointer(x, y) || UnitMenu_Pointer(x, y) || PlayerPanel_Pointer(x, y)) return true;
        // Every bar runs each frame, so a wheel step reaches both vertical bars.
        for (int focus : {FOCUS_SCROLL_H, FOCUS_SCROLL_KEYBOARD, FOCUS_SCROLL_UNIT}) {
            ScrollBarOf(focus, &bar, &view);
            // The update stands first in the condition on purpose: with the focus test in front, a
            // bar that took the cursor would keep the later bars from running. The first taker
            // still keeps the focus.
            if (ScrollBar_Update(bar, view, x, y) && pointer.focus == FOCUS_NONE) {
                pointer.focus = focus;
                pointer.area = view;
                pointer.drag = 1;
            }
        }
        if (pointer.focus != FOCUS_NONE) return true;
        if (UnitList_Pointer(x, y)) return true;
        if (Keyboard_Offer(x, y)) return pointer.focus != FOCUS_NONE;
        // Everything below can change the song or the selection, so it is out of reach during
        // playback; the keyboard above stays playable.
        if (PlayTune_IsPlaying()) {
            NoteGrab_RefuseWhilePlaying(x, y);
            return false;
        }
        // Asked before the roll and the unit rows, so a press it takes does not also start a
        // drawing range there.
        if (NoteGrab_Offer(x, y)) return true;
        if (Roll_Offer(x, y)) return true;
        if (MarkerStrip_Pointer(x, y)) return true;
        if (SelectionStrip_Offer(x, y)) return true;
        if (UnitRows_Offer(x, y, !keyboard_mode)) return pointer.focus != FOCUS_NONE;
        VolumeGraph_Pointer(x, y);
        // The graph's own answer is not used; whether it took the cursor shows in the focus.
        return pointer.focus != FOCUS_NONE;
    }
    // During a gesture only the holder sees the cursor, even when it is over a menu or another
    // area.
    switch (pointer.focus) {
    case FOCUS_PLAYER: PlayerPanel_Pointer(x, y); break;
    case FOCUS_UNIT_LIST: UnitList_Pointer(x, y); break;
    case FOCUS_MARKER_STRIP: MarkerStrip_Pointer(x, y); break;
    case FOCUS_SELECTION_STRIP: SelectionStrip_Drag(x, y); break;
    case FOCUS_ROLL: Roll_Drag(x, y); break;
    case FOCUS_KEYBOARD: Keyboard_Drag(y); break;
    case FOCUS_UNIT_ROWS: UnitRows_Drag(x, y); break;
    case FOCUS_VOLUME_GRAPH: VolumeGraph_Pointer(x, y); break;
    case FOCUS_NOTE_GRAB: NoteGrab_Drag(x, y); break;
    default:
        // A bar's gesture ends when its update no longer takes the cursor. Focus keeps its value
        // until the next frame, which finds drag 0 and clears it.
        if (ScrollBarOf(pointer.focus, &bar, &view) && !ScrollBar_Update(bar, view, x, y)) pointer.drag = 0;
        break;
    }
    return true;
}
