// Autosave and recent projects in the composer.
#include "apps/arrange/project_guard.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "apps/arrange/project.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/session.h"
#include "engine/files/song_file.h"
#include "engine/sampler/play_tune.h"
#include "framework/autosave.h"
#include "framework/language.h"
#include "framework/recent_files.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/menu.h"

static Autosave g_autosave;
static RecentFiles g_recent;
// The project came back from an autosave and has not been saved since: its autosave is the only
// copy of that work.
static bool g_recovered = false;
// The file the recovered work belongs to, empty for a song never saved. It is not cleared when
// g_recovered drops, so it has meaning only while that flag is set.
static char g_recovered_path[PATH_SIZE];

// Rewrites the texts and states of the whole group from g_recent, so it has to run after each
// change to the list.
static void UpdateRecentMenu()
{
    Menu* menu = Session_GetMenu();
    if (!menu) return;
    for (int i = 0; i < RECENT_FILES_MAX; i++) {
        const unsigned command = CMD_RECENT_FIRST + static_cast<unsigned>(i);
        // An empty list still shows its first item, greyed, so the submenu is not a blank box.
        const bool listed = i < g_recent.count;
        Menu_ShowCommand(menu, command, listed || i == 0);
        Menu_EnableCommand(menu, command, listed);
        char text[PATH_SIZE + 16];
        if (listed) snprintf(text, sizeof(text), "%d  %s", i + 1, g_recent.paths[i]);
        else snprintf(text, sizeof(text), "%s", Language_IsJapanese() ? "（なし）" : "(none)");
        Menu_SetCommandText(menu, command, text);
    }
}

void ProjectGuard_Open(Window* window)
{
    Autosave_Open(&g_autosave, Session_GetTempFolder(), "dvarp");
    if (window) Window_SetTimer(window, AUTOSAVE_TIMER, AUTOSAVE_POLL_MS);
    RecentFiles_Load(&g_recent, Session_GetTempFolder(), "recent.txt");
    UpdateRecentMenu();
}

void ProjectGuard_Close()
{
    Autosave_Close(&g_autosave);
}

struct Recovery {
    Window* window;
    ProjectGuardRecover read;
};

// The lambda captures nothing: the window and `read` reach it through the context pointer to a
// local, which is valid only until this function returns. The original path is kept only once the
// read has succeeded.
bool ProjectGuard_OfferRecovery(Window* window, ProjectGuardRecover read)
{
    auto recover = [](const char* autosave_path, const char* original_path, void* context) {
        const Recovery* recovery = static_cast<const Recovery*>(context);
        if (!recovery->read(recovery->window, autosave_path, original_path)) return false;
        snprintf(g_recovered_path, sizeof(g_recovered_path), "%s", original_path);
        return true;
    };
    Recovery recovery{window, read};
    g_recovered = Autosave_Offer(&g_autosave, window, Language_GetTitle(), "an untitled song", recover, &recovery);
    return g_recovered;
}

// Compares the files themselves, not their spelling, so a relative and an absolute path to one
// file match. An untitled recovery has no file to match, and a failed lookup counts as a different
// file.
bool ProjectGuard_IsRecoveredFile(const char* path)
{
    if (!g_recovered || !path || !path[0] || !g_recovered_path[0]) return false;
    std::error_code error;
    return std::filesystem::equivalent(path, g_recovered_path, error) && !error;
}

void ProjectGuard_OnTimer()
{
    const uint32_t now = Clock_GetTicks();
    const bool busy = PlayTune_IsPlaying() || Platform_IsModal();
    if (!Autosave_IsDue(&g_autosave, now, Project_IsModified(), busy)) return;
    // Written to the autosave's own path. The project's path and modified flag are left alone
    // here, so the save prompt still appears later.
    const bool ok = SongFile_Save(g_autosave.path, false);
    if (Autosave_Written(&g_autosave, Project_GetPath(), ok, now, ok ? 0 : SongFile_LastSystemError())) {
        AppShell_SetTitleNote(Session_GetShell(), g_autosave.note);
    }
}

// Has to run before ProjectGuard_Opened, as loading and saving do: that call clears g_recovered,
// and recovered work would then be removed here instead of kept aside. The autosave is also
// removed when keeping it aside fails.
void ProjectGuard_Discard(bool saved)
{
    // Recovered work never saved since is kept aside rather than lost to a quick "No".
    if (saved || !g_recovered || !Autosave_KeepAside(&g_autosave)) Autosave_Remove(&g_autosave);
    g_recovered = false;
    AppShell_SetTitleNote(Session_GetShell(), g_autosave.note);
}

void ProjectGuard_Opened(const char* path)
{
    g_recovered = false;
    RecentFiles_Add(&g_recent, path);
    UpdateRecentMenu();
}

bool ProjectGuard_TakeRecent(Window* window, int index, char* path)
{
    if (index < 0 || index >= g_recent.count) return false;
    // `path` is filled before the checks below, so it holds the missing file's name even when the
    // result is false. The removal and the message both work from this copy, not from the list
    // entry.
    memcpy(path, g_recent.paths[index], PATH_SIZE);
    std::error_code error;
    // The overload with an error code does not throw; a folder or a path that cannot be reached
    // counts as gone too.
    if (!std::filesystem::is_regular_file(path, error)) {
        char text[PATH_SIZE + 64];
        snprintf(text, sizeof(text), "%s\n%s", Language_IsJapanese() ? "ファイルがありません" : "file not found", path);
        RecentFiles_Remove(&g_recent, path);
        UpdateRecentMenu();
        Message_Show(window, text, "error");
        return false;
    }
    return true;
}
