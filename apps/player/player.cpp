/*
 * Runs the player's window, turning its messages into loading, playing and configuring a tune
 * through the table that Dorvak() returns. Positions come from the library's thread:
 * Player_PositionCallback posts them as messages, and PlayerProc unpacks them for
 * PlayerView_OnPosition. Of the state defined here that thread reads two atomics, the window to
 * post to and the generation; g_player belongs to the window's thread. The table must be in place
 * before Player_Start, and Player_Shutdown must run before the table is dropped, since it calls
 * the library through it.
 */
#include "apps/player/player.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/player/dorvak_link.h"
#include "apps/player/player_local.h"
#include "apps/player/resources.h"
#include "framework/app_info.h"
#include "framework/dialogs_about.h"
#include "framework/dialogs_config.h"
#include "framework/file_dialog.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/surface.h"
#include "framework/text_tables.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"

constexpr float PLAYER_BUFFER_SECONDS = 0.1f;  // the buffer when there are no settings

// Start-up waits this long after reading the settings before it shows the first frame.
constexpr uint32_t START_WAIT_MS = 500;

PlayerGlobals g_player;

// The window the library's thread posts positions to, and the generation they belong to.
static std::atomic<Window*> g_callback_window{nullptr};
static std::atomic<uint32_t> g_generation{0};

// Raised when a play starts, a tune is loaded and the window closes, so a position still queued
// from before carries a number that no longer matches the current one.
void Player_NextGeneration() { g_generation++; }
uint32_t Player_GetGeneration() { return g_generation.load(); }

Window* Player_GetWindow() { return g_player.shell.window; }
Menu* Player_GetMenu() { return g_player.shell.menu; }
const PlayerState* Player_GetState() { return &g_player.state; }

// Called by the library, so it touches no player state and just posts a message. With no window,
// as after Close or Player_Shutdown, or no table, the report is dropped and 1 is returned all the
// same.
int32_t Player_PositionCallback(int32_t clock, int32_t end)
{
    Window* window = g_callback_window.load();
    const DorvakApi* api = Dorvak();
    if (!window || !api) return 1;
    // Asked here, where the report belongs: by the time the window's thread handles it, a tune
    // that ended has been stopped by the library.
    intptr_t playing = api->Tune_IsPlaying() ? 1 : 0;
    intptr_t generation = static_cast<intptr_t>(g_generation.load());
    // Bit 0 holds the end flag, bit 1 the playing flag, and the generation sits above them.
    // Generation 5, playing and not at the end, gives 2 + 20 = 22, which PlayerProc takes apart as
    // 22 & 1 = 0, 22 & 2 set and 22 >> 2 = 5.
    Window_Post(window, MSG_PLAYER_POSITION, static_cast<uint32_t>(clock), (end ? 1 : 0) | playing << 1 | generation << 2);
    return 1;
}

static const char* Caption()
{
    return Language_GetTitle();
}

// Starts the loaded tune from the beginning with the current loop setting. Needs a table in use,
// as it calls through it unchecked. When the library refuses, the state becomes stopped and the
// song's length and last position keep their old values.
void Player_Play()
{
    const DorvakApi* api = Dorvak();
    PlayerState& s = g_player.state;
    api->Tune_SetLoop(s.loop & 1);
    if (!api->Tune_Play(0, 0)) {
        s.play_state = PLAY_STOPPED;
    } else {
        s.play_state = PLAY_PLAYING;
        int32_t beat_num = 0, beat_clock = 0, meas_num = 0;
        float tempo = 0.0f;
        api->Tune_GetInformation(&beat_num, &tempo, &beat_clock, &meas_num);
        // A damaged tune's timing must not overflow or divide by zero later: such a tune shows no
        // marker.
        int64_t clocks = static_cast<int64_t>(beat_clock) * beat_num * meas_num;
        // 480 clocks a beat, 4 beats a measure and 100 measures give 192000. A product of zero or
        // less, or above INT32_MAX, is stored as 0.
        s.song_clocks = clocks > 0 && clocks <= INT32_MAX ? static_cast<int32_t>(clocks) : 0;
        s.last_position = 0;
    }
    Player_NextGeneration();
}

// Loads and plays `path`; on failure the player stays stopped with the previous name and title.
static bool LoadAndPlay(const char* path)
{
    const DorvakApi* api = Dorvak();
    // The old tune is stopped and its generation ended before the load, so the player is already
    // in its stopped state if the load fails.
    api->Tune_Stop();
    Player_NextGeneration();
    g_player.state.play_state = PLAY_STOPPED;
    g_player.state.marker = MARKER_EMPTY;
    if (!api->Tune_Load(nullptr, nullptr, path)) {
        PlayerView_Redraw();
        return false;
    }
    // Loaded with a warning ("ready delay tone": a delay that could not be prepared stays silent),
    // said once the tune plays.
    const char* loaded_with = api->Tune_GetLastError();
    // Copied now, because the library is called several more times before the text is shown.
    std::string warning = loaded_with ? loaded_with : "";
    PlayerView_SetName(api->Tune_GetName());
    Player_Play();
    AppShell_SetTitleFile(&g_player.shell, path);
    PlayerView_Redraw();
    if (!warning.empty()) Message_Show(g_player.shell.window, warning.c_str(), "error");
    return true;
}

// A path from the command line, a second start or a drop: the box says "error" and, under it, the
// cause the library gives on its last line; the file and the library's whole text go to standard
// error for whoever started the player.
static void OpenHandedPath(const char* path)
{
    if (LoadAndPlay(path)) return;
    const char* reason = Dorvak()->Tune_GetLastError();
    reason = reason ? reason : "";
    std::string one_line = reason;
    // Each search resumes where the last newline was replaced. The inserted text has no newline,
    // so the loop ends.
    for (size_t at = one_line.find('\n'); at != std::string::npos; at = one_line.find('\n', at)) {
        one_line.replace(at, 1, ": ");
    }
    fprintf(stderr, "dvPlayer: cannot load '%s': %s\n", path, one_line.c_str());
    const char* last_line = strrchr(reason, '\n');
    // A reason of "open\nno such tune" gives "error" with "no such tune" under it in the box, and
    // "open: no such tune" on standard error. A reason without a newline is used whole.
    std::string text = std::string("error\n") + (last_line ? last_line + 1 : reason);
    MessageBox_Show(g_player.shell.window, *reason ? text.c_str() : "error", Caption(), MESSAGEBOX_OK);
}

// Starts the dialog in the folder last used for tunes, else on the desktop, else in the program's
// own folder. Cancelling leaves the playing tune alone, as nothing is stopped before LoadAndPlay.
void Player_ChooseFile()
{
    // Pairs of label and pattern, each ended by a zero. The literal's own terminator adds the
    // empty string that closes the list, so its length can't be taken with strlen.
    static const char kFilter[] = "dvtune {*.dvtune;*.dvarp}\0*.dvtune;*.dvarp*\0All files {*.*}\0*.*\0";
    char folder[PATH_SIZE] = "";
    if (!LastFolder_Read(folder, "tune.path")) {
        Folder_GetDesktop(folder);
        if (!Folder_Exists(folder)) snprintf(folder, sizeof(folder), "%s", g_player.shell.module_folder);
    }
    char path[PATH_SIZE] = "";
    if (!FileDialog_Open(g_player.shell.window, path, folder, "select tune file", "*", kFilter)) return;
    // Stored before the load, so the folder is remembered even when the chosen file fails.
    LastFolder_Write(path, "tune.path");
    if (!LoadAndPlay(path)) MessageBox_Show(g_player.shell.window, Dorvak()->Tune_GetLastError(), Caption(), MESSAGEBOX_OK);
}

void Player_ShowComment()
{
    const char* comment = Dorvak()->Tune_GetComment();
    if (comment && *comment) MessageBox_Show(g_player.shell.window, comment, "comment", MESSAGEBOX_OK);
}

// Takes the settings as an argument so that Configure can pass the ones just chosen, and hands
// over the same callback as Ready did in OpenWindow.
static int32_t ResetSampling(const SoundConfig& c)
{
    return Dorvak()->ResetSampling(g_player.shell.window, c.operation_channels, c.operation_rate, c.operation_bits,
                                   c.buffer_seconds, c.device ? 1 : 0, Player_PositionCallback);
}

// Refuses while a tune plays, since the new settings reset the library's sampling. The dialog
// starts from the settings file, not from values held in memory.
static void Configure()
{
    if (Dorvak()->Tune_IsPlaying()) {
        Message_Show(g_player.shell.window, "Playing Now..", Caption());
        return;
    }
    SoundConfig config;
    if (!SoundConfig_Read(&config, g_player.shell.config_path)) config.buffer_seconds = PLAYER_BUFFER_SECONDS;
    if (!ConfigDialog_Run(g_player.shell.window, &config, DIALOG_PLAYER)) return;
    // Written before the reset, so the choice is handed on for keeping even if the library then
    // rejects it.
    AppShell_WriteConfig(&g_player.shell, &config);
    if (!ResetSampling(config)) Message_Show(g_player.shell.window, "reset sampling", "error");
}

static void Command(unsigned command)
{
    switch (command) {
    case CMD_LOAD: Player_ChooseFile(); break;
    // Posted rather than calling Close directly, so the menu command ends through the same
    // MSG_CLOSE path as the window itself, after this message is done.
    case CMD_QUIT: Window_Post(g_player.shell.window, MSG_CLOSE, 0, 0); break;
    case CMD_CONFIG: Configure(); break;
    case CMD_VOLUME: VolumeControl_Open(g_player.shell.window); break;
    case CMD_ABOUT: AboutDialog_Run(g_player.shell.window, DIALOG_PLAYER); break;
    default: break;
    }
}

// Ends the window but not the engine: Player_Shutdown releases that once Platform_Run has
// returned. The placement is saved while the window still exists.
static void Close()
{
    if (Dorvak()) Dorvak()->Tune_Stop();
    Player_NextGeneration();
    AppShell_SavePlacement(&g_player.shell);
    // Cleared before the window is destroyed, so that later reports find null and post nothing.
    g_callback_window = nullptr;
    AppShell_DestroyWindow(&g_player.shell);
    Platform_Quit(0);
}

static void OpenPath(Window*, const char* path) { OpenHandedPath(path); }

static intptr_t PlayerProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case MSG_CREATE:
        Menu_RemoveCommand(g_player.shell.menu, CMD_FADEOUT);
        Window_AcceptFiles(window, true);
        return 0;
    case MSG_PAINT:
        PlayerView_Present();
        return 0;
    case MSG_ACTIVATE:
        PlayerView_Redraw();
        return 0;
    case MSG_SIZE:
        if (wparam != SIZE_MINIMIZED) PlayerView_Redraw();
        return 0;
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_RBUTTONDOWN:
    case MSG_RBUTTONUP:
        // Stored before the fall through, so the frame run below sees the position of this very
        // press or release.
        g_player.mouse_x = LowWordSigned(static_cast<uintptr_t>(lparam));
        g_player.mouse_y = HighWordSigned(static_cast<uintptr_t>(lparam));
        [[fallthrough]];
    case MSG_KEYDOWN:
    case MSG_KEYUP:
    case MSG_CANCELMODE:
        Input_OnMessage(window, message, wparam);
        PlayerView_Frame();
        return 0;
    case MSG_MOUSEMOVE:
        // Only the position is kept; a move runs no frame by itself.
        g_player.mouse_x = LowWordSigned(static_cast<uintptr_t>(lparam));
        g_player.mouse_y = HighWordSigned(static_cast<uintptr_t>(lparam));
        return 0;
    case MSG_DROPFILES:
    case MSG_USER:
        AppShell_OnPathMessage(&g_player.shell, window, message, wparam, OpenPath);
        return 0;
    case MSG_PLAYER_POSITION:
        PlayerView_OnPosition(static_cast<int32_t>(static_cast<uint32_t>(wparam)), (lparam & 1) != 0,
                              (lparam & 2) != 0, static_cast<uint32_t>(lparam >> 2));
        return 0;
    case MSG_TIMER:
        if (wparam == TIMER_REDRAW) {
            PlayerView_OnRedrawTimer();
        } else if (wparam == INPUT_FRAME_TIMER) {
            // A frame runs only when the input code asks for one on its timer.
            if (Input_OnFrameTimer(window)) PlayerView_Frame();
        } else {
            // Any other timer is offered to the shell, which may have a path waiting to be opened
            // through OpenPath.
            AppShell_OnPathMessage(&g_player.shell, window, message, wparam, OpenPath);
        }
        return 0;
    case MSG_COMMAND:
        Command(LowWord(wparam));
        return 0;
    case MSG_CLOSE:
        Close();
        // Close has already destroyed the window, so the message must not go on to the default
        // procedure.
        return 1;
    case MSG_DESTROY:
        Surface_End(window);
        return 0;
    default:
        return Window_DefaultProc(window, message, wparam, lparam);
    }
}

// The window part of the start: language, window, drawing, settings, the library.
static int OpenWindow()
{
    AppShell& shell = g_player.shell;
    // The language comes first because Caption and the menu depend on it, and the menu precedes
    // the window because MSG_CREATE removes an item from it.
    AppShell_ChooseLanguage(&shell, &PLAYER_TEXTS);
    AppShell_LoadMenu(&shell, PLAYER_MENU);
    WindowDesc desc{Caption(), PLAYER_WIDTH, PLAYER_HEIGHT, false, shell.menu, PlayerProc};
    Window* window = AppShell_CreateWindow(&shell, &desc);
    if (!window) return PLAYER_FAILED;
    if (!AppShell_Publish(&shell)) return PLAYER_FAILED;
    AppShell_RestorePlacement(&shell, false);

    if (!Surface_Init(window, nullptr)) {
        MessageBox_Show(window, "dxdraw", "error", MESSAGEBOX_OK);
        return PLAYER_FAILED;
    }
    if (!Surface_CreateScreen(window, PLAYER_WIDTH, PLAYER_HEIGHT, Screen_GetPixelRatio())) {
        MessageBox_Show(window, "main surface", "error", MESSAGEBOX_OK);
        return PLAYER_FAILED;
    }
    Font_Create(nullptr, 6, 12);

    // Without settings the player keeps a tenth of a second: nobody plays keys into it, and the
    // longer buffer spares a busy machine.
    if (!AppShell_ReadConfig(&shell)) shell.config.buffer_seconds = PLAYER_BUFFER_SECONDS;
    AppShell_MarkSplash(&shell);

    Surface_LoadResource("BMP_PLAYER", SLOT_PLAYER, 0);
    Surface_LoadResource("BMP_TENKEY", SLOT_TENKEY, 0);
    Surface_CreateBlank(NAME_WIDTH, NAME_HEIGHT, SLOT_NAME, 0);
    PlayerView_Present();
    const SoundConfig& c = shell.config;
    // Set before Ready, which receives the callback, so that a report made from then on has a
    // window to go to.
    g_callback_window = window;
    if (!Dorvak()->Ready(window, c.operation_channels, c.operation_rate, c.operation_bits, c.buffer_seconds,
                         c.device ? 1 : 0, Player_PositionCallback)) {
        Message_Show(window, "ready dorvak", "error");
        return PLAYER_FAILED;
    }
    // Set only after Ready succeeded; Player_Shutdown calls the library's Release on this flag
    // alone. The failing returns above clean up nothing themselves and leave that to
    // Player_Shutdown.
    g_player.ready = true;
    return PLAYER_RUNNING;
}

// Returns PLAYER_RUNNING with a window open, PLAYER_HANDED_OVER when another instance takes over,
// or PLAYER_FAILED. The caller runs Player_Shutdown after each of them.
int Player_Start(const char* module_folder, const char* command_line)
{
    // A second start in the same process first releases what the previous one held, before the
    // assignment below overwrites the handles.
    Player_Shutdown();
    g_player = PlayerGlobals{};
    g_player.state.loop = 1;
    g_player.state.press = PRESS_NONE;
    g_player.state.marker = MARKER_EMPTY;
    if (!Dorvak()) return PLAYER_FAILED;
    AppShell& shell = g_player.shell;
    AppShell_Init(&shell, module_folder);
    // Without the working folder the settings are the defaults and nothing is kept.
    AppShell_MakeFolders(&shell, "dvp_temp");
    AppShell_TakeCommandLine(&shell, command_line, true);
    if (!AppShell_CheckInstance(&shell, "dvplayer", MSG_USER))
        return shell.instance_failed ? PLAYER_FAILED : PLAYER_HANDED_OVER;

    int result = OpenWindow();
    if (result != PLAYER_RUNNING) return result;

    if (const char* path = AppShell_CommandPath(&shell, shell.window)) OpenHandedPath(path);

    AppShell_WaitSplash(&shell, START_WAIT_MS);
    if (shell.window) Window_Update(shell.window);
    // The window is tested again because a window that is gone by now leaves nothing to run.
    return shell.window ? PLAYER_RUNNING : PLAYER_FAILED;
}

// Can be called twice or before any start: the library is touched only while ready is set, and
// ready is cleared here. Playback stops before the engine is released.
void Player_Shutdown()
{
    const DorvakApi* api = Dorvak();
    if (g_player.ready && api) {
        api->Tune_Stop();
        api->Release();
    }
    g_player.ready = false;
    g_callback_window = nullptr;
    AppShell_Release(&g_player.shell);
    Font_Delete();
    Input_Reset();
}

// Returns the exit status for an option it handled, or -1 when the argument is something else,
// such as a file name, and the player should start normally.
int Player_CommandLineOption(const char* argument)
{
    if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0) {
        fputs("Usage: dvPlayer [FILE]\n"
              "\n"
              "Plays a tune (.dvtune) or project (.dvarp) file, looping until stopped. Started while\n"
              "another dvPlayer runs, it hands FILE to that one and ends. A file whose name begins\n"
              "with - is given as ./NAME.\n"
              "\n"
              "Options:\n"
              "  --help      show this help\n"
              "  --version   show the version\n",
              stdout);
        return 0;
    }
    if (strcmp(argument, "--version") == 0) {
        int a, b, c, d;
        App_GetFileVersion(&a, &b, &c, &d);
        printf("dvPlayer %d.%d.%d.%d\n", a, b, c, d);
        return 0;
    }
    return -1;
}

// Handing the file to a running player counts as success: the exit code is 1 only for
// PLAYER_FAILED. The message loop is entered only when the start left a window open.
int Player_Main(const char* module_folder, const char* command_line)
{
    int result = Player_Start(module_folder, command_line);
    if (result == PLAYER_RUNNING) Platform_Run();
    Player_Shutdown();
    return result == PLAYER_FAILED ? 1 : 0;
}
