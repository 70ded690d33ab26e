// Undo and redo of the edited material: whole pictures of unit 0's fixed storage, one before each
// step. A picture is under a kilobyte, so a few hundred of them cost nothing worth saving.
#include "apps/voice/voice_history.h"

#include <cstring>
#include <deque>

#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_focus.h"

namespace {

struct VoicePart {
    int32_t basic_key, volume, pan;
    float tuning;
    int32_t play_flags, content_flags, wave_type, wave_point_count, wave_resolution;
    int32_t env_rate, env_attack_count, env_sustain_count, env_release_count;
    Point32 wave[VOICE_WAVE_SLOTS];
    Point32 envelope[VOICE_ENVELOPE_SLOTS];
};

// Everything the editor lets the user change. All members are 4 bytes wide: no padding, so two
// pictures compare bit for bit with memcmp (a tuning's −0.0 is not its 0.0).
struct Picture {
    int32_t unit_key;
    float correct;
    VoicePart voices[2];
};

}  // namespace

static std::deque<Picture> g_undo, g_redo;
static Picture g_settled;
static bool g_has_settled = false;
static int64_t g_serial = 0;

static bool Same(const Picture& a, const Picture& b) { return memcmp(&a, &b, sizeof(Picture)) == 0; }

static bool Take(Picture* picture)
{
    *picture = Picture{};
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit || unit->material.voice_count < 2) return false;
    picture->unit_key = unit->material.basic_key;
    picture->correct = unit->correct;
    for (int v = 0; v < 2; v++) {
        const Voice& voice = unit->material.voices[v];
        VoicePart& part = picture->voices[v];
        part = {voice.basic_key,       voice.volume,          voice.pan,
                voice.tuning,          voice.play_flags,      voice.content_flags,
                voice.wave_type,       voice.wave_point_count, voice.wave_resolution,
                voice.env_rate,        voice.env_attack_count, voice.env_sustain_count,
                voice.env_release_count, {},                   {}};
        memcpy(part.wave, voice.wave_points.get(), sizeof(part.wave));
        memcpy(part.envelope, voice.env_points.get(), sizeof(part.envelope));
    }
    return true;
}

// Writes a picture into the fixed storage in place (sounding notes keep reading the same arrays).
static void Put(const Picture& picture)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit || unit->material.voice_count < 2) return;
    unit->material.basic_key = picture.unit_key;
    unit->correct = picture.correct;
    for (int v = 0; v < 2; v++) {
        Voice& voice = unit->material.voices[v];
        const VoicePart& part = picture.voices[v];
        voice.basic_key = part.basic_key;
        voice.volume = part.volume;
        voice.pan = part.pan;
        voice.tuning = part.tuning;
        voice.play_flags = part.play_flags;
        voice.content_flags = part.content_flags;
        voice.wave_type = part.wave_type;
        voice.wave_point_count = part.wave_point_count;
        voice.wave_resolution = part.wave_resolution;
        voice.env_rate = part.env_rate;
        voice.env_attack_count = part.env_attack_count;
        voice.env_sustain_count = part.env_sustain_count;
        voice.env_release_count = part.env_release_count;
        memcpy(voice.wave_points.get(), part.wave, sizeof(part.wave));
        memcpy(voice.env_points.get(), part.envelope, sizeof(part.envelope));
    }
}

void VoiceHistory_Reset()
{
    g_undo.clear();
    g_redo.clear();
    g_has_settled = Take(&g_settled);
}

void VoiceHistory_Settle()
{
    Picture now;
    if (!Take(&now)) return;
    if (!g_has_settled) {
        g_settled = now;
        g_has_settled = true;
        return;
    }
    if (Same(now, g_settled)) return;
    g_undo.push_back(g_settled);
    if (static_cast<int32_t>(g_undo.size()) > VOICE_HISTORY_STEPS) g_undo.pop_front();
    g_redo.clear();
    g_settled = now;
    g_serial++;
}

// Moves from the settled picture to the newest of `from`, keeping the settled one on `other`;
// the panels then show the voice that changed when only one did.
static bool Step(std::deque<Picture>& from, std::deque<Picture>& other)
{
    if (g_focus.drag != 0) return false;
    VoiceHistory_Settle();  // an edit not yet recorded becomes a step of its own first
    if (from.empty()) return false;
    const Picture target = from.back();
    from.pop_back();
    other.push_back(g_settled);
    const bool a = memcmp(&target.voices[0], &g_settled.voices[0], sizeof(VoicePart)) != 0;
    const bool b = memcmp(&target.voices[1], &g_settled.voices[1], sizeof(VoicePart)) != 0;
    Put(target);
    g_settled = target;
    if (a != b) VoiceEdit_SetCurrent(a ? 0 : 1);
    VoiceEdit_RefreshAll();
    return true;
}

bool VoiceHistory_Undo() { return Step(g_undo, g_redo); }
bool VoiceHistory_Redo() { return Step(g_redo, g_undo); }
bool VoiceHistory_CanUndo() { return !g_undo.empty(); }
bool VoiceHistory_CanRedo() { return !g_redo.empty(); }
int64_t VoiceHistory_Serial() { return g_serial; }

void VoiceHistory_Drop()
{
    if (g_undo.empty() || g_focus.drag != 0) return;
    const Picture target = g_undo.back();
    g_undo.pop_back();
    Put(target);
    g_settled = target;
    VoiceEdit_RefreshAll();
}
