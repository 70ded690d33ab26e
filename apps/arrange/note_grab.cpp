#include "apps/arrange/note_grab.h"

#include <algorithm>
#include <climits>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/note_edit.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/session.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/scroll_bar.h"
#include "platform/window.h"

constexpr int32_t KEY_BASIC = 0x6000;  // the key of a unit without key events before the note

// The note under the pointer, or the one held, and where it would land.
struct Grab {
    bool roll;              // in the roll (rows change its key) or in the unit rows
    int unit;               // unit index
    int32_t start, length;  // the note as it is
    int row;                // roll: the row of its key at its start; unit rows: the unit's row
    int32_t key;            // roll: its key at its start (the event there, or the one in effect)
    bool resize;            // held on its last cell
    int press_cell;         // content x of the division cell pressed
    int press_row;          // roll row pressed
    int32_t to, end;        // where it would land
    int target_row;
};

static Grab g_grab;


static int32_t BeatClock() { return Master_GetBeatClock() > 0 ? Master_GetBeatClock() : 1; }
static int HScroll() { return ScrollBar_GetOffset(Panels_GetGridScrollBar()); }
static int KeyScroll() { return ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()); }
static int CellWidth() { return View_GetPixelsPerBeat() / View_GetDivisionsPerBeat(); }
static int64_t ContentX(int64_t clock) { return clock * View_GetPixelsPerBeat() / BeatClock(); }
static int64_t ContentClock(int64_t x) { return x * BeatClock() / View_GetPixelsPerBeat(); }

// Content x of the left edge of the division cell under client x, also left of the content's start.
static int64_t CellLeft(const Rect& area, int x)
{
    const int64_t w = CellWidth(), content = static_cast<int64_t>(x) - area.left + HScroll();
    return w * (content >= 0 ? content / w : (content - w + 1) / w);
}

// The roll row under client y, kept to the keyboard's 88 rows.
static int RollRow(const Rect& roll, int y)
{
    const int content = std::clamp(y - roll.top + KeyScroll(), 0, VIEW_KEY_ROWS * VIEW_KEY_ROW_HEIGHT - 1);
    return content / VIEW_KEY_ROW_HEIGHT;
}

// The note sounding at `clock`: the last on event starting at or before it, if it lasts past it.
static bool NoteAt(const UnitRecord* unit, int32_t clock, int32_t* start, int32_t* length)
{
    const auto& order = unit->lists[EVENTKIND_ON].order;
    auto it = std::upper_bound(order.begin(), order.end(), clock, [](int32_t c, const EventRecord* e) { return c < e->clock; });
    if (it == order.begin()) return false;
    const EventRecord* on = *(it - 1);
    if (on->value <= 0 || static_cast<int64_t>(on->clock) + on->value <= clock) return false;
    *start = on->clock;
    *length = on->value;
    return true;
}

// The row the roll draws the unit at `clock` in, and the key there: the last key event at or
// before it, else the basic key.
static int KeyRowAt(const UnitRecord* unit, int32_t clock, int32_t* key)
{
    const auto& order = unit->lists[EVENTKIND_KEY].order;
    auto it = std::upper_bound(order.begin(), order.end(), clock, [](int32_t c, const EventRecord* e) { return c < e->clock; });
    const int32_t basic = unit->material.basic_key;
    int centre;
    if (it == order.begin()) {
        *key = KEY_BASIC;
        centre = View_BasicKeyCentre(basic);
    } else {
        *key = (*(it - 1))->value;
        centre = View_KeyCentre(basic, *key);
    }
    return centre >= 0 ? centre / VIEW_KEY_ROW_HEIGHT : -1;
}

// Whether the pointer is on the last cell of the note (on a note of one cell or less: on its
// right quarter, so that it can still be moved).
static bool OnLastCell(const Rect& area, int x)
{
    const int64_t w = CellWidth();
    const int64_t x0 = ContentX(g_grab.start), x1 = ContentX(static_cast<int64_t>(g_grab.start) + g_grab.length);
    const int64_t first = w * (x0 / w), last = w * (ContentX(static_cast<int64_t>(g_grab.start) + g_grab.length - 1) / w);
    if (first < last) return CellLeft(area, x) >= last;
    return static_cast<int64_t>(x) - area.left + HScroll() >= x1 - std::max<int64_t>(2, (x1 - x0) / 4);
}

// Finds the note under (x, y): the current unit's in the roll, the row's unit's in the unit rows.
static bool Locate(int x, int y, Rect* area)
{
    const PanelsLayout& layout = Panels_GetLayout();
    const int32_t clock = View_XToClock(x);
    if (clock < 0) return false;
    Grab g{};
    if (Rect_Contains(layout.roll, x, y)) {
        const UnitRecord* unit = Unit_Get(Editing_GetCurrentUnit());
        if (!unit || !NoteAt(unit, clock, &g.start, &g.length)) return false;
        int32_t key = 0;
        const int content = y - layout.roll.top + KeyScroll();
        if (KeyRowAt(unit, clock, &key) != content / VIEW_KEY_ROW_HEIGHT) return false;
        g.roll = true;
        g.unit = Editing_GetCurrentUnit();
        g.row = KeyRowAt(unit, g.start, &g.key);
        *area = layout.roll;
    } else if (Rect_Contains(layout.unit_rows, x, y)) {
        const int i = (y - layout.unit_rows.top + ScrollBar_GetOffset(Panels_GetUnitScrollBar())) / PANELS_ROW_HEIGHT;
        const UnitRecord* unit = Unit_Get(i);
        if (!unit || !NoteAt(unit, clock, &g.start, &g.length)) return false;
        g.unit = i;
        g.row = i;
        *area = layout.unit_rows;
    } else {
        return false;
    }
    g.to = g.start;
    g.end = g.start + g.length;
    g.target_row = g.row;
    g_grab = g;
    g_grab.resize = OnLastCell(*area, x);
    return true;
}

bool NoteGrab_Offer(int x, int y)
{
    Rect area;
    if (!Input_KeyHeld(VK_SHIFT) || Input_RightPressed() || !Locate(x, y, &area)) return false;
    PointerState* p = Pointer_Get();
    p->focus = FOCUS_NOTE_GRAB;
    p->area = area;
    p->unit = g_grab.unit;
    if (Input_LeftPressed()) {
        p->drag = 1;
        p->range = false;
        p->press_x = x;
        p->press_y = y;
        p->autoscroll = 0;
        g_grab.press_cell = static_cast<int>(CellLeft(area, x));
        g_grab.press_row = g_grab.roll ? RollRow(area, y) : 0;
        const UnitRecord* unit = Unit_Get(g_grab.unit);
        if (g_grab.roll) Preview_Start(g_grab.unit, Preview_RowRatio(g_grab.row, unit->material.basic_key), -1, -1);
        else if (!Editing_IsKeyboardMode()) Preview_Start(g_grab.unit, 1.0f, -1, -1);
    }
    return true;
}

bool NoteGrab_RefuseWhilePlaying(int x, int y)
{
    Rect area;
    if (!Input_KeyHeld(VK_SHIFT) || !Input_LeftPressed() || !Locate(x, y, &area)) return false;
    PlayState_CheckNotPlaying(Session_GetWindow());
    // The message took the button's release.
    Input_Reset();
    return true;
}

// Where the held note would land with the cursor at (x, y).
static void FollowCursor(const Rect& area, int x, int y)
{
    const int64_t cell = CellLeft(area, x);
    if (g_grab.resize) {
        const int64_t w = CellWidth();
        const int64_t first_edge = ContentClock(w * (ContentX(g_grab.start) / w) + w);
        int64_t end = std::max(ContentClock(cell + w), first_edge);
        if (end <= g_grab.start) end = static_cast<int64_t>(g_grab.start) + 1;
        g_grab.end = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
        return;
    }
    const int64_t to = g_grab.start + ContentClock(cell - g_grab.press_cell);
    g_grab.to = static_cast<int32_t>(std::clamp<int64_t>(to, 0, static_cast<int64_t>(INT32_MAX) - g_grab.length));
    if (!g_grab.roll) return;
    const int row = std::clamp(g_grab.row + RollRow(area, y) - g_grab.press_row, 0, VIEW_KEY_ROWS - 1);
    if (row != g_grab.target_row) {
        if (const UnitRecord* unit = Unit_Get(g_grab.unit)) Preview_SetRatio(Preview_RowRatio(row, unit->material.basic_key));
    }
    g_grab.target_row = row;
}

void NoteGrab_Drag(int x, int y)
{
    PointerState* p = Pointer_Get();
    const bool left = Input_LeftHeld(), right = Input_RightHeld();
    if (left && right) {
        Preview_Release();
        p->drag = 0;
        return;
    }
    FollowCursor(p->area, x, y);
    if (left || right) {
        Pointer_Autoscroll(x);
        return;
    }
    Preview_Release();
    p->drag = 0;
    UnitRecord* unit = Unit_Get(g_grab.unit);
    if (!unit) return;
    if (g_grab.resize) {
        NoteEdit_Resize(unit, g_grab.start, g_grab.end, g_grab.roll);
    } else if (g_grab.to != g_grab.start || g_grab.target_row != g_grab.row) {
        const int32_t key = g_grab.roll ? g_grab.key - 256 * (g_grab.target_row - g_grab.row) : NOTE_KEEP_KEY;
        NoteEdit_Move(unit, g_grab.start, g_grab.to, key, g_grab.roll);
    }
}

static void DrawFrame(const Rect& clip, const Rect& r, uint32_t pixel)
{
    Draw_FillClipped(clip, {r.left, r.top, r.right, r.top + 1}, pixel);
    Draw_FillClipped(clip, {r.left, r.bottom - 1, r.right, r.bottom}, pixel);
    Draw_FillClipped(clip, {r.left, r.top, r.left + 1, r.bottom}, pixel);
    Draw_FillClipped(clip, {r.right - 1, r.top, r.right, r.bottom}, pixel);
}

void NoteGrab_Draw()
{
    const PointerState& p = *Pointer_Get();
    if (p.focus != FOCUS_NOTE_GRAB || !Unit_Get(g_grab.unit)) return;
    const PanelsLayout& layout = Panels_GetLayout();
    const bool held = p.drag != 0;
    const int32_t from = held && !g_grab.resize ? g_grab.to : g_grab.start;
    const int64_t until = held ? (g_grab.resize ? g_grab.end : static_cast<int64_t>(g_grab.to) + g_grab.length)
                               : static_cast<int64_t>(g_grab.start) + g_grab.length;
    const int x0 = View_ClockToX(from) - 1;
    const int x1 = View_ClockToX(static_cast<int>(std::min<int64_t>(until, INT32_MAX))) + 1;
    const uint32_t pixel = static_cast<uint32_t>(Draw_PixelFromColor(NOTE_GRAB_OUTLINE_COLOR));
    if (g_grab.roll) {
        const Rect& roll = layout.roll;
        const int row = held ? g_grab.target_row : g_grab.row;
        const int centre = roll.top + VIEW_KEY_ROW_HEIGHT * row + VIEW_KEY_ROW_HEIGHT / 2 - KeyScroll();
        DrawFrame(roll, {x0, centre - 5, x1, centre + 5}, pixel);
    } else {
        const Rect& rows = layout.unit_rows;
        const int top = rows.top + PANELS_ROW_HEIGHT * g_grab.unit - ScrollBar_GetOffset(Panels_GetUnitScrollBar());
        DrawFrame(rows, {x0, top + 1, x1, top + PANELS_ROW_HEIGHT - 1}, pixel);
    }
}
