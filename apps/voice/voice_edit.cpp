// The editor form of unit 0 and the tone rebuilds that keep the sounding notes in step with it.
#include "apps/voice/voice_edit.h"

#include <new>

#include "engine/audio/op_sound.h"
#include "engine/sampler/tone_build.h"
#include "platform/message_box.h"

// Keeps the two voices being edited in unit 0 and rebuilds the tones that are played from them.
// Edits change the voice records in place; nothing is heard of them until one of the refresh calls
// passes through Refresh, the single way to the audio side. Creation allocates the full capacity
// once, and the defaults, copies and mutes then work within it. The current voice and the mutes
// are editor state held beside the unit, not in it.
constexpr int32_t VOICE_DEFAULT_BASIC_KEY = 0x2D00;
constexpr int32_t VOICE_ENVELOPE_RATE = 100;
constexpr int32_t VOICE_EVENT_POOL = 0;  // the editor keeps no events

// Set only once creation has fully succeeded, so the getters return null during creation and after
// release.
static bool g_units_ready = false;
static int32_t g_current = 0;
static bool g_muted[2] = {false, false};  // heard alone while playing; not kept

UnitRecord* VoiceEdit_GetUnit() { return g_units_ready ? Unit_Get(0) : nullptr; }

Voice* VoiceEdit_GetVoice(int32_t index)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit || index < 0 || index >= unit->material.voice_count) return nullptr;
    return &unit->material.voices[index];
}

// Clears all 31 slots, not just those in use, so nothing of the former wave is left behind when
// the wave type changes.
static void ClearWave(Voice* voice)
{
    for (int32_t i = 0; i < VOICE_WAVE_SLOTS; i++) voice->wave_points[i] = {0, 0};
    voice->wave_resolution = VOICE_EDIT_RESOLUTION;
}

void VoiceEdit_SetCoordDefault(Voice* voice, int32_t index)
{
    ClearWave(voice);
    voice->wave_type = WAVE_COORD;
    if (index == 0) {
        // Slot 0 stays at (0, 0) from the clearing, so the three points are (0, 0), (50, 64) and
        // (150, -64) on a width of 200.
        voice->wave_points[1] = {50, 64};
        voice->wave_points[2] = {150, -64};
        voice->wave_point_count = 3;
    } else {
        voice->wave_point_count = 1;
    }
}

void VoiceEdit_SetOvertoneDefault(Voice* voice, int32_t index)
{
    ClearWave(voice);
    voice->wave_type = WAVE_OVERTONE;
    // Here x is the harmonic number, 1 to 31, and y its strength. Silent harmonics keep their
    // place in the list, so the count is always the full 31.
    for (int32_t i = 0; i < VOICE_WAVE_SLOTS; i++) voice->wave_points[i] = {i + 1, 0};
    if (index == 0) voice->wave_points[0].y = 128;
    voice->wave_point_count = VOICE_WAVE_SLOTS;
}

// Changes the record only; the caller has to refresh the tones afterwards, as Voice_Initialize
// does.
void VoiceEdit_SetDefault(Voice* voice, int32_t index)
{
    voice->basic_key = VOICE_DEFAULT_BASIC_KEY;
    if (index == 0) voice->volume = 64;
    voice->pan = 64;
    voice->tuning = 1.0f;
    voice->play_flags = PLAY_LOOP | PLAY_SMOOTH;
    voice->content_flags = HAS_WAVE | HAS_ENVELOPE;
    VoiceEdit_SetCoordDefault(voice, index);
    voice->env_rate = VOICE_ENVELOPE_RATE;
    voice->env_attack_count = VOICE_ATTACK_SLOTS;
    voice->env_sustain_count = 0;
    voice->env_release_count = 1;
    for (int32_t i = 0; i < VOICE_ENVELOPE_SLOTS; i++) voice->env_points[i] = {0, 0};
    voice->env_points[0] = {0, 128};
    // The release point has its fixed place in slot 8, straight after the eight attack slots,
    // which are all counted even though only the first is set.
    voice->env_points[VOICE_RELEASE_SLOT] = {1, 0};
}

void VoiceEdit_SetCurrent(int32_t index) { g_current = index < 0 ? 0 : index > 1 ? 1 : index; }
void VoiceEdit_ToggleCurrent() { g_current = g_current ? 0 : 1; }
int32_t VoiceEdit_GetCurrent() { return g_current; }

// Storage that later edits, loads and copies fill in place and never reallocate, so a sounding
// note never reads freed memory.
bool VoiceEdit_Create()
{
    VoiceEdit_Release();
    if (!Units_Create(2, VOICE_EVENT_POOL)) {
        MessageBox_Show(nullptr, "initialize unit", "error", MESSAGEBOX_OK);
        return false;
    }
    if (!Unit_AddEmpty(MATERIAL_VOICE, 0)) {
        MessageBox_Show(nullptr, "add unit", "error", MESSAGEBOX_OK);
        Units_Release();
        return false;
    }
    UnitRecord* unit = Unit_Get(0);
    unit->material.basic_key = VOICE_UNIT_KEY;
    unit->correct = 1.0f;
    bool ok = Unit_SetVoiceCount(unit, 2);
    for (int32_t v = 0; ok && v < 2; v++) {
        Voice& voice = unit->material.voices[v];
        Tone& tone = unit->material.tones[v];
        // These counts match the capacity for the allocation. The defaults set below lower the
        // wave count to 3 or 1, but the storage keeps its 31 slots.
        voice.wave_point_count = VOICE_WAVE_SLOTS;
        voice.env_attack_count = VOICE_ATTACK_SLOTS;
        voice.env_sustain_count = 0;
        voice.env_release_count = 1;
        ok = Voice_AllocatePoints(&voice, VOICE_WAVE_SLOTS, VOICE_ENVELOPE_SLOTS);
        // With nothrow a failed allocation gives null instead of an exception, and so reaches the
        // common clean-up below.
        tone.env_points.reset(new (std::nothrow) Point32[VOICE_ENVELOPE_SLOTS]());
        tone.env_capacity = tone.env_points ? VOICE_ENVELOPE_SLOTS : 0;
        ok = ok && tone.env_points;
        if (ok) VoiceEdit_SetDefault(&voice, v);
    }
    if (!ok) {
        // Released directly, because the ready flag is not set yet and VoiceEdit_Release would
        // skip the table.
        Units_Release();
        MessageBox_Show(nullptr, "initialize voice", "error", MESSAGEBOX_OK);
        return false;
    }
    g_units_ready = true;
    return true;
}

void VoiceEdit_Release()
{
    if (g_units_ready) Units_Release();
    g_units_ready = false;
    g_current = 0;
}

// The inner call is the overload on two pointers, which takes the destination first, the reverse
// of the order here.
void Voice_Copy(int32_t from, int32_t to)
{
    Voice* src = VoiceEdit_GetVoice(from);
    Voice* dst = VoiceEdit_GetVoice(to);
    if (!src || !dst || src == dst) return;
    // Both voices have the same fixed storage: the copy fills it in place.
    Voice_Copy(dst, src);
    VoiceEdit_RefreshAll();
}

// ---- tone rebuilds --------------------------------------------------------------------------

// The feeder thread reads these tones while notes sound: they are rebuilt under the audio lock,
// and the sounding notes follow. A muted voice's wave is built as if its volume were 0.
static bool Refresh(int32_t parts)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit) return false;
    int32_t volumes[2] = {0, 0};
    // Capped at 2 because the saved volumes and the mutes are arrays of two.
    const int32_t count = unit->material.voice_count < 2 ? unit->material.voice_count : 2;
    const bool waves = (parts & (TONE_REBUILD | TONE_REFRESH_WAVES)) != 0;
    // The volume in the record is set to 0 just for the build and put back below whether or not
    // the build succeeded. A muted voice at 64 is built at 0 and reads 64 again afterwards.
    // Refreshes without waves skip both loops.
    for (int32_t v = 0; waves && v < count; v++) {
        volumes[v] = unit->material.voices[v].volume;
        if (g_muted[v]) unit->material.voices[v].volume = 0;
    }
    const bool ok = OpSound_RefreshUnit(unit, parts);
    for (int32_t v = 0; waves && v < count; v++) unit->material.voices[v].volume = volumes[v];
    return ok;
}

void VoiceEdit_ClearMutes() { g_muted[0] = g_muted[1] = false; }
bool VoiceEdit_IsMuted(int32_t voice) { return voice >= 0 && voice < 2 && g_muted[voice]; }

void VoiceEdit_SetMuted(int32_t voice, bool muted)
{
    // Setting the state a voice already has returns here and so costs no rebuild.
    if (voice < 0 || voice > 1 || g_muted[voice] == muted) return;
    g_muted[voice] = muted;
    VoiceEdit_RefreshWaves();
}

bool VoiceEdit_BuildTones() { return Refresh(TONE_REBUILD | TONE_REFRESH_STEPS); }
void VoiceEdit_RefreshWaves() { Refresh(TONE_REFRESH_WAVES); }
void VoiceEdit_RefreshEnvelopes() { Refresh(TONE_REFRESH_ENVELOPES); }
void VoiceEdit_RefreshSteps() { Refresh(TONE_REFRESH_STEPS); }
void VoiceEdit_RefreshAll() { Refresh(TONE_REFRESH_ALL); }
