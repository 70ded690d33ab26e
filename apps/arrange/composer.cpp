#include "apps/arrange/composer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apps/arrange/composer_local.h"
#include "apps/arrange/edit.h"
#include "apps/arrange/frame.h"
#include "apps/arrange/history.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/project.h"
#include "apps/arrange/resources.h"
#include "engine/audio/audio_out.h"
#include "engine/base/log.h"
#include "engine/materials/key_ratio.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "framework/app_info.h"
#include "framework/dialogs_about.h"
#include "framework/dialogs_config.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "framework/surface.h"
#include "framework/text_tables.h"
#include "platform/clock.h"
#include "platform/menu.h"
#include "platform/window.h"

constexpr int32_t DEBUG_LOG_MAX_BYTES = 10240;
constexpr int32_t UNIT_CAPACITY = 32;
constexpr int32_t CLIPBOARD_RECORDS = 65536;
constexpr int32_t OPERATION_SOUND_SLOTS = 8;
constexpr int32_t OPERATION_SOUND_TONES = 2;
constexpr int SPLASH_SLOT = 0;
constexpr int SPLASH_WIDTH = 128;
constexpr int SPLASH_HEIGHT = 16;

ComposerGlobals g_composer;

Window* Composer_GetWindow() { return g_composer.window; }
Menu* Composer_GetMenu() { return g_composer.menu; }
const char* Composer_GetTitle() { return Language_GetTitle(); }
const char* Composer_GetTempFolder() { return g_composer.temp_folder; }
const char* Composer_GetModuleFolder() { return g_composer.module_folder; }

bool Composer_CheckNotPlaying(Window* window)
{
    if (!PlayTune_IsPlaying()) return true;
    Message_Show(window, "Playing Now..", Composer_GetTitle());
    return false;
}

bool Composer_StartAudio()
{
    const SoundConfig& c = g_composer.config;
    AudioConfig audio;
    audio.window = g_composer.window;
    audio.channels = c.operation_channels;
    audio.samples_per_second = c.operation_rate;
    audio.bits_per_sample = c.operation_bits;
    audio.buffer_frames = AudioOut_BufferFrames(c.operation_rate, c.buffer_seconds);
    audio.notify = Player_OnProgress;
    audio.use_direct_sound = c.device == 1 ? 1 : 0;
    return AudioOut_Start(&audio, OPERATION_SOUND_SLOTS, OPERATION_SOUND_TONES);
}

// The path a command line names, whole: a quoted path up to its closing quote, otherwise the
// whole line. CommandLine_FirstPath would cut a long one, and a cut path names another file.
static std::string CommandLinePath(const char* command_line)
{
    if (!command_line || !*command_line) return "";
    if (*command_line != '"') return command_line;
    const char* start = command_line + 1;
    const char* end = strchr(start, '"');
    return end ? std::string(start, end) : std::string(start);
}

// The hand-over file in full; a path too long for the limit must be seen as such, not cut.
static bool ReadHandOver(std::string* path)
{
    char file[PATH_SIZE];
    if (!Path_Format(file, "%s/%s", g_composer.temp_folder, "related_file.path")) return false;
    FILE* f = fopen(file, "rb");
    if (!f) return false;
    char buffer[4 * PATH_SIZE];
    size_t n = fread(buffer, 1, sizeof(buffer), f);
    fclose(f);
    path->assign(buffer, n);
    return true;
}

// A path from a drop or a second start. Under an open modal dialog it waits until the dialog
// has closed: a load under it would change the song the dialog works on.
static void OpenHandedPath(Window* window, const std::string& path)
{
    if (path.empty()) return;
    if (Platform_IsModalOpen()) {
        g_composer.pending = true;
        g_composer.pending_path = path;
        Window_SetTimer(window, TIMER_PENDING_FILE, PENDING_POLL_MS);
        return;
    }
    Project_Load(window, path.c_str());
}

static void RunPendingPath(Window* window)
{
    if (Platform_IsModalOpen()) return;
    Window_KillTimer(window, TIMER_PENDING_FILE);
    if (!g_composer.pending) return;
    g_composer.pending = false;
    std::string path;
    path.swap(g_composer.pending_path);
    Project_Load(window, path.c_str());
    Frame_Run(window, true);
}

// Setting › Config: the settings are saved and adopted at once, the output restarted with them
// and the song prepared for its format.
static void Configure(Window* window)
{
    if (!Composer_CheckNotPlaying(window)) return;
    SoundConfig config = g_composer.config;
    if (!ConfigDialog_Run(window, &config, DIALOG_ARRANGE)) return;
    SoundConfig_Write(&config, g_composer.config_path);
    g_composer.config = config;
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
    Project_PrepareUnits(window, "unit active tone", true);
    int32_t channels = 0, rate = 0, bits = 0;
    AudioOut_GetFormat(&channels, &rate, &bits, nullptr);
    if (!Delays_PrepareAll(channels, rate, bits)) Message_Show(window, "delay active tone", "error");
}

static void Command(Window* window, unsigned command)
{
    switch (command) {
    case CMD_LOAD:
        Project_LoadWithDialog(window);
        Frame_Run(window, true);
        break;
    case CMD_INITIALIZE:
        if (Project_Initialize(window)) Frame_Run(window, true);
        break;
    case CMD_SAVE: Project_Save(window); break;
    case CMD_SAVE_AS: Project_SaveAs(window); break;
    case CMD_OUTPUT_TUNE: Project_OutputTune(window); break;
    case CMD_QUIT: Window_Post(window, MSG_CLOSE, 0, 0); break;
    // Refused while playing; their work comes with the edit operations, the effect dialogs and
    // the WAV build.
    case CMD_BUILD_WAVE:
    case CMD_UNDO:
    case CMD_REDO:
    case CMD_COPY_MEAS:
    case CMD_EVENT_VELOCITY:
    case CMD_EVENT_PAN:
    case CMD_EVENT_VOLUME:
    case CMD_DELAY_0:
    case CMD_DELAY_1:
        Composer_CheckNotPlaying(window);
        break;
    case CMD_CONFIG: Configure(window); break;
    case CMD_VOLUME_CONTROL: VolumeControl_Open(window); break;
    case CMD_ABOUT: AboutDialog_Run(window, DIALOG_ARRANGE); break;
    default: break;  // Comment and Property come with their dialogs
    }
}

static void Close(Window* window)
{
    if (!Project_ConfirmSave(window)) return;
    PlayTune_Stop();
    Placement_Save(window, "main.rect");
    Player_SavePosition();
    Player_Detach();
    Window_KillTimer(window, TIMER_PENDING_FILE);
    Window_Destroy(window);
    g_composer.window = nullptr;
    Platform_Quit(0);
}

static intptr_t ComposerProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case MSG_CREATE:
        g_composer.window = window;
        Title_SetFile(nullptr);
        Window_AcceptFiles(window, true);
        return 0;
    case MSG_PAINT:
        Frame_Run(window, true);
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
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_RBUTTONDOWN:
    case MSG_RBUTTONUP:
        Input_OnMessage(window, message, wparam);
        Frame_Run(window, false);
        return 0;
    case MSG_MOUSEMOVE:
        Frame_Run(window, true);
        return 0;
    case MSG_MOUSEWHEEL:
        Input_OnWheel(wparam);
        Frame_Run(window, true);
        return 0;
    case MSG_DROPFILES: {
        const auto* drop = reinterpret_cast<const DroppedFiles*>(wparam);
        if (DroppedFiles_Count(drop) > 0) {
            size_t length = DroppedFiles_Get(drop, 0, nullptr, 0);
            std::string path(length, '\0');
            DroppedFiles_Get(drop, 0, path.data(), length + 1);
            OpenHandedPath(window, path);
        }
        Frame_Run(window, true);
        return 0;
    }
    case MSG_USER: {
        std::string path;
        if (ReadHandOver(&path)) OpenHandedPath(window, path);
        Frame_Run(window, true);
        return 0;
    }
    case MSG_COMPOSER_FRAME:
        if (Window_GetShowState(window) != SHOW_MINIMIZED) Frame_Run(window, true);
        return 0;
    case MSG_TIMER:
        if (wparam == TIMER_PENDING_FILE) RunPendingPath(window);
        return 0;
    case MSG_COMMAND:
        Command(window, LowWord(wparam));
        return 0;
    case MSG_CLOSE:
        Close(window);
        return 1;
    case MSG_DESTROY:
        Surface_End(window);
        return 0;
    default:
        return Window_DefaultProc(window, message, wparam, lparam);
    }
}

// The splash logo: letters of 5 × 5 cells of 2 pixels, each run of a row one rectangle.
static void DrawSplash(int client_width, int client_height)
{
    static const char* const kLetters[][5] = {
        {"1111.", "1...1", "1...1", "1...1", "1111."},  // d
        {".111.", "1...1", "1...1", "1...1", ".111."},  // o
        {"1111.", "1...1", "1111.", "1..1.", "1...1"},  // r
        {"1...1", "1...1", "1...1", ".1.1.", "..1.."},  // v
        {".111.", "1...1", "11111", "1...1", "1...1"},  // a
        {"1...1", "1..1.", "111..", "1..1.", "1...1"},  // k
    };
    const int cell = 2, advance = 16, left = (SPLASH_WIDTH - (6 * advance - 6)) / 2, top = 3;
    int32_t blue = Draw_PixelFromColor(0x00F00000);
    int32_t grey = Draw_PixelFromColor(0x00F0F0F0);
    for (int letter = 0; letter < 6; letter++) {
        for (int row = 0; row < 5; row++) {
            const char* pattern = kLetters[letter][row];
            for (int column = 0; column < 5;) {
                if (pattern[column] != '1') {
                    column++;
                    continue;
                }
                int end = column;
                while (end < 5 && pattern[end] == '1') end++;
                Rect run = {left + letter * advance + column * cell, top + row * cell,
                            left + letter * advance + end * cell, top + (row + 1) * cell};
                Draw_FillSlot({run.left - 2, run.top, run.right + 2, run.bottom}, static_cast<uint32_t>(blue), SPLASH_SLOT);
                Draw_FillSlot(run, static_cast<uint32_t>(grey), SPLASH_SLOT);
                column = end;
            }
        }
    }
    Draw_Sprite(client_width / 2 - SPLASH_WIDTH / 2, client_height / 2 - SPLASH_HEIGHT / 2,
                {0, 0, SPLASH_WIDTH, SPLASH_HEIGHT}, SPLASH_SLOT);
}

// Steps 4 to 13 of the start: language, menu, window, drawing and the splash. Returns the
// splash's start tick through `splash_tick`.
static bool OpenWindow(uint32_t* splash_tick)
{
    MarkerFile_SetFolder(g_composer.module_folder);
    Language_SetTables(&ARRANGE_TEXTS);
    Language_Set(MarkerFile_Exists("japanese.ico") ? 1 : 0);
    MarkerFile_SetFolder(g_composer.temp_folder);

    g_composer.menu = Menu_Load(ARRANGE_MENU);
    Language_TranslateMenu(g_composer.menu);
    WindowDesc desc{Composer_GetTitle(), COMPOSER_CLIENT_WIDTH, COMPOSER_CLIENT_HEIGHT, true, g_composer.menu, ComposerProc};
    if (!Window_Create(&desc)) return false;
    Window* window = g_composer.window;
    App_SetWindowIcon(window);
    if (!Instance_Publish(&g_composer.guard, "dvarrange", "map_dvarrange", window)) return false;
    Window_SetMinClientSize(window, COMPOSER_MIN_CLIENT_WIDTH, COMPOSER_MIN_CLIENT_HEIGHT);
    if (!Placement_Restore(window, "main.rect", 1)) Window_Center(window);

    ScreenMetrics m = Screen_GetMetrics();
    if (!Surface_Init(window, nullptr)) return false;
    // The back buffer covers the largest client area the screen allows.
    int width = m.fullscreen_width > COMPOSER_CLIENT_WIDTH ? m.fullscreen_width : COMPOSER_CLIENT_WIDTH;
    int height = m.fullscreen_height > COMPOSER_CLIENT_HEIGHT ? m.fullscreen_height : COMPOSER_CLIENT_HEIGHT;
    if (!Surface_CreateScreen(window, width, height, Screen_GetPixelRatio())) return false;
    Surface_SetClientOffset(m.frame_width, m.frame_height + m.caption_height + m.menu_height);

    *splash_tick = Clock_GetTicks();
    Draw_Fill({0, 0, width, height}, 0);
    Surface_CreateBlank(SPLASH_WIDTH, SPLASH_HEIGHT, SPLASH_SLOT, 0);
    Draw_FillSlot({0, 0, SPLASH_WIDTH, SPLASH_HEIGHT}, 0, SPLASH_SLOT);
    Rect client = Window_GetClientRect(window);
    DrawSplash(client.right - client.left, client.bottom - client.top);
    Surface_Flip(window);
    Font_Create(nullptr, 6, 12);
    return true;
}

int Composer_Start(const char* module_folder, const char* command_line)
{
    Composer_Shutdown();
    g_composer.pending = false;
    g_composer.pending_path.clear();
    g_composer.modified = false;
    g_composer.project_path[0] = '\0';
    snprintf(g_composer.module_folder, sizeof(g_composer.module_folder), "%s", module_folder ? module_folder : "");

    // The working folder; without it the settings are the defaults and nothing is kept.
    g_composer.temp_folder[0] = '\0';
    Folder_MakeTemp(g_composer.temp_folder, "dva_temp");
    LastFolder_SetFolder(g_composer.temp_folder);
    Placement_SetFolder(g_composer.temp_folder);
    Path_Format(g_composer.config_path, "%s/config.bin", g_composer.temp_folder);
    Log_Open(DEBUG_LOG_MAX_BYTES, "%s/debug.txt", g_composer.temp_folder);

    std::string path = CommandLinePath(command_line);
    RelatedFile_Write(path.c_str());
    if (!Instance_Check(&g_composer.guard, "dvarrange", "map_dvarrange", MSG_USER)) return COMPOSER_HANDED_OVER;

    uint32_t splash_tick = 0;
    if (!OpenWindow(&splash_tick)) return COMPOSER_FAILED;
    Window* window = g_composer.window;
    Panels_LoadSheets();

    if (!Song_Create()) return COMPOSER_FAILED;
    g_composer.song_created = true;
    if (!History_Create(UNIT_CAPACITY)) return COMPOSER_FAILED;
    PlayTune_Init();
    Panels_Init(window);
    Player_LoadPosition(window, g_composer.temp_folder);
    Clipboard_Create(CLIPBOARD_RECORDS);
    KeyRatio_Table();
    SoundConfig_Read(&g_composer.config, g_composer.config_path);
    if (!Composer_StartAudio()) Message_Show(window, "initialize active tone", "error");
    Frame_Reset();

    if (!path.empty()) Project_Load(window, path.c_str());

    uint32_t waited = Clock_GetTicks() - splash_tick;
    if (waited < COMPOSER_SPLASH_MS) Platform_ProcessEvents(static_cast<int>(COMPOSER_SPLASH_MS - waited));
    if (!g_composer.window) return COMPOSER_FAILED;
    Window_Invalidate(g_composer.window);
    Window_Update(g_composer.window);
    return COMPOSER_RUNNING;
}

void Composer_Shutdown()
{
    Player_Detach();
    PlayTune_Stop();
    if (AudioOut_IsRunning()) AudioOut_Stop();
    if (g_composer.song_created) Song_Release();
    g_composer.song_created = false;
    History_Release();
    Clipboard_Release();
    Panels_Reset();
    if (g_composer.window) {
        Window_KillTimer(g_composer.window, TIMER_PENDING_FILE);
        Window_Destroy(g_composer.window);  // its MSG_DESTROY ends the drawing
    } else {
        Surface_End(nullptr);
    }
    g_composer.window = nullptr;
    Font_Delete();
    if (g_composer.menu) Menu_Destroy(g_composer.menu);
    g_composer.menu = nullptr;
    Log_Close();
    Instance_Release(&g_composer.guard);
    g_composer.guard = InstanceGuard{};
    g_composer.pending = false;
    Input_Reset();
}

int Composer_Main(const char* module_folder, const char* command_line)
{
    int result = Composer_Start(module_folder, command_line);
    if (result == COMPOSER_RUNNING) Platform_Run();
    Composer_Shutdown();
    return result == COMPOSER_FAILED ? 1 : 0;
}
