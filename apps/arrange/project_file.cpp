// Loading and saving the project and its tune, and the editor reset after a load.
#include "apps/arrange/project_file.h"

#include <cstdio>
#include <cstring>

#include "apps/arrange/dialogs_build.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/history.h"
#include "apps/arrange/midi_input.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/playhead.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/project.h"
#include "apps/arrange/project_guard.h"
#include "apps/arrange/rulers.h"
#include "engine/audio/audio_out.h"
#include "engine/files/song_file.h"
#include "engine/io/read_file.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/app_shell.h"
#include "framework/file_dialog.h"
#include "framework/language.h"
#include "framework/paths.h"
#include "framework/save_target.h"
#include "platform/dialog.h"
#include "platform/message_box.h"

static const char kProjectFilter[] = "dvarp {*.dvarp}\0*.dvarp*\0All files {*.*}\0*.*\0";
static const char kTuneFilter[] = "dvtune {*.dvtune}\0*.dvtune*\0All files {*.*}\0*.*\0";
static const char kWaveFilter[] = "wav {*.wav}\0*.wav*\0All files {*.*}\0*.*\0";

// Said for a project whose measure lines could not be drawn or played.
static const char* const kBadTiming = "beats per measure and clocks per beat must be above 0";

static const char* SongName()
{
    const char* name = Song_GetName();
    return name ? name : "";
}

static void StartFolder(char* folder, const char* record)
{
    Project_StartFolder(folder, record, "my_project");
}

bool ProjectFile_ConfirmSave(Window* window)
{
    if (!Project_IsModified()) return true;
    int answer = MessageBox_Show(window, Language_Pick("may i save?", "変更を上書きしますか？"), Language_GetTitle(),
                                 MESSAGEBOX_YESNOCANCEL);
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    PlayerPanel_StopPlay();
    return ProjectFile_Save(window);
}

int32_t ProjectFile_PrepareUnits(Window* window, const char* message, bool once)
{
    int32_t channels = 0, rate = 0, bits = 0;
    if (!AudioOut_GetFormat(&channels, &rate, &bits, nullptr)) return 0;
    int32_t failed = 0;
    for (int32_t i = 0; i < Units_Count(); i++) {
        if (Unit_PrepareTones(i, channels, rate, bits)) continue;
        if (message && (!once || failed == 0)) Message_Show(window, message, "error");
        failed++;
    }
    return failed;
}

void ProjectFile_ResetEditor()
{
    MidiInput_Reset();
    View_ResetScroll();
    Playhead_Reset();
    Editing_SelectUnit(0, true);
    History_Clear();
    Project_SetModified(false);
    ProjectName_Render();
    Markers_Clear();
    PlayerPanel_SetMute(true);
    PlayTune_SetMuteUnplayed(true);
    Selection_Set(0, 0);
    UnitNames_Render(UNIT_NAMES_ALL);
    View_ApplyZoom();
}

// Reads the song at `path` and prepares it for the sound output. On failure the reason is shown
// and the editor holds an empty song without a path.
static bool ReadSong(Window* window, const char* path)
{
    PlayerPanel_StopPlay();
    // A preview reads its unit's tones, which reading the file frees.
    Preview_StopAll();

    bool loaded = SongFile_Read(path, nullptr, true);
    const char* error = loaded ? nullptr : SongFile_LastError();
    // Measure lines step by beats and clocks: a song without them cannot be shown or played.
    if (loaded && (Master_GetBeatNum() <= 0 || Master_GetBeatClock() <= 0)) {
        Song_Reset();
        loaded = false;
        error = kBadTiming;
    }
    if (!loaded) {
        // The reader's code, and under it why in a user's words (a song read whole has none).
        Message_ShowReason(window, error, error == kBadTiming ? nullptr : ReadFile_Reason(), "error");
        Project_SetPath(nullptr);
        ProjectFile_ResetEditor();
        return false;
    }
    int32_t channels = 0, rate = 0, bits = 0;
    // Without a sound output there is no format to prepare for; Config prepares once it runs.
    if (AudioOut_GetFormat(&channels, &rate, &bits, nullptr)) {
        if (!Delays_PrepareAll(channels, rate, bits)) Message_Show(window, "ready delay tone", "error");
        ProjectFile_PrepareUnits(window, "ready unit tone", false);
    }
    return true;
}

bool ProjectFile_Load(Window* window, const char* path)
{
    if (!path) return false;
    if (strlen(path) >= PATH_SIZE) {
        Message_Show(window, PATH_TOO_LONG_MESSAGE, "error");
        return false;
    }
    // The build thread is still copying or reading the song (a hand-over can arrive meanwhile).
    if (Build_IsRunning()) {
        Message_Show(window, "Building Now..", Language_GetTitle());
        return false;
    }
    if (!ProjectFile_ConfirmSave(window)) return false;
    if (!ReadSong(window, path)) return false;
    Project_SetPath(path);
    LastFolder_Write(path, "project.path");
    ProjectFile_ResetEditor();
    ProjectGuard_Discard();
    ProjectGuard_Opened(path);
    return true;
}

bool ProjectFile_Recover(Window* window, const char* autosave_path, const char* original_path)
{
    if (!ReadSong(window, autosave_path)) return false;
    Project_SetPath(original_path);
    ProjectFile_ResetEditor();
    Project_SetModified(true);
    return true;
}

bool ProjectFile_LoadWithDialog(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    char folder[PATH_SIZE];
    StartFolder(folder, "project.path");
    char path[PATH_SIZE] = "";
    if (!FileDialog_Open(window, path, folder, Language_Pick("Load Project File..", "プロジェクトの読み込み"), "dvarp",
                         kProjectFilter)) {
        return false;
    }
    return ProjectFile_Load(window, path);
}

// Writes the project or the tune through a temporary file, so a failure leaves any file at `path`
// as it was; the failed step is said with the system's reason under it.
static bool WriteSong(Window* window, const char* path, bool as_tune)
{
    if (SaveTarget_Refuse(window, path, "open file")) return false;
    if (SongFile_Save(path, as_tune)) return true;
    Message_ShowReason(window, SongFile_LastError(), strerror(SongFile_LastSystemError()), "error");
    return false;
}

static bool WriteProject(Window* window, const char* path) { return WriteSong(window, path, false); }

bool ProjectFile_SaveAs(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    char path[PATH_SIZE] = "";
    if (Project_GetPath()[0]) {
        snprintf(path, sizeof(path), "%s", Project_GetPath());
    } else {
        char folder[PATH_SIZE];
        StartFolder(folder, "project.path");
        if (!Path_Format(path, "%s/%s", folder, SongName())) Path_Format(path, "%s/", folder);
    }
    if (!FileDialog_Save(window, path, Language_Pick("Save Project File..", "プロジェクトを保存"), "dvarp", kProjectFilter)) {
        return false;
    }
    if (!WriteProject(window, path)) return false;
    Project_SetPath(path);
    LastFolder_Write(path, "project.path");
    Project_SetModified(false);
    ProjectGuard_Discard(true);
    ProjectGuard_Opened(path);
    return true;
}

bool ProjectFile_Save(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    if (!Project_GetPath()[0]) return ProjectFile_SaveAs(window);
    if (!WriteProject(window, Project_GetPath())) return false;
    LastFolder_Write(Project_GetPath(), "project.path");
    Project_SetModified(false);
    ProjectGuard_Discard(true);
    ProjectGuard_Opened(Project_GetPath());
    return true;
}

bool ProjectFile_Initialize(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    if (!Message_Confirm(window, Language_Pick("Initialize project", "プロジェクトを初期化します"))) return false;
    Preview_StopAll();
    Song_Reset();
    ProjectFile_ResetEditor();
    Project_SetPath(nullptr);
    ProjectName_Render();
    View_ApplyZoom();
    ProjectGuard_Discard();
    return true;
}

bool ProjectFile_OutputTune(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    char folder[PATH_SIZE];
    StartFolder(folder, "tune.path");
    char path[PATH_SIZE] = "";
    if (!Path_Format(path, "%s/%s", folder, SongName())) Path_Format(path, "%s/", folder);
    if (!FileDialog_Save(window, path, Language_Pick("Output Tune File..", "曲ファイルを出力"), "dvtune", kTuneFilter)) {
        return false;
    }
    if (!WriteSong(window, path, true)) return false;
    LastFolder_Write(path, "tune.path");
    return true;
}

bool ProjectFile_BuildWave(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    SampleRequest request;
    Project_FillRequest(&request);
    char path[PATH_SIZE] = "";
    snprintf(path, sizeof(path), "%s", request.output_path.c_str());
    if (!FileDialog_Save(window, path, "Build WAVE..", "wav", kWaveFilter)) return false;
    if (SaveTarget_Refuse(window, path, "build")) return false;
    request.output_path = path;
    LastFolder_Write(path, "build.path");
    // While the sound output runs the units' tones are kept at its format: a build at that format
    // takes them instead of making its own.
    int32_t channels = 0, rate = 0, bits = 0;
    request.song_tones = AudioOut_GetFormat(&channels, &rate, &bits, nullptr) && channels == request.channels &&
                         rate == request.samples_per_second && bits == request.bits_per_sample;
    // Nothing may be edited while the build reads the song.
    const int show_state = Window_GetShowState(window);
    Window_Show(window, SHOW_HIDE);
    BuildDialog_Run(window, &request);
    Window_Show(window, show_state);
    return true;
}
