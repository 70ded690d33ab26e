/*
 * Brings the arranger up, turns window messages into work for the other modules and takes
 * everything down again. Composer_Main runs Composer_Start, which opens the window, creates the
 * song and the sound output and loads a file, then the message loop, then Composer_Shutdown. In
 * the loop ComposerProc receives the messages: menu commands go on to Command, input and progress
 * lead to a frame pass, and closing goes through Close. The shell from Session_GetShell holds the
 * window and settings these steps share, so the order of the start matters: each step uses what
 * earlier ones put there.
 */
#include "apps/arrange/composer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/arrange/control_panel.h"
#include "apps/arrange/dialogs_edit.h"
#include "apps/arrange/dialogs_project.h"
#include "apps/arrange/dialogs_shortcuts.h"
#include "apps/arrange/dialogs_unit.h"
#include "apps/arrange/edit_menu.h"
#include "apps/arrange/edit.h"
#include "apps/arrange/frame.h"
#include "apps/arrange/history.h"
#include "apps/arrange/midi_input.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/project.h"
#include "apps/arrange/project_file.h"
#include "apps/arrange/project_guard.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/session.h"
#include "apps/arrange/tab_panel.h"
#include "apps/arrange/unit_material.h"
#include "apps/arrange/unit_menu.h"
#include "apps/arrange/volume_panel.h"
#include "engine/audio/audio_out.h"
#include "engine/base/log.h"
#include "engine/materials/key_ratio.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/delay.h"
#include "engine/song/song.h"
#include "framework/app_info.h"
#include "framework/app_shell.h"
#include "framework/audio_start.h"
#include "framework/autosave.h"
#include "framework/dialogs_about.h"
#include "framework/dialogs_config.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/midi_setting.h"
#include "framework/surface.h"
#include "framework/paths.h"
#include "framework/text_tables.h"
#include "platform/clock.h"
#include "platform/menu.h"
#include "platform/midi.h"
#include "platform/window.h"

constexpr int32_t UNIT_CAPACITY = 32;
constexpr int32_t CLIPBOARD_RECORDS = 65536;

// True from a successful Song_Create until the release in Composer_Shutdown. Shutdown also runs
// before the first start and after failed ones, when there may be no song to release.
static bool g_song_created = false;

// Start-up measurement: with DORVAK_MARK_FIRST_FRAME set, one line on stderr once the first frame
// after the start's file is loaded is in the window (the start-up benchmark waits for it).
static bool g_mark_first_frame = false;

// Called after each painted frame but prints once: the flag is cleared before writing. While the
// redraw count is still zero nothing has been drawn, so the flag stays set for a later paint. The
// flush hands the line over at once to whoever waits on the pipe.
static void MarkFirstFrame()
{
    if (!g_mark_first_frame || Frame_GetRedrawCount() == 0) return;
    g_mark_first_frame = false;
    fputs("dvArrange: first frame\n", stderr);
    fflush(stderr);
}

bool Composer_StartAudio()
{
    return AudioStart_FromSettings(Session_GetShell()->config, Session_GetWindow(), PlayerPanel_OnProgress);
}

// Gives ProjectFile_Load the callback form that AppShell_OnPathMessage is handed.
static void OpenPath(Window* window, const char* path) { ProjectFile_Load(window, path); }

// Setting › Config: the settings are saved and adopted at once, the output restarted with them
// and the song prepared for its format.
static void Configure(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return;
    // The dialog edits a copy, so leaving it without Ok keeps the shell's settings as they were.
    SoundConfig config = Session_GetShell()->config;
    if (!ConfigDialog_Run(window, &config, DIALOG_ARRANGE)) return;
    // Must come before the restart below, because Composer_StartAudio takes its settings from the
    // shell and not from this local copy. If stopping or starting then fails, the new settings are
    // already saved.
    AppShell_WriteConfig(Session_GetShell(), &config);
    // The units' tones are rebuilt for the new format: no preview may still read them.
    Preview_StopAll();
    // An output whose start failed is not running: it counts as stopped, so sound can come back.
    if (AudioOut_IsRunning() && !AudioOut_Stop()) {
        Message_Show(window, "release active tone", "error");
        return;
    }
    if (!Composer_StartAudio()) {
        Message_Show(window, "initialize active tone", "error");
        return;
    }
    // Every unit is prepared; one that fails stays silent and is reported once.
    ProjectFile_PrepareUnits(window, "unit active tone", true);
    // The delays are prepared for the format the output reports, not for the one asked for in the
    // dialog.
    int32_t channels = 0, rate = 0, bits = 0;
    AudioOut_GetFormat(&channels, &rate, &bits, nullptr);
    if (!Delays_PrepareAll(channels, rate, bits)) Message_Show(window, "delay active tone", "error");
}

// Runs one menu command. Commands that can change what the window shows are followed by a frame
// pass here. Undo, redo, cut, delete and the recent files first check that nothing is playing;
// other commands are passed on without a check at this point.
static void Command(Window* window, unsigned command)
{
    switch (command) {
    case CMD_LOAD:
        ProjectFile_LoadWithDialog(window);
        Frame_Run(window, true);
        break;
    case CMD_INITIALIZE:
        if (ProjectFile_Initialize(window)) Frame_Run(window, true);
        break;
    case CMD_SAVE: ProjectFile_Save(window); break;
    case CMD_SAVE_AS: ProjectFile_SaveAs(window); break;
    case CMD_OUTPUT_TUNE: ProjectFile_OutputTune(window); break;
    // Posted instead of calling Close directly, so quitting from the menu takes the same path
    // through MSG_CLOSE as closing the window, with the same question about saving.
    case CMD_QUIT: Window_Post(window, MSG_CLOSE, 0, 0); break;
    case CMD_UNDO:
    case CMD_REDO:
        if (!PlayState_CheckNotPlaying(window)) break;
        if (command == CMD_UNDO) History_Undo();
        else History_Redo();
        Frame_Run(window, true);
        break;
    case CMD_CUT:
    case CMD_DELETE:
        if (!PlayState_CheckNotPlaying(window)) break;
        if (command == CMD_CUT) {
            EditMenu_Cut();
        } else {
            EditMenu_Close();
            EditMenu_Run(EDIT_MENU_DELETE);
        }
        Frame_Run(window, true);
        break;
    case CMD_PLAY_SELECTION:
        PlayerPanel_PlayFromSelection();
        Frame_Run(window, true);
        break;
    case CMD_COPY_MEAS: CopyMeasDialog_Open(window); Frame_Run(window, true); break;
    case CMD_EVENT_PAN: EventVolumeDialog_Open(window, EVENT_VOLUME_PAN); Frame_Run(window, true); break;
    case CMD_EVENT_VELOCITY: EventVolumeDialog_Open(window, EVENT_VOLUME_VELOCITY); Frame_Run(window, true); break;
    case CMD_EVENT_VOLUME: EventVolumeDialog_Open(window, EVENT_VOLUME_VOLUME); Frame_Run(window, true); break;
    case CMD_BUILD_WAVE: ProjectFile_BuildWave(window); break;
    case CMD_DELAY_0: DelayDialog_Edit(window, 0); break;
    case CMD_DELAY_1: DelayDialog_Edit(window, 1); break;
    case CMD_COMMENT: CommentDialog_Edit(window); break;
    case CMD_PROPERTY: PropertyDialog_Run(window); break;
    case CMD_SHORTCUTS: ShortcutsDialog_Run(window); break;
    case CMD_CONFIG: Configure(window); break;
    case CMD_VOLUME_CONTROL: VolumeControl_Open(window); break;
    case CMD_MIDI_INPUT: MidiSetting_RunDialog(window); break;
    case CMD_ABOUT: AboutDialog_Run(window, DIALOG_ARRANGE); break;
    default:
        // The recent files have consecutive command numbers, and the distance from the first is
        // the list index: CMD_RECENT_FIRST + 2 asks for entry 2. The path is loaded only when
        // ProjectGuard_TakeRecent returns true; the frame is drawn in both cases.
        if (command >= CMD_RECENT_FIRST && command <= CMD_RECENT_LAST) {
            if (!PlayState_CheckNotPlaying(window)) break;
            char path[PATH_SIZE];
            if (ProjectGuard_TakeRecent(window, static_cast<int>(command - CMD_RECENT_FIRST), path)) {
                ProjectFile_Load(window, path);
            }
            Frame_Run(window, true);
        }
        break;
    }
}

// Set as the unit menu's command in Composer_Start. Editing opens the unit's dialog here; any
// other item is handed to UnitMaterial_MenuCommand.
static void UnitMenuCommand(Window* window, int item, int unit)
{
    if (item != UNIT_MENU_EDIT) {
        UnitMaterial_MenuCommand(window, item, unit);
        return;
    }
    UnitDialog_Edit(unit);
    // The button that chose the item was released inside the dialog: it must not stay held.
    Input_Reset();
}

static void Close(Window* window)
{
    // A false answer leaves the window, the sound and the recovery data as they are, so nothing
    // may be torn down before this line.
    if (!ProjectFile_ConfirmSave(window)) return;
    // Saved or given up on purpose: nothing is left to recover.
    ProjectGuard_Discard();
    PlayTune_Stop();
    // The placement and the player panel's position are saved while the window still exists; after
    // AppShell_DestroyWindow there is nothing left to measure.
    AppShell_SavePlacement(Session_GetShell());
    PlayerPanel_SavePosition();
    PlayerPanel_Detach();
    AppShell_DestroyWindow(Session_GetShell());
    // Ends the message loop, after which Composer_Main goes on to Composer_Shutdown for the song,
    // the output and the rest.
    Platform_Quit(0);
}

// The main window's procedure. It can be called while Composer_Start is still running, since
// creating, showing and updating the window send messages, so its cases must cope with a start
// that is only partly done.
static intptr_t ComposerProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case MSG_CREATE:
        // Stored during creation already, so code that asks the session for its window finds it
        // before AppShell_CreateWindow has returned.
        Session_GetShell()->window = window;
        Project_SetPath(nullptr);
        Window_AcceptFiles(window, true);
        return 0;
    case MSG_PAINT:
        Frame_Run(window, true);
        MarkFirstFrame();
        return 0;
    case MSG_SIZE:
        if (wparam != SIZE_MINIMIZED) {
            Window_Invalidate(window);
            Window_Update(window);
        }
        return 0;
    case MSG_ACTIVATE:
        if (LowWord(wparam) != WA_INACTIVE) {
            if (!HighWord(wparam)) Frame_Run(window, true);
            // Keys and buttons pressed while another window had the focus must not stick.
            Input_Reset();
        }
        return 0;
    case MSG_KEYDOWN:
    case MSG_KEYUP:
    case MSG_CANCELMODE:
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_RBUTTONDOWN:
    case MSG_RBUTTONUP:
        // The event is recorded first, so the frame pass that follows finds it and can act on it.
        Input_OnMessage(window, message, wparam);
        Frame_RunInput(window);
        return 0;
    case MSG_MOUSEMOVE:
        Frame_Run(window, true);
        return 0;
    case MSG_MOUSEWHEEL:
        Input_OnWheel(wparam);
        Frame_Run(window, true);
        return 0;
    case MSG_DROPFILES:
    case MSG_USER:
        // A dropped file and a path sent by a second instance are handled alike. MSG_USER is the
        // message Composer_Start gives to AppShell_CheckInstance for that hand-over.
        AppShell_OnPathMessage(Session_GetShell(), window, message, wparam, OpenPath);
        Frame_Run(window, true);
        return 0;
    case MSG_COMPOSER_FRAME:
        // PlayerPanel_TakeProgress stands first on purpose: it is called even while the window is
        // minimized, so a pending report is taken and only the drawing is left out.
        if (PlayerPanel_TakeProgress() && Window_GetShowState(window) != SHOW_MINIMIZED) Frame_Run(window, true);
        Input_KeepFrames(window, PlayTune_IsPlaying());
        return 0;
    case MSG_TIMER: {
        if (wparam == AUTOSAVE_TIMER) {
            ProjectGuard_OnTimer();
            return 0;
        }
        if (wparam == INPUT_FRAME_TIMER) {
            Input_KeepFrames(window, PlayTune_IsPlaying());
            // Input_OnFrameTimer likewise runs whether or not the window is minimized; the show
            // state only decides about drawing.
            if (Input_OnFrameTimer(window) && Window_GetShowState(window) != SHOW_MINIMIZED) Frame_Run(window, false);
            return 0;
        }
        // Timers not recognised above belong to the shell's path handling, and its answer tells
        // whether a redraw is needed.
        if (AppShell_OnPathMessage(Session_GetShell(), window, message, wparam, OpenPath)) Frame_Run(window, true);
        return 0;
    }
    case MSG_COMMAND:
        Command(window, LowWord(wparam));
        return 0;
    case MSG_MIDI:
        // The note sounds now; what it wrote is drawn with the next paint.
        if (MidiInput_OnMessage(wparam, static_cast<uint32_t>(lparam))) Window_Invalidate(window);
        return 0;
    case MSG_CLOSE:
        Close(window);
        // Close has destroyed the window itself or the user has declined, so the message must not
        // reach the default handling.
        return 1;
    case MSG_DESTROY:
        Surface_End(window);
        return 0;
    default:
        return Window_DefaultProc(window, message, wparam, lparam);
    }
}

// The window part of the start: language, menu, window, drawing and the splash.
static bool OpenWindow()
{
    AppShell* shell = Session_GetShell();
    // The language comes first because the menu and the window title below are loaded in it.
    AppShell_ChooseLanguage(shell, &ARRANGE_TEXTS);
    MarkerFile_SetFolder(shell->temp_folder);
    AppShell_LoadMenu(shell, ARRANGE_MENU);
    WindowDesc desc{Language_GetTitle(), COMPOSER_CLIENT_WIDTH, COMPOSER_CLIENT_HEIGHT, true, shell->menu, ComposerProc};
    if (!AppShell_CreateWindow(shell, &desc)) return false;
    Window* window = shell->window;
    if (!AppShell_Publish(shell)) return false;
    Window_SetMinClientSize(window, COMPOSER_MIN_CLIENT_WIDTH, COMPOSER_MIN_CLIENT_HEIGHT);
    // Never larger than the work area, which the back buffer covers.
    Rect work = Screen_GetWorkArea();
    Window_SetMaxSize(window, work.right, work.bottom);
    // Comes after the minimum and maximum sizes are set, so the restored placement meets those
    // limits.
    AppShell_RestorePlacement(shell, true);

    ScreenMetrics m = Screen_GetMetrics();
    if (!Surface_Init(window, nullptr)) return false;
    // The back buffer covers the largest client area the screen allows.
    int width = m.fullscreen_width > COMPOSER_CLIENT_WIDTH ? m.fullscreen_width : COMPOSER_CLIENT_WIDTH;
    int height = m.fullscreen_height > COMPOSER_CLIENT_HEIGHT ? m.fullscreen_height : COMPOSER_CLIENT_HEIGHT;
    if (!Surface_CreateScreen(window, width, height, Screen_GetPixelRatio())) return false;
    AppShell_ShowSplash(shell);
    Font_Create(nullptr, 6, 12);
    return true;
}

// Each early return leaves the earlier steps in place, a held frame included. Undoing them is left
// to Composer_Shutdown, which tracks or tests what exists.
int Composer_Start(const char* module_folder, const char* command_line)
{
    // Clears what an earlier start may have left, so the function can be called again in the same
    // process.
    Composer_Shutdown();
    Project_Reset();
    AppShell* shell = Session_GetShell();
    AppShell_Init(shell, module_folder);
    AppShell_MakeFolders(shell, "dva_temp");
    AppShell_OpenLog(shell);
    // Taken before the instance check, because a running instance can be handed the path only once
    // it is known.
    AppShell_TakeCommandLine(shell, command_line, true);
    // False covers two outcomes: the check itself failed, or another instance is running and has
    // been given the path. instance_failed tells them apart.
    if (!AppShell_CheckInstance(shell, "dvarrange", MSG_USER))
        return shell->instance_failed ? COMPOSER_FAILED : COMPOSER_HANDED_OVER;

    // Nothing draws over the splash before its time is up, whatever paints the window meanwhile.
    Frame_SetHeld(true);
    if (!OpenWindow()) return COMPOSER_FAILED;
    Window* window = shell->window;
    Panels_LoadSheets();
    if (!Song_Create()) return COMPOSER_FAILED;
    g_song_created = true;
    if (!History_Create(UNIT_CAPACITY)) return COMPOSER_FAILED;
    PlayTune_Init();
    Frame_Init(window);
    ControlPanel_SetProjectCommand([](Window* w) { ProjectDialog_Edit(w); });
    TabPanel_SetAddUnitCommand(UnitMaterial_Add);
    UnitMenu_SetCommand(UnitMenuCommand);
    VolumePanel_Init();
    PlayerPanel_LoadPosition(window, shell->temp_folder);
    Clipboard_Create(CLIPBOARD_RECORDS);
    KeyRatio_Table();
    AppShell_ReadConfig(shell);
    // Not fatal: the program goes on without sound after the message, and Configure can start the
    // output later.
    if (!Composer_StartAudio()) Message_Show(window, "initialize active tone", "error");
    Frame_Reset();
    // Recovery is offered before the command line's file is loaded, since its result decides below
    // whether that file may be loaded at all.
    ProjectGuard_Open(window);
    const bool recovered = ProjectGuard_OfferRecovery(window, ProjectFile_Recover);

    // The file opened again after a crash is the recovered work: loading it from disk would put the
    // older copy in its place.
    const char* path = AppShell_CommandPath(shell, window);
    if (path && !(recovered && ProjectGuard_IsRecoveredFile(path))) ProjectFile_Load(window, path);
    MidiInput_Reset();
    MidiSetting_Start(window, "dvArrange", shell->temp_folder);
    // Set only after loading, so paints during the start cannot print the marker too early.
    g_mark_first_frame = getenv("DORVAK_MARK_FIRST_FRAME") != nullptr;
    AppShell_WaitSplash(shell, COMPOSER_SPLASH_MS);
    Frame_SetHeld(false);
    // Messages handled during the start may have closed the window, and Close destroys it; without
    // this test the lines below would use a null window.
    if (!shell->window) return COMPOSER_FAILED;
    Window_Invalidate(shell->window);
    Window_Update(shell->window);
    return COMPOSER_RUNNING;
}

// The order runs from users to what they use: playback, the build thread, previews and the output
// stop first, and only then are the song, the history and the drawing released.
void Composer_Shutdown()
{
    MidiSetting_Stop();
    Frame_SetHeld(false);
    ProjectGuard_Close();
    PlayerPanel_Detach();
    PlayTune_Stop();
    // A build still running reads the song that is released below.
    Build_Cancel();
    // Cancelling only asks the build to stop; the wait makes sure its thread no longer touches the
    // song.
    Build_Wait();
    Preview_StopAll();
    if (AudioOut_IsRunning()) AudioOut_Stop();
    if (g_song_created) Song_Release();
    g_song_created = false;
    History_Release();
    Clipboard_Release();
    Frame_Release();
    // Without a window no MSG_DESTROY will arrive to end the drawing, so it is ended directly.
    if (!Session_GetWindow()) Surface_End(nullptr);
    AppShell_Release(Session_GetShell());  // the window's MSG_DESTROY ends the drawing
    Font_Delete();
    Input_Reset();
}

// Only a running start enters the loop. Handing the path to another instance counts as success and
// returns 0.
int Composer_Main(const char* module_folder, const char* command_line)
{
    int result = Composer_Start(module_folder, command_line);
    if (result == COMPOSER_RUNNING) Platform_Run();
    Composer_Shutdown();
    return result == COMPOSER_FAILED ? 1 : 0;
}
