#include "apps/arrange/midi_input.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/history.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_list.h"
#include "engine/audio/op_sound.h"
#include "engine/base/log.h"
#include "engine/materials/key_ratio.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "platform/midi.h"
#include "platform/window.h"

constexpr int32_t MIDI_NOTES = 128;
constexpr int32_t KEY_EVENT_BASE = 0x6000;  // the key event of a unit's basic key
constexpr int32_t KEY_EVENT_MAX = 0xBFFF;
constexpr unsigned CC_ALL_NOTES_OFF = 123;
// A key struck within an eighth of a beat of a chord's first key belongs to the chord, wherever
// the rounding to the division would put it alone.
constexpr int32_t CHORD_SPREAD_DIVISOR = 8;

namespace {

struct ChordNote {
    int32_t note;
    int32_t velocity;  // 0 … 128
    int32_t end;       // clock the key went up; −1 while held
};

// Keys pressed together: for step input, all that were down at once; while recording, those
// struck within a moment of the first (CHORD_SPREAD_DIVISOR) while it was held, in one pass.
struct Chord {
    int32_t start;  // where it is written
    int64_t pass;
    int32_t first;  // the clock its first key was heard at
    std::vector<ChordNote> notes;
};

}  // namespace

static int32_t g_sounds[MIDI_NOTES];  // preview serial per key, −1 none
static bool g_sounds_ready = false;
static Chord g_step{0, 0, 0, {}};
static std::vector<Chord> g_recorded;
// The undo step of the pass being recorded and the units it holds.
static int64_t g_capture_pass = -1;
static std::vector<int32_t> g_capture_units;
// Where the last key was heard while playing: a key let go after playback stopped ends there.
static int32_t g_last_clock = 0;
static int64_t g_last_pass = -1;

static int32_t Velocity(int32_t midi) { return midi * 128 / 127; }

// ---- same material --------------------------------------------------------------------------

static bool SamePoints(const Point32* a, const Point32* b, int32_t count)
{
    if (count <= 0) return true;
    if (!a || !b) return a == b;
    return memcmp(a, b, sizeof(Point32) * static_cast<size_t>(count)) == 0;
}

static bool SameOscillator(const NoiseOscillator& a, const NoiseOscillator& b)
{
    return a.shape == b.shape && a.frequency == b.frequency && a.volume == b.volume && a.offset == b.offset &&
           a.reversed == b.reversed;
}

static bool SameNoise(const NoiseDesign& a, const NoiseDesign& b)
{
    if (a.length_44k != b.length_44k || a.unit_count != b.unit_count) return false;
    for (int32_t i = 0; i < a.unit_count; i++) {
        const NoiseUnit &x = a.units[i], &y = b.units[i];
        if (x.enabled != y.enabled || x.env_count != y.env_count || x.pan != y.pan ||
            !SamePoints(x.env_points.get(), y.env_points.get(), x.env_count) ||
            !SameOscillator(x.tone_osc, y.tone_osc) || !SameOscillator(x.pitch_osc, y.pitch_osc) ||
            !SameOscillator(x.level_osc, y.level_osc)) {
            return false;
        }
    }
    return true;
}

static bool SamePcm(const PcmData& a, const PcmData& b)
{
    if (a.channels != b.channels || a.sample_rate != b.sample_rate || a.bits != b.bits ||
        a.lead_samples != b.lead_samples || a.body_samples != b.body_samples || a.trail_samples != b.trail_samples) {
        return false;
    }
    const int32_t bytes = Pcm_ByteSize(&a);
    if (bytes <= 0 || !a.data || !b.data) return bytes <= 0 || a.data == b.data;
    return memcmp(a.data.get(), b.data.get(), static_cast<size_t>(bytes)) == 0;
}

static bool SameVoice(const Voice& a, const Voice& b)
{
    return a.basic_key == b.basic_key && a.tuning == b.tuning && a.play_flags == b.play_flags &&
           a.content_flags == b.content_flags && a.wave_type == b.wave_type && SamePcm(a.pcm, b.pcm) &&
           a.wave_point_count == b.wave_point_count && a.wave_resolution == b.wave_resolution &&
           SamePoints(a.wave_points.get(), b.wave_points.get(), a.wave_point_count) && a.env_rate == b.env_rate &&
           a.env_attack_count == b.env_attack_count && a.env_release_count == b.env_release_count &&
           SamePoints(a.env_points.get(), b.env_points.get(), a.env_attack_count + a.env_release_count) &&
           SameNoise(a.noise, b.noise);
}

bool MidiInput_SameMaterial(const UnitRecord* a, const UnitRecord* b)
{
    if (!a || !b) return false;
    const VoiceMaterial &x = a->material, &y = b->material;
    if (a->material_kind != b->material_kind || x.basic_key != y.basic_key || x.voice_count != y.voice_count ||
        a->correct != b->correct) {
        return false;
    }
    for (int32_t v = 0; v < x.voice_count; v++) {
        if (!x.voices || !y.voices || !SameVoice(x.voices[v], y.voices[v])) return false;
    }
    return true;
}

int MidiInput_ChordUnits(int* units, int capacity)
{
    const int current = Editing_GetCurrentUnit();
    const UnitRecord* first = Unit_Get(current);
    if (!first || capacity <= 0) return 0;
    int count = 0;
    units[count++] = current;
    for (int i = current + 1; i < Units_Count() && count < capacity; i++) {
        if (MidiInput_SameMaterial(first, Unit_Get(i))) units[count++] = i;
    }
    return count;
}

// ---- writing --------------------------------------------------------------------------------

namespace {
struct ChordWrite {
    const Chord* chord;
    const int* units;
    int count;
};
}  // namespace

// The notes of a chord, lowest first, over the chord units; as the pencil writes a note.
static int32_t WriteNotes(void* context)
{
    const ChordWrite& w = *static_cast<const ChordWrite*>(context);
    int32_t changed = 0;
    for (int i = 0; i < w.count && i < static_cast<int>(w.chord->notes.size()); i++) {
        UnitRecord* unit = Unit_Get(w.units[i]);
        const ChordNote& n = w.chord->notes[static_cast<size_t>(i)];
        const int32_t start = w.chord->start, end = n.end;
        if (!unit || end <= start) continue;
        int32_t key = KEY_EVENT_BASE + n.note * 256 - unit->material.basic_key;
        key = std::clamp(key, 0, KEY_EVENT_MAX);
        changed += Unit_DeleteEvents(unit, EVENTKIND_KEY, start, end);
        changed += Unit_DeleteEvents(unit, EVENTKIND_VELOCITY, start, end);
        changed += Unit_DeleteEvents(unit, EVENTKIND_ON, start, end);
        changed += Unit_AddEvent(unit, EVENTKIND_KEY, start, key);
        changed += Unit_AddEvent(unit, EVENTKIND_VELOCITY, start, n.velocity);
        changed += Unit_AddEvent(unit, EVENTKIND_ON, start, end - start);
        Master_AdjustMeasNum(end);
    }
    return changed;
}

static void SortChord(Chord* chord)
{
    std::sort(chord->notes.begin(), chord->notes.end(),
              [](const ChordNote& a, const ChordNote& b) { return a.note < b.note; });
}

// The clocks of one division of the view's grid.
static int32_t DivisionClocks()
{
    const int32_t divisions = View_GetDivisionsPerBeat();
    const int32_t clocks = divisions > 0 ? Master_GetBeatClock() / divisions : 0;
    return clocks > 0 ? clocks : 1;
}

static int32_t Quantise(int32_t clock)
{
    const int32_t d = DivisionClocks();
    return clock < 0 ? 0 : (clock + d / 2) / d * d;
}

// ---- step input -----------------------------------------------------------------------------

static void WriteStep()
{
    int32_t start = 0;
    Selection_Get(&start, nullptr);
    const int32_t length = DivisionClocks();
    g_step.start = start;
    for (ChordNote& n : g_step.notes) n.end = start + length;
    SortChord(&g_step);
    int units[UNIT_MAX];
    const int count = MidiInput_ChordUnits(units, UNIT_MAX);
    if (count > 0) {
        Capture_Begin();
        Capture_SetRange(start, start + length);
        for (int i = 0; i < count && i < static_cast<int>(g_step.notes.size()); i++) Capture_MarkUnit(Unit_Get(units[i])->id);
        Capture_Push(HISTORY_UNDO);
        ChordWrite w{&g_step, units, count};
        if (PlayTune_EditEvents(WriteNotes, &w) > 0) Redo_Clear();
        else Capture_Discard();
        Log_Write("MIDI: step of %d keys at clock %d", static_cast<int>(g_step.notes.size()), static_cast<int>(start));
        Selection_Set(start + length, start + length);
    }
    g_step.notes.clear();
}

void MidiStep_NoteOn(int32_t note, int32_t velocity)
{
    for (const ChordNote& n : g_step.notes) {
        if (n.note == note) return;
    }
    g_step.notes.push_back({note, Velocity(velocity), -1});
}

void MidiStep_NoteOff(int32_t note)
{
    bool all_up = !g_step.notes.empty();
    for (ChordNote& n : g_step.notes) {
        if (n.note == note) n.end = 0;
        all_up = all_up && n.end == 0;
    }
    if (all_up) WriteStep();
}

// ---- recording ------------------------------------------------------------------------------

// One undo step per pass: the first chord written in a pass (or one that needs a unit the step
// does not hold) begins a step holding every chord unit whole.
static bool CaptureFor(int64_t pass, const int* units, int count, bool* pushed)
{
    *pushed = false;
    bool covered = pass == g_capture_pass;
    for (int i = 0; covered && i < count; i++) {
        covered = std::find(g_capture_units.begin(), g_capture_units.end(), Unit_Get(units[i])->id) != g_capture_units.end();
    }
    if (covered) return true;
    Capture_Begin();
    Capture_SetRange(0, INT32_MAX);
    g_capture_units.clear();
    for (int i = 0; i < count; i++) {
        const int32_t id = Unit_Get(units[i])->id;
        Capture_MarkUnit(id);
        g_capture_units.push_back(id);
    }
    if (!Capture_Push(HISTORY_UNDO)) {
        g_capture_pass = -1;
        return false;
    }
    g_capture_pass = pass;
    *pushed = true;
    return true;
}

static void WriteRecorded(Chord* chord)
{
    const int32_t d = DivisionClocks();
    for (ChordNote& n : chord->notes) {
        n.end = Quantise(n.end);
        if (n.end <= chord->start) n.end = chord->start + d;
    }
    SortChord(chord);
    int units[UNIT_MAX];
    const int count = MidiInput_ChordUnits(units, UNIT_MAX);
    bool pushed = false;
    if (count <= 0 || !CaptureFor(chord->pass, units, count, &pushed)) return;
    ChordWrite w{chord, units, count};
    if (PlayTune_EditEvents(WriteNotes, &w) > 0) {
        Redo_Clear();
    } else if (pushed) {
        Capture_Discard();
        g_capture_pass = -1;
    }
}

void MidiRecord_NoteOn(int32_t note, int32_t velocity, int32_t clock, int64_t pass)
{
    Log_Write("MIDI: key %d down at clock %d", static_cast<int>(note), static_cast<int>(clock));
    const int32_t spread = Master_GetBeatClock() / CHORD_SPREAD_DIVISOR;
    for (Chord& chord : g_recorded) {
        const bool held = std::any_of(chord.notes.begin(), chord.notes.end(), [](const ChordNote& n) { return n.end < 0; });
        if (chord.pass != pass || !held || std::abs(clock - chord.first) > spread) continue;
        for (const ChordNote& n : chord.notes) {
            if (n.note == note && n.end < 0) return;
        }
        chord.notes.push_back({note, Velocity(velocity), -1});
        return;
    }
    g_recorded.push_back({Quantise(clock), pass, clock, {{note, Velocity(velocity), -1}}});
}

void MidiRecord_NoteOff(int32_t note, int32_t clock, int64_t pass)
{
    for (size_t c = 0; c < g_recorded.size(); c++) {
        Chord& chord = g_recorded[c];
        auto held = std::find_if(chord.notes.begin(), chord.notes.end(),
                                 [note](const ChordNote& n) { return n.note == note && n.end < 0; });
        if (held == chord.notes.end()) continue;
        Log_Write("MIDI: key %d up at clock %d", static_cast<int>(note), static_cast<int>(clock));
        // A note held over the loop's end ends there: the pass that started it is over. One let go
        // before the division its chord was rounded up to is as short as can be.
        held->end = pass == chord.pass ? std::max(clock, chord.start) : std::max(Player_GetPassEnd(), chord.start);
        const bool all_up = std::all_of(chord.notes.begin(), chord.notes.end(), [](const ChordNote& n) { return n.end >= 0; });
        if (!all_up) return;
        Chord done = std::move(chord);
        g_recorded.erase(g_recorded.begin() + static_cast<std::ptrdiff_t>(c));
        WriteRecorded(&done);
        return;
    }
}

// ---- the keys -------------------------------------------------------------------------------

static void StopSound(int32_t note)
{
    OpSound_Stop(g_sounds[note], false);
    g_sounds[note] = -1;
}

void MidiInput_Reset()
{
    for (int32_t note = 0; note < MIDI_NOTES; note++) {
        if (g_sounds_ready) OpSound_Stop(g_sounds[note], false);
        g_sounds[note] = -1;
    }
    g_sounds_ready = true;
    g_step = Chord{0, 0, 0, {}};
    g_recorded.clear();
    g_capture_pass = -1;
    g_capture_units.clear();
    g_last_clock = 0;
    g_last_pass = -1;
}

bool MidiInput_OnMessage(uintptr_t packed, uint32_t tick)
{
    if (!g_sounds_ready) MidiInput_Reset();
    const unsigned kind = MidiMessage_Status(packed) & 0xF0;
    const int32_t note = static_cast<int32_t>(MidiMessage_Data1(packed));
    const int32_t velocity = static_cast<int32_t>(MidiMessage_Data2(packed));
    if (kind == 0xB0 && note == static_cast<int32_t>(CC_ALL_NOTES_OFF)) {
        for (int32_t n = 0; n < MIDI_NOTES; n++) {
            if (g_sounds[n] >= 0) StopSound(n);
        }
        return false;
    }
    if (kind != 0x90 && kind != 0x80) return false;
    // Nothing is written under a dialog, nor while a WAV build reads the song.
    const bool record = Player_GetRecord() && !Platform_IsModal() && !Build_IsRunning();
    const bool playing = PlayTune_IsPlaying();
    if (kind == 0x90) {
        StopSound(note);
        const UnitRecord* unit = Unit_Get(Editing_GetCurrentUnit());
        if (unit) {
            g_sounds[note] = Preview_StartNote(Editing_GetCurrentUnit(), KeyRatio_Get(note * 256 - unit->material.basic_key), -1,
                                               Velocity(velocity));
        }
        if (!record) return false;
        if (playing) {
            g_last_clock = Player_GetHeardClock(&g_last_pass, tick);
            MidiRecord_NoteOn(note, velocity, g_last_clock, g_last_pass);
        } else {
            MidiStep_NoteOn(note, velocity);
        }
        return false;
    }
    StopSound(note);
    // Keys let go end what they began whatever happened since: a chord of step input started
    // before playback, a recorded note after the stop (at the last clock heard).
    if (playing) g_last_clock = Player_GetHeardClock(&g_last_pass, tick);
    MidiRecord_NoteOff(note, g_last_clock, g_last_pass);
    MidiStep_NoteOff(note);
    return true;
}
