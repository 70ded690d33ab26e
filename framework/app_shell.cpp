#include "framework/app_shell.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "framework/app_info.h"
#include "framework/draw.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "framework/surface.h"
#include "platform/clock.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"

constexpr int SPLASH_SLOT = 0;
constexpr int SPLASH_WIDTH = 128;
constexpr int SPLASH_HEIGHT = 16;
constexpr uint32_t SPLASH_EDGE_COLOR = 0x00F00000;  // RGB(0, 0, 240) as 0x00BBGGRR
constexpr uint32_t SPLASH_FACE_COLOR = 0x00F0F0F0;
constexpr Rect WHOLE_BACK_BUFFER = {0, 0, 1 << 15, 1 << 15};  // fills clip to the surface

// The logo "dorvak" in block letters, 128 × 16; each bar gets a blue edge left and right.
static const Rect kSplashLogo[] = {
    // d
    {14, 3, 16, 13}, {6, 7, 14, 9}, {6, 11, 14, 13}, {6, 9, 8, 11},
    // o
    {24, 7, 34, 9}, {24, 11, 34, 13}, {24, 9, 26, 11}, {32, 9, 34, 11},
    // r
    {42, 7, 44, 13}, {44, 7, 52, 9},
    // v
    {60, 7, 62, 11}, {68, 7, 70, 11}, {62, 11, 68, 13},
    // a
    {78, 7, 88, 9}, {86, 9, 88, 13}, {78, 11, 86, 13}, {78, 9, 80, 11}, {80, 9, 86, 10},
    // k
    {96, 3, 98, 13}, {98, 8, 104, 10}, {104, 6, 106, 8}, {104, 10, 106, 13},
    // underline
    {6, 15, 122, 16},
};

void AppShell_Init(AppShell* shell, const char* module_folder)
{
    *shell = AppShell{};
    if (module_folder && *module_folder) {
        snprintf(shell->module_folder, sizeof(shell->module_folder), "%s", module_folder);
    } else if (!Folder_GetModule(shell->module_folder)) {
        snprintf(shell->module_folder, sizeof(shell->module_folder), ".");
    }
    SoundConfig_SetDefault(&shell->config);
}

bool AppShell_MakeFolders(AppShell* shell, const char* temp_name)
{
    shell->temp_folder[0] = '\0';
    shell->config_path[0] = '\0';
    bool made = Folder_MakeTemp(shell->temp_folder, temp_name) &&
                Path_Format(shell->config_path, "%s/config.bin", shell->temp_folder);
    if (!made) shell->temp_folder[0] = '\0';
    LastFolder_SetFolder(shell->temp_folder);
    Placement_SetFolder(shell->temp_folder);
    return made;
}

bool AppShell_OpenLog(AppShell* shell)
{
    if (!shell->temp_folder[0]) return false;
    shell->log_open = Log_Open(APPSHELL_LOG_LIMIT, "%s/debug.txt", shell->temp_folder);
    return shell->log_open;
}

// The path a command line names, whole: a quoted path up to its closing quote, otherwise the
// whole line. The running instance is handed it uncut, so it can refuse one too long to open.
static std::string CommandLinePath(const char* command_line)
{
    if (!command_line || !*command_line) return "";
    if (*command_line != '"') return command_line;
    const char* start = command_line + 1;
    const char* end = strchr(start, '"');
    return end ? std::string(start, end) : std::string(start);
}

void AppShell_TakeCommandLine(AppShell* shell, const char* command_line, bool hand_over)
{
    CommandLine_FirstPath(command_line, shell->command_path);
    std::string whole = CommandLinePath(command_line);
    shell->command_too_long = whole.size() >= static_cast<size_t>(PATH_SIZE);
    if (hand_over && shell->temp_folder[0]) RelatedFile_Write(whole.c_str());
}

bool AppShell_HandOverTooLong(const AppShell* shell)
{
    char file[PATH_SIZE];
    if (!Path_InFolder(file, shell->temp_folder, "related_file.path")) return false;
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size >= static_cast<uintmax_t>(PATH_SIZE);
}

// The socket beside the lock, named as the shared block of the running instance.
static bool MappingName(const AppShell* shell, char* mapping, size_t size)
{
    int length = snprintf(mapping, size, "map_%s", shell->instance_name);
    return length > 0 && static_cast<size_t>(length) < size;
}

bool AppShell_CheckInstance(AppShell* shell, const char* name, unsigned message)
{
    snprintf(shell->instance_name, sizeof(shell->instance_name), "%s", name ? name : "");
    char mapping[APPSHELL_INSTANCE_NAME_SIZE + 8];
    shell->instance_failed = false;
    if (!MappingName(shell, mapping, sizeof(mapping))) return false;
    int result = Instance_Check(&shell->guard, shell->instance_name, mapping, message);
    if (result == INSTANCE_FAILED) {
        // Not a running instance: something is wrong with the runtime folder, which the user must hear.
        shell->instance_failed = true;
        char text[512];
        snprintf(text, sizeof(text), "%s cannot start: %s", shell->instance_name, Instance_LastError());
        fprintf(stderr, "%s\n", text);
        MessageBox_Show(nullptr, text, "error", MESSAGEBOX_OK);
    }
    return result == INSTANCE_MAY_START;
}

void AppShell_ChooseLanguage(AppShell* shell, const TextTables* tables)
{
    MarkerFile_SetFolder(shell->module_folder);
    Language_SetTables(tables);
    Language_Set(MarkerFile_Exists("japanese.ico") || Language_LocaleIsJapanese() ? 1 : 0);
}

Menu* AppShell_LoadMenu(AppShell* shell, const MenuTemplateItem* items)
{
    if (shell->menu) Menu_Destroy(shell->menu);
    shell->menu = Menu_Load(items);
    Language_TranslateMenu(shell->menu);
    return shell->menu;
}

Window* AppShell_CreateWindow(AppShell* shell, const WindowDesc* desc)
{
    shell->window = Window_Create(desc);
    if (shell->window) App_SetWindowIcon(shell->window);
    return shell->window;
}

bool AppShell_Publish(AppShell* shell)
{
    char mapping[APPSHELL_INSTANCE_NAME_SIZE + 8];
    if (!shell->window || !MappingName(shell, mapping, sizeof(mapping))) return false;
    return Instance_Publish(&shell->guard, shell->instance_name, mapping, shell->window) != 0;
}

void AppShell_RestorePlacement(AppShell* shell, bool resize)
{
    if (!shell->window) return;
    if (!Placement_Restore(shell->window, "main.rect", resize ? 1 : 0)) Window_Center(shell->window);
}

bool AppShell_SavePlacement(AppShell* shell)
{
    return shell->window && shell->temp_folder[0] && Placement_Save(shell->window, "main.rect");
}

void AppShell_DestroyWindow(AppShell* shell)
{
    if (!shell->window) return;
    Window_KillTimer(shell->window, APPSHELL_TIMER_DEFERRED);
    Window_Destroy(shell->window);
    shell->window = nullptr;
    shell->has_deferred = false;
}

bool AppShell_ReadConfig(AppShell* shell)
{
    if (!shell->config_path[0]) {
        SoundConfig_SetDefault(&shell->config);
        return false;
    }
    return SoundConfig_Read(&shell->config, shell->config_path);
}

bool AppShell_WriteConfig(AppShell* shell, const SoundConfig* config)
{
    shell->config = *config;
    return shell->config_path[0] && SoundConfig_Write(config, shell->config_path);
}

void AppShell_MarkSplash(AppShell* shell)
{
    shell->splash_tick = Clock_GetTicks();
}

void AppShell_ShowSplash(AppShell* shell)
{
    AppShell_MarkSplash(shell);
    if (!shell->window) return;
    Rect client = Window_GetClientRect(shell->window);
    Draw_Fill(WHOLE_BACK_BUFFER, 0);
    Surface_Release(SPLASH_SLOT);
    if (!Surface_CreateBlank(SPLASH_WIDTH, SPLASH_HEIGHT, SPLASH_SLOT, 0)) return;
    uint32_t edge = static_cast<uint32_t>(Draw_PixelFromColor(SPLASH_EDGE_COLOR));
    uint32_t face = static_cast<uint32_t>(Draw_PixelFromColor(SPLASH_FACE_COLOR));
    for (const Rect& r : kSplashLogo) {
        Draw_FillSlot({r.left - 2, r.top, r.right + 2, r.bottom}, edge, SPLASH_SLOT);
        Draw_FillSlot(r, face, SPLASH_SLOT);
    }
    int width = client.right - client.left, height = client.bottom - client.top;
    Draw_Sprite(width / 2 - SPLASH_WIDTH / 2, height / 2 - SPLASH_HEIGHT / 2, {0, 0, SPLASH_WIDTH, SPLASH_HEIGHT},
                SPLASH_SLOT);
    Surface_Flip(shell->window);
}

void AppShell_WaitSplash(AppShell* shell, uint32_t milliseconds)
{
    uint32_t waited = Clock_GetTicks() - shell->splash_tick;
    if (waited < milliseconds) Platform_ProcessEvents(static_cast<int>(milliseconds - waited));
}

static void ComposeTitle(AppShell* shell, bool marked)
{
    char title[PATH_SIZE + 320];
    const char* name = shell->title_name[0] ? shell->title_name : "-";
    if (shell->title_note[0]) {
        snprintf(title, sizeof(title), "%s [%s] (%s)%s", Language_GetTitle(), name, shell->title_note, marked ? "*" : "");
    } else {
        snprintf(title, sizeof(title), "%s [%s]%s", Language_GetTitle(), name, marked ? "*" : "");
    }
    Window_SetTitle(shell->window, title);
}

void AppShell_SetTitleFile(AppShell* shell, const char* path)
{
    if (!shell->window) return;
    const char* name = path ? path : "";
    if (const char* slash = strrchr(name, '/')) name = slash + 1;
    snprintf(shell->title_name, sizeof(shell->title_name), "%s", name);
    ComposeTitle(shell, false);
}

void AppShell_SetTitleNote(AppShell* shell, const char* note)
{
    snprintf(shell->title_note, sizeof(shell->title_note), "%s", note ? note : "");
    if (!shell->window) return;
    char caption[PATH_SIZE + 320];
    size_t length = Window_GetTitle(shell->window, caption, sizeof(caption));
    ComposeTitle(shell, length > 0 && length < sizeof(caption) && caption[length - 1] == '*');
}

void AppShell_SetTitleMark(AppShell* shell, bool modified)
{
    if (!shell->window) return;
    char caption[PATH_SIZE + 320];
    size_t length = Window_GetTitle(shell->window, caption, sizeof(caption));
    if (length == 0 || length >= sizeof(caption)) return;
    const bool marked = caption[length - 1] == '*';
    if (modified == marked) return;
    if (modified) {
        Window_SetTitle(shell->window, (std::string(caption) + "*").c_str());
    } else {
        caption[length - 1] = '\0';
        Window_SetTitle(shell->window, caption);
    }
}

static bool MustWait(const AppShell* shell)
{
    return shell->hold > 0 || Platform_IsModal();
}

// A path arrived: it goes now, or (`always_wait`, or while something holds it back) waits for the
// timer.
static bool Arrive(AppShell* shell, char* path, bool always_wait = false)
{
    if (!always_wait && !MustWait(shell)) return true;
    memcpy(shell->deferred, path, PATH_SIZE);
    shell->has_deferred = true;
    if (shell->window) Window_SetTimer(shell->window, APPSHELL_TIMER_DEFERRED, APPSHELL_DEFER_POLL_MS);
    path[0] = '\0';
    return false;
}

bool AppShell_OnHandOver(AppShell* shell, char* path)
{
    path[0] = '\0';
    if (!shell->temp_folder[0] || !RelatedFile_Read(path) || !path[0]) return false;
    // The later start waits for this message to return: it returns as soon as the path is read,
    // and the file opens from the timer, so a question or an error box about it never keeps
    // the later start waiting.
    return Arrive(shell, path, true);
}

bool AppShell_OnDrop(AppShell* shell, const DroppedFiles* drop, char* path)
{
    memset(path, 0, PATH_SIZE);
    // A path cut to fit would name another file.
    if (!drop || DroppedFiles_Count(drop) == 0 || DroppedFiles_Get(drop, 0, path, PATH_SIZE) >= PATH_SIZE) {
        path[0] = '\0';
        return false;
    }
    return path[0] && Arrive(shell, path);
}

bool AppShell_OnTimer(AppShell* shell, uintptr_t timer, char* path)
{
    if (timer != APPSHELL_TIMER_DEFERRED) return false;
    if (!shell->has_deferred) {
        if (shell->window) Window_KillTimer(shell->window, APPSHELL_TIMER_DEFERRED);
        return false;
    }
    if (MustWait(shell)) return false;
    if (shell->window) Window_KillTimer(shell->window, APPSHELL_TIMER_DEFERRED);
    memcpy(path, shell->deferred, PATH_SIZE);
    shell->has_deferred = false;
    return true;
}

void AppShell_Hold(AppShell* shell, bool hold)
{
    if (hold) {
        shell->hold++;
    } else if (shell->hold > 0) {
        shell->hold--;
    }
}

static void RefuseLongPath(Window* window) { Message_Show(window, PATH_TOO_LONG_MESSAGE, "error"); }

bool AppShell_OnPathMessage(AppShell* shell, Window* window, unsigned message, uintptr_t wparam, AppShellOpenFn open)
{
    char path[PATH_SIZE];
    if (message == MSG_USER) {
        if (AppShell_HandOverTooLong(shell)) {
            RefuseLongPath(window);
            return true;
        }
        if (!AppShell_OnHandOver(shell, path)) return false;
    } else if (message == MSG_DROPFILES) {
        const auto* drop = reinterpret_cast<const DroppedFiles*>(wparam);
        if (drop && DroppedFiles_Count(drop) > 0 && DroppedFiles_Get(drop, 0, nullptr, 0) >= PATH_SIZE) {
            RefuseLongPath(window);
            return true;
        }
        if (!AppShell_OnDrop(shell, drop, path)) return false;
    } else if (message != MSG_TIMER || !AppShell_OnTimer(shell, wparam, path)) {
        return false;
    }
    open(window, path);
    return true;
}

const char* AppShell_CommandPath(AppShell* shell, Window* window)
{
    if (shell->command_too_long) {
        RefuseLongPath(window);
        return nullptr;
    }
    return shell->command_path[0] ? shell->command_path : nullptr;
}

void AppShell_Release(AppShell* shell)
{
    AppShell_DestroyWindow(shell);
    if (shell->menu) Menu_Destroy(shell->menu);
    shell->menu = nullptr;
    if (shell->log_open) Log_Close();
    shell->log_open = false;
    Instance_Release(&shell->guard);
    shell->has_deferred = false;
    shell->hold = 0;
}
