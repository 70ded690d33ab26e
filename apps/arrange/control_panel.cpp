// The control panel: zoom, division, the song's name, beats, tempo and measures, and the project
// button.
#include "apps/arrange/control_panel.h"

#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/session.h"
#include "engine/song/master.h"
#include "framework/draw.h"
#include "framework/input.h"

// While this is null, a press on the project button is still taken but runs nothing.
static void (*g_project_command)(Window*) = nullptr;

void ControlPanel_SetProjectCommand(void (*command)(Window* window)) { g_project_command = command; }

// The edges do not count: a box from 24 to 40 accepts 25 to 39.
static bool InsideOpen(int x, int y, int left, int top, int right, int bottom)
{
    return x > left && x < right && y > top && y < bottom;
}

void ControlPanel_Draw()
{
    const PanelsLayout& layout = Panels_GetLayout();
    const int x0 = layout.control_left, T = layout.client.top;
    Piece_Draw(x0, T, CONTROL_PANEL, 0, SLOT_CONTROL);
    Piece_Draw(x0 + 24, T + 24 + 12 * View_GetZoom(), UNIT_CHECK_MARK, 0, SLOT_UNIT);
    const int division = View_GetDivision();
    // Divisions 0 to 3 mark the left column and higher ones the right, starting again at its top:
    // division 5 is drawn in row 1, at T + 36.
    if (division <= 3) Piece_Draw(x0 + 96, T + 24 + 12 * division, UNIT_CHECK_MARK, 0, SLOT_UNIT);
    else Piece_Draw(x0 + 144, T + 24 + 12 * (division - 4), UNIT_CHECK_MARK, 0, SLOT_UNIT);
    Draw_Sprite(x0 + 280, T + 12, {0, 0, PROJECT_NAME_WIDTH, PANELS_ROW_HEIGHT}, SLOT_PROJECT_NAME);
    Number_Draw(x0 + 276, T + 40, Master_GetBeatNum(), 4);
    Number_Draw(x0 + 276, T + 60, static_cast<int>(Master_GetBeatTempo()), 4);
    Number_Draw(x0 + 412, T + 40, Master_GetMeasNum(), 4);
    const Rect tile = Piece_Rect(FREE_TILE);
    Draw_TileHorizontal(layout.free_area, &tile, 1, 0, SLOT_FREE);
}

bool ControlPanel_Pointer(int x, int y)
{
    if (!Input_LeftPressed()) return false;
    const PanelsLayout& layout = Panels_GetLayout();
    const int x0 = layout.control_left, T = layout.client.top;
    // Meaningful only inside the boxes tested below, where y − T − 24 lies between 1 and 47 and
    // the row is therefore 0 to 3.
    const int row = (y - T - 24) / 12;
    if (InsideOpen(x, y, x0 + 24, T + 24, x0 + 40, T + 72)) {
        View_SetZoom(row);
        return true;
    }
    if (InsideOpen(x, y, x0 + 96, T + 24, x0 + 112, T + 72)) {
        View_SetDivision(row);
        return true;
    }
    if (InsideOpen(x, y, x0 + 144, T + 24, x0 + 160, T + 72)) {
        // Rows 1 to 3 choose divisions 5 to 7, matching the rows ControlPanel_Draw marks. A press
        // on the top row changes nothing but is still reported as taken.
        if (row >= 1) View_SetDivision(row + 4);
        return true;
    }
    return false;
}

bool ProjectButton_Pointer(int x, int y)
{
    if (!Input_LeftPressed()) return false;
    const PanelsLayout& layout = Panels_GetLayout();
    const int x0 = layout.control_left, T = layout.client.top;
    if (!InsideOpen(x, y, x0 + 432, T + 12, x0 + 448, T + 28)) return false;
    if (g_project_command) g_project_command(Session_GetWindow());
    // The command can run a dialog that receives the button's release, so the press must not stay
    // held afterwards.
    Input_Reset();
    return true;
}

