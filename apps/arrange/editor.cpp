// The pointer dispatcher. Areas take the cursor in a fixed order while no gesture runs; a gesture
// keeps it with its area until its button is released.
#include "apps/arrange/editor.h"

#include <initializer_list>

#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_menu.h"
#include "engine/sampler/play_tune.h"
#include "framework/scroll_bar.h"

static PointerState g_pointer;

void Editor_Reset() { g_pointer = PointerState{}; }
PointerState* Editor_GetPointer() { return &g_pointer; }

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
    (void)keyboard_mode;
    ScrollBar* bar;
    Rect view;
    if (g_pointer.drag == 0) {
        g_pointer.focus = FOCUS_NONE;
        if (RepeatMenu_Pointer(x, y) || UnitMenu_Pointer(x, y) || PlayerPanel_Pointer(x, y)) return true;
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
        if (PlayTune_IsPlaying()) return false;
        if (MarkerStrip_Pointer(x, y)) return true;
        return g_pointer.focus != FOCUS_NONE;
    }
    switch (g_pointer.focus) {
    case FOCUS_PLAYER: PlayerPanel_Pointer(x, y); break;
    case FOCUS_UNIT_LIST: UnitList_Pointer(x, y); break;
    case FOCUS_MARKER_STRIP: MarkerStrip_Pointer(x, y); break;
    default:
        if (ScrollBarOf(g_pointer.focus, &bar, &view) && !ScrollBar_Update(bar, view, x, y)) g_pointer.drag = 0;
        break;
    }
    return true;
}
