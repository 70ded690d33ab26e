// The pointer dispatcher. Areas take the cursor in a fixed order while no gesture runs; a gesture
// keeps it with its area until its button is released.
#include "apps/arrange/editor.h"

#include <initializer_list>

#include "apps/arrange/edit_menu.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/note_edit.h"
#include "apps/arrange/note_grab.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_menu.h"
#include "apps/arrange/volume_panel.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"

constexpr int AUTOSCROLL_FRAMES = 2;  // frames skipped between two steps: a beat every third frame
constexpr int KEYBOARD_CONTENT = VIEW_KEY_ROWS * VIEW_KEY_ROW_HEIGHT;

static PointerState g_pointer;

void Editor_Reset() { g_pointer = PointerState{}; }
PointerState* Editor_GetPointer() { return &g_pointer; }


static int HScroll() { return ScrollBar_GetOffset(View_GetHorizontalScrollBar()); }
static int CellWidth() { return View_GetPixelsPerBeat() / View_GetDivisionsPerBeat(); }

// Left edge, in content pixels, of the division cell under client x (truncating toward zero, so
// the cells left of the content's start are not mirrored but run into the one at 0).
static int CellLeft(int x)
{
    const int w = CellWidth();
    return w * ((x - g_pointer.area.left + HScroll()) / w);
}

static int32_t ContentToClock(int64_t x)
{
    const int32_t beat_clock = Master_GetBeatClock() > 0 ? Master_GetBeatClock() : 1;
    return static_cast<int32_t>(x * beat_clock / View_GetPixelsPerBeat());
}

void Editor_TakeCell(int focus, const Rect& area, int x)
{
    g_pointer.focus = focus;
    g_pointer.area = area;
    g_pointer.anchor_left = CellLeft(x);
    g_pointer.anchor_right = g_pointer.anchor_left + CellWidth();
    g_pointer.feedback_left = g_pointer.anchor_left + area.left - HScroll();
    g_pointer.feedback_right = g_pointer.anchor_right + area.left - HScroll();
}

void Editor_StartRange(int drag, int x, int y)
{
    g_pointer.drag = drag;
    g_pointer.range = true;
    g_pointer.press_x = x;
    g_pointer.press_y = y;
    g_pointer.autoscroll = 0;
}

void Editor_Autoscroll(int x)
{
    const int L = g_pointer.area.left, R = g_pointer.area.right;
    if (x >= L && x < R) {
        g_pointer.autoscroll = 0;
    } else if (g_pointer.autoscroll > 0) {
        g_pointer.autoscroll--;
    } else {
        ScrollBar_ScrollBy(View_GetHorizontalScrollBar(), R - L, x < L ? -1.0f : 1.0f);
        g_pointer.autoscroll = AUTOSCROLL_FRAMES;
    }
}

RangeResult Range_Update(int x, int y, int32_t* start, int32_t* end)
{
    const int L = g_pointer.area.left, s = HScroll(), w = CellWidth();
    const int A0 = g_pointer.anchor_left, A1 = g_pointer.anchor_right;
    const int X = CellLeft(x);
    const bool left = Input_LeftHeld(), right = Input_RightHeld();
    if (left && right) {
        Preview_Release();
        g_pointer.drag = 0;
        g_pointer.range = false;
        return RANGE_CANCELLED;
    }
    if (left || right) {
        if (x != g_pointer.press_x || y != g_pointer.press_y) g_pointer.range = true;
        if (!g_pointer.range) {
            g_pointer.feedback_left = A0 + L - s;
            g_pointer.feedback_right = g_pointer.feedback_left + 2;
        } else if (X < A0) {
            g_pointer.feedback_left = X + L - s;
            g_pointer.feedback_right = A1 + L - s;
        } else {
            g_pointer.feedback_left = A0 + L - s;
            g_pointer.feedback_right = X + w + L - s;
        }
        Editor_Autoscroll(x);
        return RANGE_CONTINUING;
    }
    int32_t a = X < A0 ? ContentToClock(X) : ContentToClock(A0);
    int32_t b = X < A0 ? ContentToClock(A1) : ContentToClock(static_cast<int64_t>(X) + w);
    if (a < 0) a = 0;
    if (b < 0) b = 0;
    if (!g_pointer.range) b = a;
    *start = a;
    *end = b;
    Preview_Release();
    g_pointer.drag = 0;
    g_pointer.range = false;
    return RANGE_FINISHED;
}

RangeResult Range_UpdateInArea(int x, int y, int32_t* start, int32_t* end)
{
    RangeResult result = Range_Update(x, y, start, end);
    if (g_pointer.feedback_left < g_pointer.area.left) g_pointer.feedback_left = g_pointer.area.left;
    if (g_pointer.feedback_right > g_pointer.area.right) g_pointer.feedback_right = g_pointer.area.right;
    return result;
}

// ---- Roll and keyboard ----------------------------------------------------------------------

static bool Roll_Offer(int x, int y)
{
    const Rect& roll = Panels_GetLayout().roll;
    const int current = Unit_GetCurrent();
    if (current < 0 || !Rect_Contains(roll, x, y)) return false;
    const int ks = ScrollBar_GetOffset(View_GetKeyboardScrollBar());
    const int row = VIEW_KEY_ROW_HEIGHT * ((y - roll.top + ks) / VIEW_KEY_ROW_HEIGHT);
    // A roll taller than the keyboard shows empty space below the last key.
    if (row / VIEW_KEY_ROW_HEIGHT >= VIEW_KEY_ROWS) return false;
    g_pointer.unit = current;
    g_pointer.row = row;
    g_pointer.feedback_centre = row - ks + roll.top + 8;
    Editor_TakeCell(FOCUS_ROLL, roll, x);
    if (Input_LeftPressed()) {
        const UnitRecord* unit = Unit_Get(current);
        Preview_Start(current, Preview_RowRatio(row / VIEW_KEY_ROW_HEIGHT, unit->material.basic_key), -1, -1);
        Editor_StartRange(1, x, y);
    } else if (Input_RightPressed()) {
        Editor_StartRange(2, x, y);
    }
    return true;
}

static void Roll_Drag(int x, int y)
{
    const bool erase = g_pointer.drag == 2;
    int32_t start = 0, end = 0;
    if (Range_UpdateInArea(x, y, &start, &end) != RANGE_FINISHED) return;
    UnitRecord* unit = Unit_Get(g_pointer.unit);
    if (!unit) return;
    const int32_t key = NoteEdit_RowKey(g_pointer.row / VIEW_KEY_ROW_HEIGHT, unit->material.basic_key);
    NoteEdit_Roll(unit, start, end, erase, View_GetTool() == VIEW_TOOL_HAND, key);
}

static bool Keyboard_Offer(int x, int y)
{
    const Rect& kb = Panels_GetLayout().keyboard;
    const int current = Unit_GetCurrent();
    if (current < 0 || !Rect_Contains(kb, x, y)) return false;
    g_pointer.focus = FOCUS_KEYBOARD;
    g_pointer.area = kb;
    g_pointer.unit = current;
    g_pointer.row = y - kb.top + ScrollBar_GetOffset(View_GetKeyboardScrollBar());
    const int row = g_pointer.row / VIEW_KEY_ROW_HEIGHT;
    if (Input_LeftPressed() && row < VIEW_KEY_ROWS) {
        Preview_Start(current, Preview_RowRatio(row, Unit_Get(current)->material.basic_key), -1, -1);
        g_pointer.drag = 1;
        View_SetPressedRow(row);
    }
    return true;
}

static void Keyboard_Drag(int y)
{
    if (!Input_LeftHeld()) {
        Preview_Release();
        g_pointer.drag = 0;
        View_SetPressedRow(-1);
        return;
    }
    int content = y - g_pointer.area.top + ScrollBar_GetOffset(View_GetKeyboardScrollBar());
    if (content < 0) content = 0;
    if (content > KEYBOARD_CONTENT - 1) content = KEYBOARD_CONTENT - 1;
    g_pointer.row = content;
    const int row = content / VIEW_KEY_ROW_HEIGHT;
    const UnitRecord* unit = Unit_Get(g_pointer.unit);
    if (unit) Preview_SetRatio(Preview_RowRatio(row, unit->material.basic_key));
    View_SetPressedRow(row);
}

// ---- Unit rows ------------------------------------------------------------------------------

static bool UnitRows_Offer(int x, int y, bool preview)
{
    const Rect& rows = Panels_GetLayout().unit_rows;
    if (!Rect_Contains(rows, x, y)) return false;
    const int scroll = ScrollBar_GetOffset(UnitList_GetScrollBar());
    const int i = (y - rows.top + scroll) / PANELS_ROW_HEIGHT;
    if (!Unit_Get(i)) return true;
    g_pointer.unit = i;
    g_pointer.feedback_centre = rows.top + PANELS_ROW_HEIGHT * i - scroll + 8;
    Editor_TakeCell(FOCUS_UNIT_ROWS, rows, x);
    if (Input_LeftPressed()) {
        Editor_StartRange(1, x, y);
        if (preview) Preview_Start(i, 1.0f, -1, -1);
    } else if (Input_RightPressed()) {
        Editor_StartRange(2, x, y);
    }
    return true;
}

static void UnitRows_Drag(int x, int y)
{
    const bool erase = g_pointer.drag == 2;
    int32_t start = 0, end = 0;
    if (Range_UpdateInArea(x, y, &start, &end) != RANGE_FINISHED) return;
    NoteEdit_UnitRow(Unit_Get(g_pointer.unit), start, end, erase);
}

// ---- Selection strip ------------------------------------------------------------------------

static bool SelectionStrip_Offer(int x, int y)
{
    const Rect& strip = Panels_GetLayout().selection_strip;
    if (!Rect_Contains(strip, x, y)) return false;
    g_pointer.feedback_centre = (strip.top + strip.bottom) / 2;
    Editor_TakeCell(FOCUS_SELECTION_STRIP, strip, x);
    if (Input_LeftPressed()) {
        g_pointer.drag = 1;
        g_pointer.range = false;
        g_pointer.press_x = x;
        g_pointer.press_y = y;
        g_pointer.autoscroll = 0;
    } else if (Input_RightPressed()) {
        // The range flag and press point stay: a right drag only chooses where the menu opens.
        g_pointer.drag = 2;
    }
    return true;
}

static void SelectionStrip_Drag(int x, int y)
{
    const bool right = g_pointer.drag == 2;
    int32_t start = 0, end = 0;
    if (Range_UpdateInArea(x, y, &start, &end) != RANGE_FINISHED) return;
    const int bottom = Panels_GetLayout().selection_strip.bottom;
    if (right) {
        EditMenu_Open(x, bottom);
    } else if (start != end) {
        Selection_Set(start, end);
    } else {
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
    case FOCUS_SCROLL_H: *bar = View_GetHorizontalScrollBar(); *view = layout.grid; return true;
    case FOCUS_SCROLL_KEYBOARD: *bar = View_GetKeyboardScrollBar(); *view = layout.roll; return true;
    case FOCUS_SCROLL_UNIT: *bar = UnitList_GetScrollBar(); *view = layout.unit_rows; return true;
    default: return false;
    }
}

bool Editor_Dispatch(int x, int y, bool keyboard_mode)
{
    ScrollBar* bar;
    Rect view;
    if (g_pointer.drag == 0) {
        g_pointer.focus = FOCUS_NONE;
        if (RepeatMenu_Pointer(x, y) || EditMenu_Pointer(x, y) || UnitMenu_Pointer(x, y) || PlayerPanel_Pointer(x, y)) return true;
        // Every bar runs each frame, so a wheel step reaches both vertical bars.
        for (int focus : {FOCUS_SCROLL_H, FOCUS_SCROLL_KEYBOARD, FOCUS_SCROLL_UNIT}) {
            ScrollBarOf(focus, &bar, &view);
            if (ScrollBar_Update(bar, view, x, y) && g_pointer.focus == FOCUS_NONE) {
                g_pointer.focus = focus;
                g_pointer.area = view;
                g_pointer.drag = 1;
            }
        }
        if (g_pointer.focus != FOCUS_NONE) return true;
        if (UnitList_Pointer(x, y)) return true;
        if (Keyboard_Offer(x, y)) return g_pointer.focus != FOCUS_NONE;
        if (PlayTune_IsPlaying()) {
            NoteGrab_RefuseWhilePlaying(x, y);
            return false;
        }
        if (NoteGrab_Offer(x, y)) return true;
        if (Roll_Offer(x, y)) return true;
        if (MarkerStrip_Pointer(x, y)) return true;
        if (SelectionStrip_Offer(x, y)) return true;
        if (UnitRows_Offer(x, y, !keyboard_mode)) return g_pointer.focus != FOCUS_NONE;
        VolumeGraph_Pointer(x, y);
        return g_pointer.focus != FOCUS_NONE;
    }
    switch (g_pointer.focus) {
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
        if (ScrollBarOf(g_pointer.focus, &bar, &view) && !ScrollBar_Update(bar, view, x, y)) g_pointer.drag = 0;
        break;
    }
    return true;
}
