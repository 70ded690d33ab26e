// The demo song: A minor at 128 beats per minute, 16 measures.
//   0-3   intro: the pad swells in under a bell arpeggio; hats, rim and bass join at 2
//   4-7   verse: the lead's first phrase over bass, pluck arpeggio, piano stabs and drums
//   8-11  chorus: the lead higher and gliding, bell counter-melody, clap, open hats, tom fill
//   12-15 ending: F G E to a last A minor chord that rings out before the end
// A looping player returns to the verse. The lead and the bell share the group with the echo.
#include "resources/demo/demo.h"

#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <cstring>
#include <vector>

constexpr int32_t BEAT_CLOCK = 480;
constexpr int32_t SIXTEENTH = BEAT_CLOCK / 4;
constexpr int32_t EIGHTH = BEAT_CLOCK / 2;
constexpr int32_t MEASURE = BEAT_CLOCK * 4;

// Groups: what the delay echoes is kept apart from the rest.
constexpr int32_t GROUP_DRUMS = 0;
constexpr int32_t GROUP_ECHO = 1;
constexpr int32_t GROUP_HARMONY = 2;
constexpr int32_t GROUP_BASS = 3;

namespace {

struct UnitRecipe {
    const char* name;
    int32_t kind;  // MATERIAL_*
    const char* file;
    int32_t group;
    int32_t volume;
    int32_t pan;
};

// One chord per measure: the pad's three notes (low to high) and the bass root.
struct Chord {
    int32_t notes[3];
    int32_t root;
};

}  // namespace

// Volumes balance the mix with room to spare in every output format, mono and 8-bit included;
// the pads start their swell from here (WritePads).
static const UnitRecipe UNITS[] = {
    {"lead", MATERIAL_VOICE, "lead.dvvoice", GROUP_ECHO, 36, 64},
    {"bell", MATERIAL_VOICE, "bell.dvvoice", GROUP_ECHO, 32, 88},
    {"pluck", MATERIAL_VOICE, "pluck.dvvoice", GROUP_HARMONY, 27, 40},
    {"pad low", MATERIAL_VOICE, "pad.dvvoice", GROUP_HARMONY, 12, 44},
    {"pad mid", MATERIAL_VOICE, "pad.dvvoice", GROUP_HARMONY, 12, 64},
    {"pad high", MATERIAL_VOICE, "pad.dvvoice", GROUP_HARMONY, 12, 84},
    {"bass", MATERIAL_VOICE, "bass.dvvoice", GROUP_BASS, 25, 64},
    {"piano third", MATERIAL_PCM, "piano.wav", GROUP_HARMONY, 38, 48},
    {"piano fifth", MATERIAL_PCM, "piano.wav", GROUP_HARMONY, 38, 80},
    {"kick", MATERIAL_NOISE, "kick.dvnoise", GROUP_DRUMS, 36, 64},
    {"snare", MATERIAL_NOISE, "snare.dvnoise", GROUP_DRUMS, 34, 60},
    {"clap", MATERIAL_NOISE, "clap.dvnoise", GROUP_DRUMS, 25, 68},
    {"hat", MATERIAL_NOISE, "hihat_closed.dvnoise", GROUP_DRUMS, 32, 82},
    {"open hat", MATERIAL_NOISE, "hihat_open.dvnoise", GROUP_DRUMS, 31, 46},
    {"tom", MATERIAL_NOISE, "tom.dvnoise", GROUP_DRUMS, 36, 64},
    {"rim", MATERIAL_PCM, "rim.wav", GROUP_DRUMS, 40, 92},
    {"block", MATERIAL_PCM, "rim.wav", GROUP_DRUMS, 40, 34},
};

// A minor, F, C, G, E with the pad's voicing around middle C.
static const Chord AM = {{57, 60, 64}, 33};
static const Chord F = {{57, 60, 65}, 29};
static const Chord C = {{55, 60, 64}, 36};
static const Chord G = {{55, 59, 62}, 31};
static const Chord E = {{56, 59, 64}, 28};
static const Chord* const CHORDS[DEMO_MEASURES] = {&AM, &F, &C, &G, &AM, &F, &C, &G,
                                                   &AM, &F, &C, &G, &F, &G, &E, &AM};

static bool events_ok = true;  // false once the pool refuses an event

static int32_t Clock(int32_t measure, int32_t sixteenth) { return measure * MEASURE + sixteenth * SIXTEENTH; }

static UnitRecord* Find(const char* name)
{
    for (int32_t i = 0; i < Units_Count(); i++) {
        UnitRecord* unit = Unit_Get(i);
        if (std::strcmp(unit->name, name) == 0) return unit;
    }
    return nullptr;
}

static void Event(UnitRecord* unit, int32_t kind, int32_t clock, int32_t value)
{
    if (!Unit_AddEvent(unit, kind, clock, value)) events_ok = false;
}

// The key event value that sounds `note` (a semitone number, 69 = A4) on this unit.
static int32_t KeyOf(const UnitRecord* unit, int32_t note) { return 0x6000 + (note << 8) - unit->material.basic_key; }

static void Key(UnitRecord* unit, int32_t clock, int32_t note) { Event(unit, EVENTKIND_KEY, clock, KeyOf(unit, note)); }

// A note as the piano roll writes one: key, velocity and the note itself at the same clock.
// `note` below 0 keeps the key in effect (the drums).
static void Note(UnitRecord* unit, int32_t clock, int32_t length, int32_t note, int32_t velocity)
{
    if (note >= 0) Key(unit, clock, note);
    Event(unit, EVENTKIND_VELOCITY, clock, velocity);
    Event(unit, EVENTKIND_ON, clock, length);
}

// ---- units ------------------------------------------------------------------------------------

static bool AddUnit(const std::string& folder, const UnitRecipe& recipe)
{
    const std::string path = folder + "/" + recipe.file;
    bool newer = false;
    bool ok = false;
    switch (recipe.kind) {
    case MATERIAL_VOICE: ok = Unit_AddVoice(path.c_str(), &newer); break;
    case MATERIAL_NOISE: ok = Unit_AddNoise(path.c_str(), &newer); break;
    case MATERIAL_PCM: ok = Unit_AddPcm(path.c_str()); break;
    default: break;
    }
    if (!ok) {
        std::fprintf(stderr, "dvdemo_gen: cannot load %s\n", path.c_str());
        return false;
    }
    UnitRecord* unit = Unit_Get(Units_Count() - 1);
    std::strncpy(unit->name, recipe.name, UNIT_NAME_MAX);
    unit->group = Groups_Limit(recipe.group);
    if (recipe.kind == MATERIAL_PCM) {
        // The unit's key is where the sample sounds at its own rate, as the unit dialog sets it.
        unit->material.basic_key = DemoSamples_BasicKey(recipe.file);
        unit->material.voices[0].basic_key = unit->material.basic_key;
    }
    Event(unit, EVENTKIND_VOLUME, 0, recipe.volume);
    Event(unit, EVENTKIND_PAN, 0, recipe.pan);
    return true;
}

// ---- harmony ----------------------------------------------------------------------------------

// Each pad unit holds one long note and moves to its chord note at every measure, gliding
// briefly, so the chords change without a new attack.
static void WritePads()
{
    static const char* const names[3] = {"pad low", "pad mid", "pad high"};
    for (int32_t v = 0; v < 3; v++) {
        UnitRecord* pad = Find(names[v]);
        Event(pad, EVENTKIND_PORTAMENTO, 0, SIXTEENTH / 2);
        Note(pad, 0, Clock(15, 8), CHORDS[0]->notes[v], 100);
        for (int32_t m = 1; m < DEMO_MEASURES; m++) Key(pad, Clock(m, 0), CHORDS[m]->notes[v]);
        // Swell in over the first measure, then sit back once the band plays.
        for (int32_t step = 0; step < 8; step++) Event(pad, EVENTKIND_VOLUME, step * EIGHTH, 12 + step * 3);
        Event(pad, EVENTKIND_VOLUME, Clock(2, 0), 29);
        Event(pad, EVENTKIND_VOLUME, Clock(4, 0), 24);
        Event(pad, EVENTKIND_VOLUME, Clock(12, 0), 27);
    }
}

static void WritePluck()
{
    UnitRecord* pluck = Find("pluck");
    static const int32_t pattern[4] = {0, 1, 2, 1};
    for (int32_t m = 4; m < 15; m++) {
        for (int32_t s = 0; s < 16; s++) {
            // Up and down the chord, reaching for its top every half measure.
            int32_t tone = CHORDS[m]->notes[pattern[s % 4]] + 12;
            if (s == 4) tone = CHORDS[m]->notes[2] + 12;
            if (s == 12) tone = CHORDS[m]->notes[0] + 24;
            Note(pluck, Clock(m, s), SIXTEENTH, tone, s % 4 == 0 ? 88 : 62);
        }
    }
}

static void WritePiano()
{
    UnitRecord* third = Find("piano third");
    UnitRecord* fifth = Find("piano fifth");
    for (int32_t m = 4; m < 15; m++) {
        for (int32_t s = 2; s < 16; s += 4) {
            Note(third, Clock(m, s), SIXTEENTH * 3 / 2, CHORDS[m]->notes[1], 80);
            Note(fifth, Clock(m, s), SIXTEENTH * 3 / 2, CHORDS[m]->notes[2], 74);
        }
    }
    Note(third, Clock(15, 0), 12 * SIXTEENTH, AM.notes[1], 96);
    Note(fifth, Clock(15, 0), 12 * SIXTEENTH, AM.notes[2], 90);
}

static void WriteBass()
{
    UnitRecord* bass = Find("bass");
    Note(bass, Clock(2, 0), MEASURE - SIXTEENTH, C.root, 84);
    Note(bass, Clock(3, 0), MEASURE - SIXTEENTH, G.root, 84);
    // (sixteenth, length in sixteenths, interval above the root)
    static const int32_t groove[][3] = {{0, 2, 0}, {3, 1, 0}, {6, 2, 0}, {8, 2, 12}, {11, 1, 0}, {12, 2, 0}, {14, 2, 7}};
    for (int32_t m = 4; m < 15; m++) {
        for (const auto& g : groove) {
            Note(bass, Clock(m, g[0]), g[1] * SIXTEENTH - 20, CHORDS[m]->root + g[2], g[0] == 0 ? 112 : 92);
        }
    }
    Note(bass, Clock(15, 0), 12 * SIXTEENTH, AM.root, 112);
}

// ---- melody -----------------------------------------------------------------------------------

// Phrases in eighths: (eighth in the measure, length in eighths, note).
struct Step {
    int32_t eighth;
    int32_t length;
    int32_t note;
};

static void Phrase(UnitRecord* unit, int32_t measure, const std::vector<Step>& steps, int32_t velocity)
{
    for (const Step& s : steps) {
        Note(unit, Clock(measure, 2 * s.eighth), s.length * EIGHTH - 20, s.note, s.eighth % 2 ? velocity - 10 : velocity);
    }
}

static void WriteLead()
{
    UnitRecord* lead = Find("lead");
    // Verse.
    Phrase(lead, 4, {{0, 2, 76}, {2, 1, 74}, {3, 1, 72}, {4, 1, 74}, {5, 3, 76}}, 96);
    Phrase(lead, 5, {{0, 2, 77}, {2, 1, 76}, {3, 1, 72}, {4, 4, 69}}, 96);
    Phrase(lead, 6, {{0, 1, 67}, {1, 1, 72}, {2, 2, 76}, {4, 2, 79}, {6, 1, 76}, {7, 1, 72}}, 96);
    Phrase(lead, 7, {{0, 3, 74}, {3, 1, 71}, {4, 2, 67}, {6, 1, 71}, {7, 1, 74}}, 92);
    // Chorus: the glides come in. A key event inside a held note slides to the new note.
    Event(lead, EVENTKIND_PORTAMENTO, Clock(8, 0), 100);
    Phrase(lead, 8, {{0, 3, 81}, {3, 1, 79}, {4, 2, 76}, {6, 2, 72}}, 108);
    Phrase(lead, 9, {{0, 2, 77}, {2, 6, 81}}, 108);
    Key(lead, Clock(9, 8), 84);
    Phrase(lead, 10, {{0, 2, 79}, {2, 2, 76}, {4, 1, 79}, {5, 1, 81}, {6, 2, 79}}, 104);
    Phrase(lead, 11, {{0, 2, 74}, {2, 2, 71}, {4, 4, 74}}, 104);
    Key(lead, Clock(11, 12), 79);
    // Ending.
    Phrase(lead, 12, {{0, 3, 84}, {3, 1, 81}, {4, 4, 77}}, 108);
    Phrase(lead, 13, {{0, 3, 79}, {3, 1, 74}, {4, 2, 71}, {6, 2, 79}}, 104);
    Phrase(lead, 14, {{0, 4, 80}, {4, 2, 83}, {6, 2, 80}}, 104);
    // The last note scoops up into the A from a semitone below.
    Phrase(lead, 15, {{0, 3, 80}}, 108);
    Key(lead, Clock(15, 0) + SIXTEENTH / 2, 81);
}

static void WriteBell()
{
    UnitRecord* bell = Find("bell");
    static const int32_t arpeggio[8] = {0, 1, 2, 1, 0, 1, 2, 2};
    for (int32_t m = 0; m < 4; m++) {
        for (int32_t e = 0; e < 8; e++) {
            int32_t note = CHORDS[m]->notes[arpeggio[e]] + 24 + (e == 7 ? -12 : 0);
            Note(bell, Clock(m, 2 * e), EIGHTH, note, (e % 2 ? 62 : 80) - (m >= 2 ? 8 : 0));
        }
    }
    static const int32_t answer[4][2] = {{88, 93}, {89, 84}, {88, 91}, {86, 83}};
    for (int32_t m = 8; m < 12; m++) {
        Note(bell, Clock(m, 0), MEASURE / 2 - 20, answer[m - 8][0], 76);
        Note(bell, Clock(m, 8), MEASURE / 2 - 20, answer[m - 8][1], 68);
    }
    Note(bell, Clock(15, 0), MEASURE / 2, 93, 72);
}

// ---- drums ------------------------------------------------------------------------------------

static void WriteDrums()
{
    UnitRecord* kick = Find("kick");
    UnitRecord* snare = Find("snare");
    UnitRecord* clap = Find("clap");
    UnitRecord* hat = Find("hat");
    UnitRecord* open = Find("open hat");
    UnitRecord* tom = Find("tom");
    UnitRecord* rim = Find("rim");
    UnitRecord* block = Find("block");

    for (int32_t m = 2; m < 4; m++) {
        for (int32_t s = 0; s < 16; s += 2) Note(hat, Clock(m, s), SIXTEENTH, -1, s % 4 ? 60 : 76);
        Note(rim, Clock(m, 4), 2 * SIXTEENTH, -1, 80);
        Note(rim, Clock(m, 12), 2 * SIXTEENTH, -1, 80);
    }
    Note(kick, Clock(3, 12), 4 * SIXTEENTH, -1, 90);

    for (int32_t m = 4; m < 15; m++) {
        const bool verse = m < 8;
        // Kick: broken in the verse, on every beat from the chorus on.
        static const int32_t verse_kicks[] = {0, 6, 8};
        static const int32_t four[] = {0, 4, 8, 12};
        if (verse) {
            for (int32_t s : verse_kicks) Note(kick, Clock(m, s), 2 * SIXTEENTH, -1, 116);
        } else {
            for (int32_t s : four) Note(kick, Clock(m, s), 4 * SIXTEENTH, -1, 116);
        }
        // Backbeat; the chorus doubles it with the clap.
        Note(snare, Clock(m, 4), 4 * SIXTEENTH, -1, 104);
        if (m != 11 && m != 14) Note(snare, Clock(m, 12), 4 * SIXTEENTH, -1, 104);
        if (!verse) {
            Note(clap, Clock(m, 4), 4 * SIXTEENTH, -1, 96);
            if (m != 11) Note(clap, Clock(m, 12), 4 * SIXTEENTH, -1, 96);
        }
        // Hats: eighths in the verse, sixteenths around open off-beats later.
        for (int32_t s = 0; s < 16; s++) {
            const bool off_beat = s % 4 == 2;
            if (verse) {
                if (s == 14) Note(open, Clock(m, s), 2 * SIXTEENTH, -1, 70);
                else if (s % 2 == 0) Note(hat, Clock(m, s), SIXTEENTH, -1, s % 4 ? 66 : 84);
            } else if (off_beat) {
                Note(open, Clock(m, s), 2 * SIXTEENTH, -1, 68);
            } else {
                Note(hat, Clock(m, s), SIXTEENTH, -1, s % 2 ? 50 : (s % 4 ? 76 : 62));
            }
        }
        if (verse) {
            Note(rim, Clock(m, 10), 2 * SIXTEENTH, -1, 64);
        } else {
            // A two-note wood block: the rim played lower.
            static const int32_t blocks[][2] = {{3, -5}, {7, -9}, {11, -5}, {14, -9}};
            for (const auto& b : blocks) Note(block, Clock(m, b[0]), 2 * SIXTEENTH, 69 + b[1], b[0] == 14 ? 60 : 72);
        }
    }
    // Fills: toms falling across the stereo field into the chorus, a snare roll into the ending.
    static const int32_t fill[][3] = {{12, 7, 100}, {13, 4, 84}, {14, 0, 48}, {15, -3, 28}};
    for (const auto& f : fill) {
        Event(tom, EVENTKIND_PAN, Clock(11, f[0]), f[2]);
        Note(tom, Clock(11, f[0]), 2 * SIXTEENTH, 69 + f[1], 96 + f[0]);
    }
    Note(tom, Clock(7, 14), 2 * SIXTEENTH, 69 + 4, 80);
    Note(tom, Clock(7, 15), 2 * SIXTEENTH, 69, 88);
    for (int32_t s = 12; s < 16; s++) Note(snare, Clock(14, s), SIXTEENTH, -1, 64 + 12 * (s - 12));

    // The last chord: kick and an open hat ring with it.
    Note(kick, Clock(15, 0), 4 * SIXTEENTH, -1, 104);
    Note(open, Clock(15, 0), 8 * SIXTEENTH, -1, 84);
    Note(clap, Clock(15, 0), 4 * SIXTEENTH, -1, 72);
}

// ---- song -------------------------------------------------------------------------------------

bool DemoSong_Build(const std::string& material_folder)
{
    Song_Reset();
    events_ok = true;
    Master_Set(4, DEMO_TEMPO, BEAT_CLOCK);
    Song_SetName("Harbour Lights");
    Song_SetComment("The dorvak demo: lead, bell and pluck over pads, bass, piano and drums, "
                    "17 units of voice, noise and PCM material from my_material. "
                    "A looping player returns to the verse.");
    for (const UnitRecipe& recipe : UNITS) {
        if (!AddUnit(material_folder, recipe)) return false;
    }
    WritePads();
    WritePluck();
    WritePiano();
    WriteBass();
    WriteLead();
    WriteBell();
    WriteDrums();
    if (!events_ok) {
        std::fprintf(stderr, "dvdemo_gen: the event pool refused an event\n");
        return false;
    }
    // A dotted-eighth echo (4/3 per beat) on the lead and the bell.
    Delay_Add(DELAYSCALE_BEAT, 4.0f / 3.0f, 30.0f, GROUP_ECHO);
    Master_AdjustMeasNum(Units_GetLastClock());
    Master_SetMeasNum(DEMO_MEASURES);
    Master_SetRepeatMeas(DEMO_REPEAT_MEASURE);
    Master_SetLastMeas(DEMO_MEASURES);
    return true;
}
