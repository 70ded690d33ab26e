// The tab panel: unit mode or keyboard mode, adding a unit and selecting all, keyboard mode's
// tools and stepping the current unit.
#include "apps/arrange/tab_panel.h"

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/session.h"
#include "apps/arrange/unit_list.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/unit.h"
#include "framework/input.h"

// Null until a command is set; the add button then still takes its press but adds nothing.
static bool (*g_add_unit_command)(Window*) = nullptr;

void TabPanel_SetAddUnitCommand(bool (*command)(Window* window)) { g_add_unit_command = command; }

void TabPanel_Draw()
{
    const Rect& tab = Panels_GetLayout().tab;
    const int X = tab.left, Y = tab.top;
    const bool kbd = Editing_IsKeyboardMode();
    Piece_Draw(X, Y, UNIT_TAB_PANEL, kbd ? 1 : 0, SLOT_UNIT);
    if (kbd && View_GetTool() == VIEW_TOOL_HAND) Piece_Draw(X + 16, Y + 24, UNIT_HAND_PRESSED, 0, SLOT_UNIT);
}

// At either end of the list the index stays where it is, yet both views are still centred, so a
// step brings a current unit that was scrolled away back into sight.
static void StepCurrentUnit(int delta)
{
    int current = Editing_GetCurrentUnit();
    if (current < 0) return;
    int next = current + delta;
    if (next >= 0 && next < Units_Count()) Editing_SetCurrentUnit(next);
    View_CentreKeyboardOnUnit();
    UnitList_CentreOnCurrent();
}

// Switching the mode changes the areas; the centring that follows needs this frame's new ones.
static void SetMode(bool keyboard)
{
    Editing_SetKeyboardMode(keyboard);
    // The hand tool must not outlast keyboard mode: in unit mode this panel has no button that
    // would switch back.
    View_SetTool(VIEW_TOOL_PENCIL);
    Panels_Layout(Panels_GetLayout().client);
}

// The same places mean different things by mode: x 16 … 32 is the pencil or the add button, x 112
// … 128 the next unit or select all. The mode is therefore tested before any button.
bool TabPanel_Pointer(int x, int y)
{
    if (!Input_LeftPressed()) return false;
    const Rect& tab = Panels_GetLayout().tab;
    const int X = tab.left, Y = tab.top;
    auto button = [&](int left, int right) { return Rect_Contains({X + left, Y + 24, X + right, Y + 40}, x, y); };
    if (Editing_IsKeyboardMode()) {
        if (button(16, 32)) {
            View_SetTool(VIEW_TOOL_PENCIL);
        } else if (button(40, 56)) {
            View_SetTool(VIEW_TOOL_HAND);
        } else if (button(88, 104)) {
            StepCurrentUnit(-1);
        } else if (button(112, 128)) {
            StepCurrentUnit(+1);
        } else if (Rect_Contains({X, Y, X + 64, Y + 16}, x, y)) {
            SetMode(false);
            UnitList_CentreOnCurrent();
        } else {
            return false;
        }
        return true;
    }
    if (button(16, 32)) {
        // While a song plays the press is declined, not swallowed: returning false leaves it to
        // whoever is offered the pointer next.
        if (PlayTune_IsPlaying()) return false;
        if (g_add_unit_command && g_add_unit_command(Session_GetWindow())) UnitNames_Render(UNIT_NAMES_ALL);
        // The command may have run a dialog that received the button's release; without the reset
        // the button could still count as held here.
        Input_Reset();
        return true;
    }
    if (button(112, 128)) {
        if (PlayTune_IsPlaying()) return false;
        Units_SetSelected(1);
        return true;
    }
    if (Rect_Contains({X + 64, Y, X + 144, Y + 16}, x, y)) {
        SetMode(true);
        UnitList_CentreOnCurrent();
        View_CentreKeyboardOnUnit();
        return true;
    }
    return false;
}

