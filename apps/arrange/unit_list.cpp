// The unit list: choosing the current unit, the flags its rows edit, reordering, and its drawing.
#include "apps/arrange/unit_list.h"

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/unit_menu.h"
#include "engine/audio/audio_out.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"
#include "platform/window.h"

// The list's drag phases.
enum ListDrag { LIST_REORDER = 1, LIST_PAINT_SELECTED = 2, LIST_PAINT_PLAYED = 3, LIST_ARROW_KEY = 4, LIST_MENU = 5 };

constexpr int ICON_COLUMN = 16;   // the icons lie in x 16 … 32 of the list
constexpr int NAME_COLUMN = 32;

// Read by the drawing alone; the pointer code does not consult it.
static bool g_mute_shown = true;

void UnitList_Reset()
{
    Editing_ResetUnit();
    g_mute_shown = true;
    ScrollBar_Init(Panels_GetUnitScrollBar());
    ScrollBar_SetSurface(Panels_GetUnitScrollBar(), SLOT_SCROLL_V, 1);
    // The length covers the table's capacity, not the units in use, so adding or removing a unit
    // needs no change to the bar.
    ScrollBar_SetLength(Panels_GetUnitScrollBar(), PANELS_ROW_HEIGHT * Units_GetMax());
}

void UnitList_SetMuteShown(bool shown) { g_mute_shown = shown; }

void UnitList_CentreOnCurrent()
{
    const PanelsLayout& layout = Panels_GetLayout();
    Panels_Layout(layout.client);
    int current = Editing_GetCurrentUnit();
    if (current < 0) return;
    int height = layout.unit_list.bottom - layout.unit_list.top;
    // Puts the row near the middle: in a list 160 high the offset is the row's position − 80 + 8,
    // so the row's top lands 72 below the list's top. For the first rows this gives a negative
    // offset.
    ScrollBar_SetOffset(Panels_GetUnitScrollBar(), PANELS_ROW_HEIGHT * current - height / 2 + 8);
}


// ---- Pointer --------------------------------------------------------------------------------

// The unit index of the row at client y, or −1 outside the list or past the units in use.
static int RowAt(int y)
{
    const Rect& list = Panels_GetLayout().unit_list;
    if (y < list.top || y >= list.bottom) return -1;
    // The offset is added before dividing, so a partly scrolled row still answers: scrolled by two
    // and a half rows, the list's top pixel belongs to row 2.
    const int row = (y - list.top + ScrollBar_GetOffset(Panels_GetUnitScrollBar())) / PANELS_ROW_HEIGHT;
    return row < Units_Count() && Unit_Get(row) ? row : -1;
}

// The reverse of RowAt: the client y of a row's top edge. The result can lie outside the list when
// the row is scrolled away, so the drawing code checks it.
static int RowY(int index)
{
    return Panels_GetLayout().unit_list.top + PANELS_ROW_HEIGHT * index - ScrollBar_GetOffset(Panels_GetUnitScrollBar());
}

// `played` is read by the song's rendering; during playback it changes under the audio lock.
static void SetPlayed(UnitRecord* unit, int value)
{
    AudioOut_Lock();
    unit->played = value;
    AudioOut_Unlock();
}

// Gives the row under the cursor the value fixed at the press. Writing a fixed value instead of
// toggling lets the call repeat every frame on the same row without flickering. Outside the rows
// RowAt gives −1, for which Unit_Get has to return null.
static void Paint(int drag, int y, int value)
{
    UnitRecord* unit = Unit_Get(RowAt(y));
    if (!unit) return;
    if (drag == LIST_PAINT_SELECTED) {
        unit->selected = value;
    } else {
        SetPlayed(unit, value);
    }
}

// Up wins when both keys are pressed. At the first or last unit the index stays, but the unit is
// centred and previewed again.
static bool ArrowKeys(PointerState* p)
{
    const bool up = Input_KeyPressed(VK_UP), down = Input_KeyPressed(VK_DOWN);
    if (!up && !down) return false;
    const int current = Editing_GetCurrentUnit();
    if (up && current > 0) Editing_SetCurrentUnit(current - 1);
    if (!up && down && current >= 0 && current + 1 < Units_Count()) Editing_SetCurrentUnit(current + 1);
    View_CentreKeyboardOnUnit();
    UnitList_CentreOnCurrent();
    if (Editing_GetCurrentUnit() < 0) return false;
    p->focus = FOCUS_UNIT_LIST;
    // While this phase lasts UnitList_Pointer does not come back here, so holding a key makes one
    // step and one preview; the next step needs both keys released first.
    p->drag = LIST_ARROW_KEY;
    p->unit = Editing_GetCurrentUnit();
    if (!PlayTune_IsPlaying()) Preview_Start(p->unit, 1.0f, -1, -1);
    return true;
}

// Chooses the drag phase that later frames continue in UnitList_Pointer. A left press takes
// precedence over a right one, and a press beside the columns or below the last unit is not taken.
static bool Press(PointerState* p, int x, int y)
{
    const Rect& list = Panels_GetLayout().unit_list;
    const bool left = Input_LeftPressed();
    if (!left && !Input_RightPressed()) return false;
    if (x < list.left + ICON_COLUMN || x >= list.left + PANELS_LEFT_WIDTH) return false;
    const int i = RowAt(y);
    if (i < 0) return false;
    UnitRecord* unit = Unit_Get(i);
    p->focus = FOCUS_UNIT_LIST;
    p->area = list;
    if (!left) {
        p->drag = LIST_MENU;
        p->unit = i;
        // All flags are cleared before the unit is selected, which leaves it the only selected
        // one; the reverse order would clear its flag too.
        Units_SetSelected(0);
        Editing_SelectUnit(i, true);
    } else if (Input_KeyHeld(VK_CONTROL)) {
        // Left of the names a Ctrl press is taken and does nothing.
        if (x >= list.left + NAME_COLUMN) {
            // The pressed row decides for the whole drag: starting on a selected unit gives 0, and
            // each further row painted is deselected whatever it held before.
            p->paint_value = unit->selected ? 0 : 1;
            unit->selected = p->paint_value;
            p->drag = LIST_PAINT_SELECTED;
        }
    } else if (x < list.left + NAME_COLUMN) {
        p->paint_value = unit->played ? 0 : 1;
        SetPlayed(unit, p->paint_value);
        p->drag = LIST_PAINT_PLAYED;
    } else {
        Units_SetSelected(0);
        Editing_SelectUnit(i, true);
        // During playback the press only selects: no preview starts and the drag stays 0, so the
        // order of the units cannot be changed by dragging.
        if (!PlayTune_IsPlaying()) {
            Preview_Start(i, 1.0f, -1, -1);
            p->unit = i;
            // The target starts at the unit's own row, so a release in the next frame, before
            // Reorder has run, moves it nowhere.
            p->row = i;
            p->autoscroll = 0;
            p->drag = LIST_REORDER;
        }
    }
    return true;
}

// The dragged unit's target row follows the cursor; past the list's ends the list scrolls one row
// every third frame.
static void Reorder(PointerState* p, int y)
{
    const Rect& list = Panels_GetLayout().unit_list;
    int target = (y - list.top + ScrollBar_GetOffset(Panels_GetUnitScrollBar())) / PANELS_ROW_HEIGHT;
    const int last = Units_Count() - 1;
    // The upper limit comes first and zero last, so the result is 0 and not −1 if there are no
    // units. With five units, a cursor far below the rows gives 4.
    if (target > last) target = last;
    if (target < 0) target = 0;
    p->row = target;
    if (y >= list.top && y < list.bottom) {
        // Back inside the list the countdown is cleared, so leaving it again scrolls at once.
        p->autoscroll = 0;
    } else if (p->autoscroll > 0) {
        p->autoscroll--;
    } else {
        ScrollBar_ScrollBy(Panels_GetUnitScrollBar(), list.bottom - list.top, y < list.top ? -1.0f : 1.0f);
        // The scrolling frame sets 2, the next two count to 1 and 0, and the one after scrolls
        // again.
        p->autoscroll = 2;
    }
}

// With no drag running, the arrow keys are tried before a press. Once a phase has begun it keeps
// the pointer until it ends, even with the cursor outside the list, and the frame that ends it
// still counts as taken.
bool UnitList_Pointer(int x, int y)
{
    PointerState* p = Pointer_Get();
    if (p->drag == 0) return ArrowKeys(p) || Press(p, x, y);
    const bool both = Input_LeftHeld() && Input_RightHeld();
    switch (p->drag) {
    case LIST_REORDER:
        // Pressing the second button abandons the drag: the preview is released and the unit keeps
        // its place, since only the plain release below calls Unit_Move.
        if (both) {
            Preview_Release();
            p->drag = 0;
        } else if (Input_LeftHeld()) {
            Reorder(p, y);
        } else {
            p->drag = 0;
            Preview_Release();
            Unit_Move(p->unit, p->row);
            // The selection follows the unit to its new index, limited to the last unit in use.
            Editing_SelectUnit(p->row < Units_Count() ? p->row : Units_Count() - 1, true);
        }
        break;
    case LIST_PAINT_SELECTED:
    case LIST_PAINT_PLAYED:
        if (!Input_LeftHeld() || Input_RightHeld()) {
            p->drag = 0;
        } else {
            Paint(p->drag, y, p->paint_value);
        }
        break;
    case LIST_ARROW_KEY:
        if (!Input_KeyHeld(VK_UP) && !Input_KeyHeld(VK_DOWN)) {
            Preview_Release();
            p->drag = 0;
        }
        break;
    case LIST_MENU:
        if (both) {
            p->drag = 0;
        } else if (!Input_RightHeld()) {
            // The menu belongs to the unit that was pressed, so it opens at that unit's row
            // wherever the cursor is at the release.
            UnitMenu_Open(Panels_GetLayout().unit_list.left + ICON_COLUMN, RowY(p->unit), p->unit);
            p->drag = 0;
        }
        break;
    default: p->drag = 0; break;
    }
    return true;
}

// ---- Drawing --------------------------------------------------------------------------------

void UnitList_Draw()
{
    const Rect list = Panels_GetLayout().unit_list;
    const int scroll = ScrollBar_GetOffset(Panels_GetUnitScrollBar());
    const Rect tile = Piece_Rect(UNIT_LIST_TILE);
    Draw_TileVertical(list, &tile, 1, scroll, SLOT_UNIT);
    const int current = Editing_GetCurrentUnit();
    if (current < 0) return;
    const int x = list.left + ICON_COLUMN;
    for (int i = 0; i < Units_GetMax(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        if (!unit) continue;
        int y = list.top + PANELS_ROW_HEIGHT * i - scroll;
        // A row partly above the list is still drawn; one whose top is a full row height above it
        // shows nothing and is skipped.
        if (y <= list.top - PANELS_ROW_HEIGHT || y >= list.bottom) continue;
        const int selected = unit->selected ? 1 : 0;
        Draw_Sprite(x, y, Piece_Rect(UNIT_ROW, selected), SLOT_UNIT);
        if (g_mute_shown) {
            Draw_Sprite(x, y, Piece_Rect(UNIT_SPEAKER, selected), SLOT_UNIT);
            if (unit->played) Draw_Sprite(x, y, Piece_Rect(UNIT_PLAYED), SLOT_UNIT);
        }
        // Drawn after the row image and the icons so that the frame lies over them.
        if (i == current) Draw_Sprite(x, y, Piece_Rect(UNIT_CURRENT_FRAME), SLOT_UNIT);
        int slot;
        Rect name;
        if (UnitNames_GetImage(i, &slot, &name)) Draw_Sprite(list.left + NAME_COLUMN, y + 2, name, slot);
    }
}

void UnitList_DrawFeedback()
{
    const PointerState& p = *Pointer_Get();
    if (p.focus != FOCUS_UNIT_LIST || p.drag != LIST_REORDER) return;
    const Rect& list = Panels_GetLayout().unit_list;
    const int y = RowY(p.row);
    if (y <= list.top - PANELS_ROW_HEIGHT || y >= list.bottom) return;
    Draw_Sprite(list.left + ICON_COLUMN, y, Piece_Rect(UNIT_REORDER_FRAME), SLOT_UNIT);
    int slot;
    Rect name;
    // The name goes just right of the left column, beside the frame, so it does not cover the
    // names in the list.
    if (UnitNames_GetImage(p.unit, &slot, &name)) Draw_Sprite(list.left + PANELS_LEFT_WIDTH, y + 2, name, slot);
}
