// The frame pass and the set-up that lets it run: input, shortcuts, the pointer, drawing, pacing.
#include "apps/arrange/frame.h"

#include "apps/arrange/control_panel.h"
#include "apps/arrange/edit.h"
#include "apps/arrange/edit_menu.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/editor.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/history.h"
#include "apps/arrange/overlays.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/playhead.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/project.h"
#include "apps/arrange/project_file.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/tab_panel.h"
#include "apps/arrange/unit_list.h"
#include "apps/arrange/unit_menu.h"
#include "apps/arrange/volume_panel.h"
#include "engine/sampler/play_tune.h"
#include "framework/input.h"
#include "framework/draw.h"
#include "framework/frame_pace.h"
#include "framework/scroll_bar.h"
#include "framework/surface.h"
#include "platform/window.h"

constexpr Rect FPS_LABEL = {112, 96, 136, 104};  // "Tenkey"
constexpr float WHEEL_FACTOR = 1.5f;

// Apart from Frame_Reset, only paced passes touch this; a pass from Frame_RunInput leaves the
// pacing grid as it is.
static FramePace g_pace;
static int64_t g_redraws;
static bool g_ready = false;
static bool g_held = false;

// Every step the history takes changes the song.
static void SongChanged() { Project_SetModified(true); }

void Frame_Init(Window* window)
{
    View_Init();
    UnitList_Reset();
    ProjectName_Render();
    Pointer_Reset();
    RepeatMenu_Close();
    UnitMenu_Close();
    UnitMenu_SetWindow(window);
    History_SetListener(SongChanged);
    // After an edit, where the music stopped no longer matters.
    Project_SetEditListener(Playhead_Forget);
    // Set last, so that a frame pass entered before this point returns at once instead of drawing
    // half-prepared panels.
    g_ready = true;
}

bool Frame_IsReady() { return g_ready; }

void Frame_Release()
{
    // Cleared first, so that RunFrame already refuses to run while the panels and the pointer are
    // being reset.
    g_ready = false;
    Panels_Clear();
    UnitList_Reset();
    Pointer_Reset();
}

void Frame_SetHeld(bool held) { g_held = held; }

void Frame_Reset()
{
    FramePace_Start(&g_pace);
    g_redraws = 0;
    FrameCounter_Reset();
}

int64_t Frame_GetRedrawCount() { return g_redraws; }

// The keyboard and wheel shortcuts. Returns the flag S: an arrow or wheel action ran, or Ctrl+Z,
// Y, A, V or X, or Delete did.
static bool Shortcuts(Window* window)
{
    bool s = false;
    // Record arms the MIDI keys, also while the song plays.
    if (Input_KeyHeld(VK_CONTROL) && Input_KeyPressed('R')) {
        Player_SetRecord(!Player_GetRecord());
        return true;
    }
    // These shortcuts need a stopped song; while one plays, Ctrl with these keys falls through to
    // the navigation below.
    if (Input_KeyHeld(VK_CONTROL) && !PlayTune_IsPlaying()) {
        if (Input_KeyPressed('Z')) {
            History_Undo();
            return true;
        }
        if (Input_KeyPressed('Y')) {
            History_Redo();
            return true;
        }
        // Remembered because this branch does not return: a pass that saved skips the tests for A,
        // C, V and X below.
        bool save = Input_KeyPressed('S');
        if (save) {
            ProjectFile_Save(window);
            Input_Reset();
        }
        if (!save && Input_KeyPressed('A')) {
            EditMenu_Close();
            Selection_SelectAll();
            return true;
        }
        int32_t start = 0, end = 0;
        Selection_Get(&start, &end);
        // Copy neither returns nor raises S by itself, so the arrows and the wheel are still
        // looked at in the same pass; only paste and cut are skipped.
        bool copy = !save && Input_KeyPressed('C');
        if (copy) {
            EditMenu_Close();
            Edit_Copy(start, end);
        }
        if (!save && !copy && Input_KeyPressed('V')) {
            EditMenu_Close();
            Edit_Paste(start, 1);
            return true;
        }
        if (!save && !copy && Input_KeyPressed('X')) {
            EditMenu_Cut();
            return true;
        }
    }
    // The Delete key is the edit menu's DELETE: the selection goes and the gap closes.
    if (!Input_KeyHeld(VK_CONTROL) && !PlayTune_IsPlaying() && Input_KeyPressed(VK_DELETE)) {
        EditMenu_Close();
        EditMenu_Run(EDIT_MENU_DELETE);
        return true;
    }
    bool left = Input_KeyPressed(VK_LEFT);
    bool right = Input_KeyPressed(VK_RIGHT);
    int grid_width = Panels_GetLayout().grid.right - Panels_GetLayout().grid.left;
    // Left wins when both arrows were pressed, and either arrow keeps Home, End and the wheel from
    // acting in this pass.
    if (left) {
        ScrollBar_ScrollBy(Panels_GetGridScrollBar(), grid_width, -1.0f);
        s = true;
    } else if (right) {
        ScrollBar_ScrollBy(Panels_GetGridScrollBar(), grid_width, 1.0f);
        s = true;
    }
    // Home and End: the song's start and its end at the grid's right edge.
    if (!left && !right && (Input_KeyPressed(VK_HOME) || Input_KeyPressed(VK_END))) {
        ScrollBar* bar = Panels_GetGridScrollBar();
        // Home wins over End. For End, a length of 5000 pixels and a grid 800 wide give the offset
        // 4200, so that 4200 to 5000 is in view.
        ScrollBar_SetOffset(bar, Input_KeyPressed(VK_HOME) ? 0 : ScrollBar_GetLength(bar) - grid_width);
        s = true;
    }
    int wheel = Input_WheelDirection();
    if (!left && !right && wheel != 0) {
        if (Input_KeyHeld(VK_CONTROL)) {
            View_ZoomStep(wheel < 0);
        } else {
            // A positive wheel direction gives -1.5 and a negative one 1.5; the keyboard's and the
            // unit list's scroll bars both receive it, whichever mode is on.
            float factor = wheel > 0 ? -WHEEL_FACTOR : WHEEL_FACTOR;
            ScrollBar_SetWheel(Panels_GetKeyboardScrollBar(), factor);
            ScrollBar_SetWheel(Panels_GetUnitScrollBar(), factor);
        }
        s = true;
    }
    return s;
}

// Paints back to front: a later call covers what an earlier one drew at the same place, so the
// menus come after the panels to stay on top of them.
void Frame_Draw(const Rect& client)
{
    bool keyboard = Editing_IsKeyboardMode();
    View_DrawGridBackground();
    MarkerStrip_Draw();
    View_DrawGridLines();
    SelectionStrip_Draw();
    VolumePanel_DrawGraph();
    if (keyboard) {
        View_DrawRoll();
        Panels_DrawSeparators();
    }
    UnitList_Draw();
    View_DrawUnitRows();
    View_DrawNoteBars();
    Pointer_DrawFeedback();
    MarkerStrip_DrawFeedback();
    UnitList_DrawFeedback();
    Overlays_Draw();
    VolumePanel_Draw(client);
    ControlPanel_Draw();
    TabPanel_Draw();
    Panels_DrawCorners();
    PlayerPanel_Draw(client);
    RepeatMenu_Draw(client);
    EditMenu_Draw(client);
    UnitMenu_Draw(client);
    Draw_Sprite(client.right - 44, 2, FPS_LABEL, SLOT_TENKEY);
    // The counter ticks once per Frame_Draw, so it measures redrawn frames; passes that only
    // present the old buffer do not count.
    Number_Draw(client.right - 20, 2, FrameCounter_Tick(), 2);
}

static void RunFrame(Window* window, bool force, bool paced)
{
    if (!window || !g_ready) return;
    // Leaves before Input_Update, so a held pass polls nothing and also skips the pacing.
    if (g_held) {
        Surface_Flip(window);
        return;
    }
    Input_Update();
    int x = 0, y = 0;
    Window_GetCursorPos(window, &x, &y);
    Rect client = Window_GetClientRect(window);
    VolumePanel_FitClient(client);
    // The shortcuts and the pointer work with this frame's rectangles, so the layout has to come
    // before both.
    Panels_Layout(client);
    bool s = Shortcuts(window);

    bool redraw;
    // What the editor takes goes no further: the panels below are not asked, and the frame is
    // redrawn whatever `s` and `force` say.
    if (Editor_Dispatch(x, y, Editing_IsKeyboardMode())) {
        redraw = true;
    } else {
        // Each is asked, also after an earlier one took the press.
        bool taken = ControlPanel_Pointer(x, y);
        // The call stands left of || because the other way round a true `taken` would skip it.
        taken = ProjectButton_Pointer(x, y) || taken;
        taken = TabPanel_Pointer(x, y) || taken;
        taken = VolumeKind_Pointer(x, y) || taken;
        taken = VolumeToggle_Pointer(x, y) || taken;
        redraw = s || taken || force;
    }
    // Called even when a redraw is already certain, because it also updates the scroll bar and the
    // hover beat. While the cursor is over the grid and no song plays, this makes every pass
    // redraw.
    if (View_Hover(x, y)) redraw = true;

    if (redraw) {
        // Laid out again, since a shortcut or the pointer may have changed what the rectangles
        // depend on after the first layout.
        Panels_Layout(client);
        Frame_Draw(client);
        g_redraws++;
    }
    // The wait comes after drawing and before presenting. A pass that drew nothing still waits and
    // presents the unchanged buffer.
    if (paced) FramePace_Wait(&g_pace, FRAME_INTERVAL_MS, FRAME_RESTART_MS);
    Surface_Flip(window);
}

void Frame_Run(Window* window, bool force) { RunFrame(window, force, true); }
void Frame_RunInput(Window* window) { RunFrame(window, false, false); }
