// Unsaved work in the voice editor. "Modified" compares the material with a picture of it taken
// when it was last loaded or saved, so an edit taken back by hand leaves no "*" and nothing asks.
#include "apps/voice/voice_guard.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_file.h"
#include "apps/voice/voice_shell.h"
#include "framework/app_shell.h"
#include "framework/autosave.h"
#include "framework/language.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"

static Autosave g_autosave;
static std::vector<int32_t> g_saved;  // the picture; empty while changes are unsaved regardless
static bool g_unsaved = false;

static int32_t FloatBits(float value)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Everything a save writes, in a flat list: the unit's key and correction, and each voice's
// fields with its counted wave points and all envelope slots.
static std::vector<int32_t> Picture()
{
    std::vector<int32_t> picture;
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit) return picture;
    picture.push_back(unit->material.basic_key);
    picture.push_back(FloatBits(unit->correct));
    for (int32_t v = 0; v < unit->material.voice_count; v++) {
        const Voice& voice = unit->material.voices[v];
        picture.insert(picture.end(), {voice.basic_key, voice.volume, voice.pan, FloatBits(voice.tuning),
                                       voice.play_flags, voice.content_flags, voice.wave_type, voice.wave_point_count,
                                       voice.wave_resolution, voice.env_rate, voice.env_attack_count,
                                       voice.env_sustain_count, voice.env_release_count});
        for (int32_t i = 0; voice.wave_points && i < voice.wave_point_count && i < VOICE_WAVE_SLOTS; i++) {
            picture.push_back(voice.wave_points[i].x);
            picture.push_back(voice.wave_points[i].y);
        }
        for (int32_t i = 0; voice.env_points && i < VOICE_ENVELOPE_SLOTS; i++) {
            picture.push_back(voice.env_points[i].x);
            picture.push_back(voice.env_points[i].y);
        }
    }
    return picture;
}

void VoiceGuard_Open(Window* window)
{
    Autosave_Open(&g_autosave, VoiceShell_Get()->temp_folder, "dvvoice");
    if (window) Window_SetTimer(window, AUTOSAVE_TIMER, AUTOSAVE_POLL_MS);
}

void VoiceGuard_Close()
{
    Autosave_Close(&g_autosave);
    g_saved.clear();
    g_unsaved = false;
}

void VoiceGuard_MarkSaved()
{
    g_saved = Picture();
    g_unsaved = false;
    VoiceGuard_UpdateTitle();
}

void VoiceGuard_MarkUnsaved()
{
    g_unsaved = true;
    VoiceGuard_UpdateTitle();
}

bool VoiceGuard_IsModified()
{
    return g_unsaved || Picture() != g_saved;
}

void VoiceGuard_UpdateTitle()
{
    if (!VoiceShell_GetWindow()) return;
    VoiceShell_SetTitleMark(VoiceGuard_IsModified());
}

bool VoiceGuard_ConfirmSave(Window* window)
{
    if (!VoiceGuard_IsModified()) return true;
    int answer = MessageBox_Show(window, VoiceShell_Text("may i save?", "変更を上書きしますか？"), VoiceShell_Title(),
                                 MESSAGEBOX_YESNOCANCEL);
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    return VoiceFile_Save(window, 0);
}

void VoiceGuard_Discard()
{
    Autosave_Remove(&g_autosave);
}

// Loads the autosave as the voice of its own file, with its changes unsaved, so that saving goes
// where the user expects.
static bool Recover(const char* autosave_path, const char* original_path, void*)
{
    if (!VoiceFile_Load(autosave_path)) return false;
    VoiceFile_SetPath(original_path);
    VoiceEdit_RefreshAll();
    VoiceGuard_MarkUnsaved();
    return true;
}

void VoiceGuard_OfferRecovery(Window* window)
{
    Autosave_Offer(&g_autosave, window, VoiceShell_Title(), "an untitled voice", Recover, nullptr);
}

void VoiceGuard_OnTimer()
{
    uint32_t now = Clock_GetTicks();
    if (!Autosave_IsDue(&g_autosave, now, VoiceGuard_IsModified(), Platform_IsModal())) return;
    const bool ok = VoiceFile_Write(g_autosave.path);
    // Said in the title, once, and again when it works again: no box in the middle of work.
    if (Autosave_Written(&g_autosave, VoiceFile_GetPath(), ok, now, VoiceFile_LastWriteError())) {
        VoiceShell_SetTitleNote(g_autosave.note);
    }
}
