// The project's file and modified mark, kept here and shown in the window's title.
#include "apps/arrange/project.h"

#include <cstdio>

#include "apps/arrange/session.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "framework/app_shell.h"
#include "framework/paths.h"

static char g_path[PATH_SIZE];  // empty until loaded or saved
static bool g_modified;         // shown as a trailing "*" in the title
static void (*g_edit_listener)() = nullptr;

static const char* SongName()
{
    const char* name = Song_GetName();
    return name ? name : "";
}

// Leaves the window's title and the edit listener as they are.
void Project_Reset()
{
    g_path[0] = '\0';
    g_modified = false;
}

const char* Project_GetPath() { return g_path; }
bool Project_IsModified() { return g_modified; }

void Project_SetPath(const char* path)
{
    // The pointer from Project_GetPath may be passed back in to refresh the title; the test avoids
    // snprintf copying the buffer onto itself. Null empties the path, and a path too long for the
    // buffer is cut.
    if (path != g_path) snprintf(g_path, sizeof(g_path), "%s", path ? path : "");
    AppShell_SetTitleFile(Session_GetShell(), g_path[0] ? g_path : nullptr);
}

void Project_SetModified(bool modified)
{
    g_modified = modified;
    AppShell_SetTitleMark(Session_GetShell(), modified);
    // The listener runs on every call with true, even when the song was already marked, so it
    // hears of each reported edit and not just the first.
    if (modified && g_edit_listener) g_edit_listener();
}

void Project_SetEditListener(void (*listener)()) { g_edit_listener = listener; }

void Project_StartFolder(char* folder, const char* record, const char* subfolder)
{
    // A folder read from the record wins; the starter folder is only the fallback.
    if (LastFolder_Read(folder, record)) return;
    Folder_GetStarter(folder, Session_GetModuleFolder(), subfolder);
}

void Project_FillRequest(SampleRequest* request)
{
    *request = SampleRequest{};
    char folder[PATH_SIZE] = "";
    // The folder is tried in order: the one recorded in "build.path", the music folder, then the
    // session's temporary folder if the music folder does not exist.
    if (!LastFolder_Read(folder, "build.path")) {
        Folder_GetMusic(folder);
        if (!Folder_Exists(folder)) snprintf(folder, sizeof(folder), "%s", Session_GetTempFolder());
    }
    char name[PATH_SIZE];
    snprintf(name, sizeof(name), "%s", SongName());
    // Only the song's name is sanitised, before it is joined, so the folder's own separators stay
    // intact.
    FileName_Sanitize(name);
    char path[PATH_SIZE] = "";
    // If the path cannot be formed, output_path keeps the default set by SampleRequest{}.
    if (Path_Format(path, "%s/%s.wav", folder, name)) request->output_path = path;
    const SoundConfig& c = Session_GetShell()->config;
    request->tempo = Master_GetBeatTempo();
    request->samples_per_second = c.build_rate;
    request->bits_per_sample = c.build_bits;
    request->channels = c.build_channels;
    request->start_meas = 0;
    request->start_sample = 0;
    request->end_meas = Master_GetPlayMeas();
    request->repeat_meas = Master_GetRepeatMeas();
    request->beat_num = Master_GetBeatNum();
    request->beat_clock = Master_GetBeatClock();
    request->fade_in = 0;
}
