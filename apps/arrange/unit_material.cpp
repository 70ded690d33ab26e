/*
 * Carries out the material commands: each checks that it may run, asks the user, does the work and
 * then brings the display and the remembered folder up to date where needed. Adding and replacing
 * share the browser step, the loading error report and the tone preparation, which must come after
 * the load. Replacing and removing stop the previews before they touch a unit's material. Export
 * only reads the unit, picking a writer by material kind. The menu entry point maps an item to one
 * of these commands and resets the input afterwards.
 */
#include "apps/arrange/unit_material.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "apps/arrange/editing.h"
#include "apps/arrange/history.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/project.h"
#include "apps/arrange/unit_list.h"
#include "apps/arrange/unit_menu.h"
#include "engine/audio/audio_out.h"
#include "engine/base/safe_save.h"
#include "engine/io/read_file.h"
#include "engine/materials/wav.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/unit.h"
#include "framework/dialogs_browser.h"
#include "framework/file_dialog.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/paths.h"
#include "framework/save_target.h"

// Loading and exporting share this record, so an export also moves the folder where the browser
// next starts.
constexpr const char* MATERIAL_RECORD = "material.path";
constexpr const char* MATERIAL_FOLDER = "my_material";
// The browser's requests: adding lists every kind (bit 0x80 is the add's own mark, which the
// browser ignores); replacing lists the three kinds.
constexpr int32_t ADD_FLAGS = 135;
constexpr int32_t REPLACE_FLAGS = BROWSER_LIST_WAV | BROWSER_LIST_DVVOICE | BROWSER_LIST_DVNOISE;

static const char* Text(const char* english, const char* japanese)
{
    return Language_IsJapanese() ? japanese : english;
}

// The dot is looked for after the last slash, so a dot in a folder's name does not count, and only
// the last one ends the name: "a.b/kick.01.wav" gives "kick.01". Only '/' separates folders here.
void UnitMaterial_NameFromPath(UnitRecord* unit, const char* path)
{
    const char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    const char* dot = strrchr(base, '.');
    Unit_SetName(unit, base, dot ? static_cast<size_t>(dot - base) : strlen(base));
}

// Runs the browser with `flags` in the material folder; true with `request` holding the file.
static bool ChooseMaterial(Window* window, int32_t flags, BrowserRequest* request)
{
    // The flags go in as the kinds to list; after the run the callers test the same field for
    // BROWSER_RENAME.
    request->flags = flags;
    Project_StartFolder(request->path, MATERIAL_RECORD, MATERIAL_FOLDER);
    return BrowserDialog_Run(window, request) != 0;
}

// Tones for the sound output's format; without a running output there is none to prepare for,
// and starting the output prepares every unit.
static void PrepareTones(Window* window, int index)
{
    int32_t channels = 0, rate = 0, bits = 0;
    if (!AudioOut_GetFormat(&channels, &rate, &bits, nullptr)) return;
    // A failure here is only reported: the callers carry on and the unit keeps its new material.
    if (!Unit_PrepareTones(index, channels, rate, bits)) Message_Show(window, "ready unit tone", "error");
}

// The path alone decides which loader runs; a path of no known kind fails without a loader being
// called.
static bool AddFromFile(const char* path)
{
    switch (Unit_MaterialKindOfPath(path)) {
    case MATERIAL_PCM: return Unit_AddPcm(path);
    case MATERIAL_VOICE: return Unit_AddVoice(path, nullptr);
    case MATERIAL_NOISE: return Unit_AddNoise(path, nullptr);
    default: return false;
    }
}

bool UnitMaterial_Add(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    if (Units_Count() >= Units_GetMax()) {
        Message_Show(window, "full unit", "error");
        return false;
    }
    BrowserRequest request{};
    if (!ChooseMaterial(window, ADD_FLAGS, &request)) return false;
    // Clears what an earlier read left behind, so that the message below cannot show an old
    // reason.
    ReadFile_ClearReason();
    if (!AddFromFile(request.path)) {
        Message_ShowReason(window, "add unit", ReadFile_Reason(), "error");
        return false;
    }
    // A successful add puts the new unit at the end of the table.
    const int index = Units_Count() - 1;
    UnitRecord* unit = Unit_Get(index);
    if (request.flags & BROWSER_RENAME) {
        UnitMaterial_NameFromPath(unit, request.path);
    } else {
        // Uses the identity and not the index, which changes when units are reordered: identity 7
        // gives "unit_07".
        snprintf(unit->name, sizeof unit->name, "unit_%02d", unit->id);
    }
    PrepareTones(window, index);
    LastFolder_Write(request.path, MATERIAL_RECORD);
    Units_SetSelected(0);
    Editing_SelectUnit(index, true);
    UnitList_CentreOnCurrent();
    UnitNames_Render(index);
    Project_SetModified(true);
    return true;
}

bool UnitMaterial_Replace(Window* window, int index)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    UnitRecord* unit = Unit_Get(index);
    if (!unit) {
        Message_Show(window, "no unit", "error");
        return false;
    }
    BrowserRequest request{};
    if (!ChooseMaterial(window, REPLACE_FLAGS, &request)) return true;
    // The tones about to be freed may be sounding in a preview.
    Preview_StopAll();
    // A reference into the unit, not a copy: loading overwrites what it refers to, so the beat-fit
    // flag and the key are taken out first.
    const VoiceMaterial& old = unit->material;
    const bool beat_fit = unit->material_kind == MATERIAL_PCM && old.voice_count > 0 &&
                          (old.voices[0].play_flags & PLAY_BEAT_FIT);
    const int32_t basic_key = old.basic_key;
    // The file is read aside: on failure the unit keeps its material, its events and the history.
    ReadFile_ClearReason();
    if (!Unit_LoadMaterial(unit, request.path, nullptr)) {
        Message_ShowReason(window, "reload voice", ReadFile_Reason(), "error");
        return true;
    }
    // From here material_kind and the voices are those of the new file, while `beat_fit` and
    // `basic_key` still describe the old one.
    VoiceMaterial& m = unit->material;
    // The unit's key stays; a PCM or noise voice plays at it, as after saving and loading again.
    m.basic_key = basic_key;
    // A voice material keeps the keys its own voices were loaded with; only the unit's key is put
    // back for it.
    if (unit->material_kind != MATERIAL_VOICE) m.voices[0].basic_key = basic_key;
    // Needs PCM before and after: going from PCM to noise drops the flag.
    if (unit->material_kind == MATERIAL_PCM && beat_fit) m.voices[0].play_flags |= PLAY_BEAT_FIT;
    unit->in_use = 1;
    // A muted unit becomes audible again. No audio lock is taken here; the check at the top has
    // refused the command during playback.
    unit->played = 1;
    if (request.flags & BROWSER_RENAME) UnitMaterial_NameFromPath(unit, request.path);
    UnitNames_Render(index);
    PrepareTones(window, index);
    LastFolder_Write(request.path, MATERIAL_RECORD);
    // The project holds the material: it has changed.
    Project_SetModified(true);
    return true;
}

bool UnitMaterial_Remove(Window* window, int index)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    const UnitRecord* unit = Unit_Get(index);
    if (!unit) {
        Message_Show(window, "no unit", "error");
        return false;
    }
    char question[UNIT_NAME_SIZE + 64];
    snprintf(question, sizeof question, Text("Remove : '%s'", "ユニット '%s'を削除します"), unit->name);
    if (!Message_Confirm(window, question)) return false;
    // Previews stop before the removal, since one of them may be sounding the tones of this very
    // unit.
    Preview_StopAll();
    Unit_Remove(index);
    History_OnUnitRemoved();
    // The former current index may now name another unit or none, so the choice goes back to the
    // first.
    Editing_SelectUnit(0, true);
    UnitList_CentreOnCurrent();
    Project_SetModified(true);
    return true;
}

// What the save dialog offers for each material kind.
struct ExportKind {
    const char* title_english;
    const char* title_japanese;
    // Without the dot: it is used both in the proposed path and by the save dialog.
    const char* extension;
    // A label and a pattern, each ended by a zero byte; the literal's own terminator adds the
    // second zero that closes the list.
    const char* filter;
};

// The rows stand in the order PCM, voice, noise and are indexed by the distance from MATERIAL_PCM,
// so the table and the constants must change together. Any other kind gives null.
static const ExportKind* ExportKindOf(int32_t material_kind)
{
    static const ExportKind kinds[] = {
        {"Export Wave File..", "WAVEファイルを書き出す", "wav", "wav {*.wav}\0*.wav*\0"},
        {"Export dvvoice File..", "ボイスファイルを書き出す", "dvvoice", "dvvoice {*.dvvoice}\0*.dvvoice*\0"},
        {"Export dvnoise File..", "ノイズファイルを書き出す", "dvnoise", "dvnoise {*.dvnoise}\0*.dvnoise*\0"},
    };
    if (material_kind < MATERIAL_PCM || material_kind > MATERIAL_NOISE) return nullptr;
    return &kinds[material_kind - MATERIAL_PCM];
}

// The callback SafeSave_Write runs on a temporary path; `context` is the unit, which is only read.
static bool WriteVoiceOrNoise(const char* temp_path, void* context)
{
    const UnitRecord* unit = static_cast<const UnitRecord*>(context);
    FILE* file = fopen(temp_path, "wb");
    if (!file) return false;
    bool ok = unit->material_kind == MATERIAL_VOICE ? VoiceMaterial_Write(file, &unit->material, nullptr)
                                                    : Noise_Write(file, nullptr, &unit->material.voices[0].noise);
    // Buffered data may reach the disk only at the close, so a full disk can show up here first;
    // ignoring it would report a cut file as written.
    if (fclose(file) != 0) ok = false;
    return ok;
}

static bool WriteMaterial(const UnitRecord* unit, const char* path)
{
    // PCM and noise are written from voices[0], which must exist.
    if (unit->material.voice_count <= 0) return false;
    if (unit->material_kind == MATERIAL_PCM) return Pcm_WriteWav(path, &unit->material.voices[0].pcm, "dorvak export");
    return SafeSave_Write(path, WriteVoiceOrNoise, const_cast<UnitRecord*>(unit));
}

bool UnitMaterial_Export(Window* window, int index)
{
    const UnitRecord* unit = Unit_Get(index);
    if (!unit) {
        Message_Show(window, "no unit", "error");
        return false;
    }
    const ExportKind* kind = ExportKindOf(unit->material_kind);
    if (!kind) {
        Message_Show(window, "export", "error");
        return false;
    }
    char folder[PATH_SIZE];
    Project_StartFolder(folder, MATERIAL_RECORD, MATERIAL_FOLDER);
    char name[UNIT_NAME_SIZE];
    // Works on a copy because the clean-up edits the text in place and the unit's name must stay
    // as it is.
    snprintf(name, sizeof name, "%s", unit->name);
    FileName_Sanitize(name);
    char path[PATH_SIZE] = "";
    // If the full proposal does not fit the path buffer, the dialog gets the folder alone.
    if (!Path_Format(path, "%s/%s.%s", folder, name, kind->extension)) Path_Format(path, "%s/", folder);
    if (!FileDialog_Save(window, path, Text(kind->title_english, kind->title_japanese), kind->extension,
                         kind->filter)) {
        return false;
    }
    if (SaveTarget_Refuse(window, path, "export")) return false;
    if (unit->material.voice_count <= 0) {
        Message_ShowReason(window, "export", "the unit has no material", "error");
        return false;
    }
    // Reset so that the reason shown belongs to this write; a failure that sets no errno is
    // reported as EIO.
    errno = 0;
    if (!WriteMaterial(unit, path)) {
        Message_ShowReason(window, "export", strerror(errno ? errno : EIO), "error");
        return false;
    }
    LastFolder_Write(path, MATERIAL_RECORD);
    return true;
}

void UnitMaterial_MenuCommand(Window* window, int item, int unit)
{
    switch (item) {
    case UNIT_MENU_CHANGE: UnitMaterial_Replace(window, unit); break;
    case UNIT_MENU_REMOVE: UnitMaterial_Remove(window, unit); break;
    case UNIT_MENU_EXPORT: UnitMaterial_Export(window, unit); break;
    // An unknown item ran no dialog, so it leaves without resetting the input.
    default: return;
    }
    // The button that chose the item was released inside the dialog: it must not stay held.
    Input_Reset();
}
