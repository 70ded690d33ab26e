// .dvvoice files and the editor form: a load is read into the spare unit, checked, and only then
// copied into unit 0's fixed storage; a save compacts a copy and replaces the file only when the
// whole copy was written.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/voice/voice_file.h"

#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_guard.h"
#include "apps/voice/voice_history.h"
#include "apps/voice/voice_shell.h"
#include "engine/base/safe_save.h"
#include "engine/io/data_stream.h"
#include "engine/io/read_file.h"
#include "framework/app_shell.h"
#include "framework/dialogs_browser.h"
#include "framework/file_dialog.h"
#include "framework/language.h"
#include "framework/paths.h"
#include "framework/save_target.h"

constexpr int32_t SPARE_UNIT = 1;

static char g_path[PATH_SIZE];  // the current file; "" for none

const char* VoiceFile_GetPath() { return g_path; }

void VoiceFile_SetPath(const char* path)
{
    snprintf(g_path, sizeof(g_path), "%s", path ? path : "");
    VoiceShell_SetTitleFile(g_path[0] ? g_path : nullptr);
    VoiceGuard_UpdateTitle();
}

// Whether voice `v` of a file fits the editor form.
static bool Editable(const Voice& v)
{
    if (v.wave_point_count < 0 || (v.wave_point_count > 0 && !v.wave_points)) return false;
    if (v.wave_type == WAVE_OVERTONE) {
        if (v.wave_point_count > VOICE_WAVE_SLOTS) return false;
        for (int32_t i = 0; i < v.wave_point_count; i++) {
            if (v.wave_points[i].x < 1 || v.wave_points[i].x > VOICE_WAVE_SLOTS) return false;
        }
    } else if (v.wave_type == WAVE_COORD) {
        // The coordinate editor stands on a first point: a wave without points is not editable.
        if (v.wave_point_count < 1 || v.wave_point_count > VOICE_COORD_POINTS_MAX) return false;
        for (int32_t i = 0; i < v.wave_point_count; i++) {
            if (v.wave_points[i].x < 0 || v.wave_points[i].x >= v.wave_resolution) return false;
        }
    } else {
        return false;
    }
    return v.env_rate == 100 && v.env_attack_count >= 0 && v.env_attack_count <= VOICE_ATTACK_SLOTS &&
           v.env_sustain_count == 0 && v.env_release_count == 1 && v.env_points;
}

// Copies an editable file voice into editor voice `index`, which holds its defaults.
static void CopyIntoEditor(const Voice& from, Voice* to, int32_t index)
{
    if (from.wave_type == WAVE_OVERTONE) {
        VoiceEdit_SetOvertoneDefault(to, index);
        for (int32_t i = 0; i < from.wave_point_count; i++) {
            to->wave_points[from.wave_points[i].x - 1].y = from.wave_points[i].y;
        }
    } else {
        for (int32_t i = 0; i < VOICE_WAVE_SLOTS; i++) to->wave_points[i] = {0, 0};
        for (int32_t i = 0; i < from.wave_point_count; i++) to->wave_points[i] = from.wave_points[i];
        to->wave_point_count = from.wave_point_count;
        to->wave_resolution = from.wave_resolution;
    }
    to->tuning = from.tuning;
    to->play_flags = from.play_flags;
    to->content_flags = from.content_flags;
    to->basic_key = from.basic_key;
    to->pan = from.pan;
    to->wave_type = from.wave_type;
    to->volume = from.volume;
    to->env_rate = from.env_rate;
    for (int32_t i = 0; i < from.env_attack_count; i++) to->env_points[i] = from.env_points[i];
    to->env_points[VOICE_RELEASE_SLOT] = from.env_points[from.env_attack_count];
}

// Why the last load failed, in a user's words.
static const char* g_load_reason = nullptr;

bool VoiceFile_Load(const char* path)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit || !path || Unit_Get(SPARE_UNIT) || !Unit_AddEmpty(MATERIAL_VOICE, 0)) return false;
    UnitRecord* spare = Unit_Get(SPARE_UNIT);
    spare->material.basic_key = VOICE_UNIT_KEY;
    spare->correct = 1.0f;
    DataStream stream;
    bool newer = false;
    ReadFile_ClearReason();
    g_load_reason = nullptr;
    bool ok = DataStream_Open(path, nullptr, &stream) && Unit_ReadMaterial(spare, MATERIAL_VOICE, &stream, &newer) &&
              !newer;
    DataStream_Close(&stream);
    if (!ok) g_load_reason = newer ? "it holds values only a newer version knows" : ReadFile_Reason();
    const VoiceMaterial& file = spare->material;
    ok = ok && file.voice_count <= 2;
    for (int32_t i = 0; ok && i < file.voice_count; i++) ok = Editable(file.voices[i]);
    if (!ok && !g_load_reason) g_load_reason = "a voice this editor cannot show (more than two, or another shape)";
    // Unit 0 changes only for a file that is taken whole.
    if (ok) {
        unit->material.basic_key = file.basic_key;
        unit->correct = spare->correct;
        for (int32_t v = 0; v < 2; v++) VoiceEdit_SetDefault(&unit->material.voices[v], v);
        for (int32_t i = 0; i < file.voice_count; i++) CopyIntoEditor(file.voices[i], &unit->material.voices[i], i);
        VoiceHistory_Reset();
    }
    Unit_Remove(SPARE_UNIT);
    return ok;
}

// The file form of the copy in the spare unit: harmonics present and attack points in use
// moved to the front.
static void Compact(Voice* voice)
{
    if (voice->wave_type == WAVE_OVERTONE) {
        int32_t kept = 0;
        for (int32_t i = 0; i < voice->wave_point_count; i++) {
            if (voice->wave_points[i].y != 0) voice->wave_points[kept++] = voice->wave_points[i];
        }
        voice->wave_point_count = kept;
    }
    int32_t k = 1;
    for (int32_t s = 1; s < VOICE_ATTACK_SLOTS; s++) {
        const Point32 p = voice->env_points[s];
        if (p.x != 0 || p.y != 0) voice->env_points[k++] = p;
    }
    voice->env_points[k] = voice->env_points[voice->env_attack_count + voice->env_sustain_count];
    voice->env_attack_count = k;
}

struct WriteRequest {
    const VoiceMaterial* material;
    int error;  // errno of a failed write
};

static bool WriteMaterial(const char* temp_path, void* context)
{
    auto* request = static_cast<WriteRequest*>(context);
    FILE* file = fopen(temp_path, "wb");
    if (!file) {
        request->error = errno;
        return false;
    }
    errno = 0;
    bool ok = VoiceMaterial_Write(file, request->material, nullptr);
    if (!ok) request->error = errno ? errno : EIO;
    if (fclose(file) != 0 && ok) {
        request->error = errno;
        ok = false;
    }
    return ok;
}

static int g_last_save_error = 0;

int VoiceFile_LastWriteError() { return g_last_save_error; }

bool VoiceFile_Write(const char* path)
{
    g_last_save_error = 0;
    if (!VoiceEdit_GetUnit() || !path || Unit_Get(SPARE_UNIT)) return false;
    if (!Unit_Duplicate(0)) {
        g_last_save_error = ENOMEM;
        return false;
    }
    UnitRecord* copy = Unit_Get(SPARE_UNIT);
    VoiceMaterial& m = copy->material;
    const int32_t count = m.voice_count;
    // A silent voice B is not written.
    if (count > 1 && m.voices[1].volume == 0) m.voice_count = 1;
    for (int32_t v = 0; v < m.voice_count; v++) Compact(&m.voices[v]);
    WriteRequest request{&m, 0};
    bool ok = SafeSave_Write(path, WriteMaterial, &request);
    if (!ok) {
        g_last_save_error = request.error;
        if (!g_last_save_error) {
            // The temporary file could not be made or renamed: the folder says why.
            std::string folder(path);
            size_t slash = folder.rfind('/');
            folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
            g_last_save_error = access(folder.c_str(), W_OK) != 0 ? errno : EIO;
        }
    }
    m.voice_count = count;
    Unit_Remove(SPARE_UNIT);
    return ok;
}


void VoiceFile_Open(Window* window, const char* path)
{
    if (!VoiceGuard_ConfirmSave(window)) return;
    if (VoiceFile_Load(path)) {
        LastFolder_Write(path, "dvvoice.path");
        VoiceGuard_MarkSaved();
        VoiceGuard_Discard();
        VoiceFile_SetPath(path);
    } else {
        // The voice being edited is as it was, and so are its file and title.
        Message_ShowReason(window, VoiceShell_Text("Inport *.dvvoice", "音源の読み込みに失敗しました"), g_load_reason, "error");
    }
    VoiceEdit_RefreshAll();
}

void VoiceFile_LoadWithDialog(Window* window)
{
    BrowserRequest request{};
    request.flags = BROWSER_LIST_DVVOICE;
    if (!LastFolder_Read(request.path, "dvvoice.path")) {
        Folder_GetStarter(request.path, VoiceShell_Get()->module_folder, "my_material");
    }
    if (!BrowserDialog_RunVoice(window, &request)) return;
    VoiceFile_Open(window, request.path);
}

bool VoiceFile_Save(Window* window, int save_as)
{
    static const char kFilter[] = "dvvoice {*.dvvoice}\0*.dvvoice*\0";
    char path[PATH_SIZE];
    if (save_as || !g_path[0]) {
        char folder[PATH_SIZE];
        if (!LastFolder_Read(folder, "dvvoice.path")) {
            snprintf(folder, sizeof(folder), "%s", VoiceShell_Get()->module_folder);
        }
        if (!Path_Format(path, "%s/%s", folder, "voice")) snprintf(path, sizeof(path), "voice");
        const char* title = VoiceShell_Text("Export *.dvvoice", "音源ファイルを出力");
        if (!FileDialog_Save(window, path, title, "dvvoice", kFilter)) return false;
    } else {
        memcpy(path, g_path, sizeof(path));
    }
    if (SaveTarget_Refuse(window, path, VoiceShell_Text("Export *.dvvoice", "音源の出力に失敗しました"))) return false;
    if (VoiceFile_Write(path)) {
        LastFolder_Write(path, "dvvoice.path");
        VoiceGuard_MarkSaved();
        VoiceGuard_Discard();
        VoiceFile_SetPath(path);
        return true;
    }
    // The old file is untouched; say why the new one could not be written.
    char text[512];
    snprintf(text, sizeof(text), "%s\n%s", VoiceShell_Text("Export *.dvvoice", "音源の出力に失敗しました"),
             strerror(g_last_save_error ? g_last_save_error : EIO));
    Message_Show(window, text, "error");
    return false;
}
