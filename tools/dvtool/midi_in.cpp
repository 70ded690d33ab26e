// dvtool import: a standard MIDI file as a project. Each channel's notes become units with
// materials from the starter library, chosen by the General MIDI program family (the drums of
// channel 10 become a noise unit per drum note). A unit plays one note at a time, so the notes
// of a channel that overlap are spread over as many units as they need, up to 32 in all; what
// does not fit, and whatever else the song cannot hold, is reported on standard error.
#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/midi_file.h"
#include "tools/dvtool/output.h"

#include "engine/files/song_file.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Turns MIDI tracks into song units in stages, each finished before the next begins. Gather merges
// the tracks into sixteen channels of notes and controls, PlanUnits splits each channel's notes
// into plans, and Build then creates one unit per plan and fills it with events. The channels
// array is the shared state: Gather fills it, PlanUnits sorts its notes, and AddEvents reads its
// volume and pan. The song itself is global to the engine, so Import_Command creates it before
// Build and releases it afterwards. Problems with the input come back as text in an error string,
// which Build turns into an exit status.
const char* const IMPORT_HELP =
    "Usage: dvtool import IN.mid OUT.dvarp [--materials DIR]\n"
    "\n"
    "Builds a project from a standard MIDI file (type 0 or 1). Each channel's notes become\n"
    "units with a material from the starter library, chosen by the channel's General MIDI\n"
    "program family (piano, bass, strings, ...); the drums of channel 10 become one noise unit\n"
    "per drum note. A unit plays one note at a time: overlapping notes of a channel (chords)\n"
    "are spread over as many units as they need, up to 32 units in all. Tempo, meter,\n"
    "velocities, volume (controller 7) and pan (controller 10) are kept; a clock is 1/480\n"
    "of a beat.\n"
    "\n"
    "A song has one tempo and one meter: later changes are reported and left out. Notes that\n"
    "do not fit in 32 units are reported, never dropped in silence.\n"
    "\n"
    "OUT is written through a temporary file beside it; - writes to standard output.\n"
    "\n"
    "Options:\n"
    "  --materials DIR   the material library (default: the starter library installed\n"
    "                    with dorvak)\n"
    "  --help            show this help\n"
    "\n"
    "Exit status: 0 written, 1 the MIDI file could not be read or the project not written,\n"
    "2 bad command line.\n";

static const char* const COMMAND = "import";

namespace {

// Gives Master_Set and ToClock the same scale, so converted times go into the song without further
// scaling.
constexpr int32_t CLOCKS_PER_BEAT = 480;
// Counted from zero, as in the low four bits of a status byte; messages to the user add one and
// say 10.
constexpr int32_t DRUM_CHANNEL = 9;
// The latest clock a note may end at: the song's arithmetic stays far from overflow.
constexpr int64_t CLOCK_LIMIT = 0x3FFFFFFF;

// The end is exclusive: a note ending at clock 480 leaves its unit free for one starting at 480.
// While a note is held, its end equals its start.
struct Note {
    int64_t start, end;  // clocks
    int32_t key, velocity;
};

struct Control {
    int64_t clock;
    int32_t value;
};

// One MIDI channel collected from every track that plays on it, since tracks and channels are
// independent in the file.
struct Channel {
    std::vector<Note> notes;
    std::vector<Control> volume, pan;
    // First in reading order, track after track, which need not be the earliest in time. It stays
    // -1 when there is none, and PlanUnits then uses program 0.
    int32_t program = -1;  // the first program change
};

// The file is a name inside the material folder; the short name becomes part of the unit's name.
struct Material {
    const char* file;
    int32_t kind;       // MATERIAL_*
    // In 256ths of a semitone, so 57 << 8 is MIDI key 57.
    int32_t basic_key;  // PCM: the key it sounds at its natural rate; 0 to keep the file's
    const char* name;
};

// By General MIDI program family (program / 8).
const Material FAMILIES[16] = {
    {"piano.wav", MATERIAL_PCM, 57 << 8, "piano"},       {"bell.dvvoice", MATERIAL_VOICE, 0, "chrom"},
    {"organ.dvvoice", MATERIAL_VOICE, 0, "organ"},       {"pluck.dvvoice", MATERIAL_VOICE, 0, "guitar"},
    {"bass.dvvoice", MATERIAL_VOICE, 0, "bass"},         {"strings.dvvoice", MATERIAL_VOICE, 0, "strings"},
    {"strings.dvvoice", MATERIAL_VOICE, 0, "ensemble"},  {"brass.dvvoice", MATERIAL_VOICE, 0, "brass"},
    {"flute.dvvoice", MATERIAL_VOICE, 0, "reed"},        {"flute.dvvoice", MATERIAL_VOICE, 0, "pipe"},
    {"lead.dvvoice", MATERIAL_VOICE, 0, "lead"},         {"pad.dvvoice", MATERIAL_VOICE, 0, "pad"},
    {"pad.dvvoice", MATERIAL_VOICE, 0, "fx"},            {"pluck.dvvoice", MATERIAL_VOICE, 0, "ethnic"},
    {"bell.dvvoice", MATERIAL_VOICE, 0, "perc"},         {"lead.dvvoice", MATERIAL_VOICE, 0, "sfx"},
};

// A General MIDI drum note's material; toms keep their pitch.
Material DrumMaterial(int32_t key, bool* pitched)
{
    *pitched = false;
    switch (key) {
    case 35: case 36: return {"kick.dvnoise", MATERIAL_NOISE, 0, "kick"};
    // 0x4500 is 69 * 256, which is key 69 in the units of basic_key.
    case 37: return {"rim.wav", MATERIAL_PCM, 0x4500, "rim"};
    case 38: case 40: return {"snare.dvnoise", MATERIAL_NOISE, 0, "snare"};
    case 39: return {"clap.dvnoise", MATERIAL_NOISE, 0, "clap"};
    case 42: case 44: return {"hihat_closed.dvnoise", MATERIAL_NOISE, 0, "hat"};
    // The toms share one material, so the pitched flag is what makes PlanUnits give each key its
    // own offset.
    case 41: case 43: case 45: case 47: case 48: case 50:
        *pitched = true;
        return {"tom.dvnoise", MATERIAL_NOISE, 0, "tom"};
    case 46: case 49: case 51: case 52: case 53: case 55: case 57: case 59:
        return {"hihat_open.dvnoise", MATERIAL_NOISE, 0, "cymbal"};
    default: return {"hihat_closed.dvnoise", MATERIAL_NOISE, 0, "perc"};
    }
}

// A unit to be: its material, name and notes (which never overlap), and the channel whose
// volume and pan it follows.
struct Plan {
    Material material;
    std::string name;
    int32_t channel;
    // Key 50 gives 5 and key 41 gives -4, because PlanUnits measures from key 45.
    int32_t key_offset = 0;  // drums: semitones from the material's own pitch
    std::vector<Note> notes;
};

// Rounds to the nearest clock by adding half the divisor first. At 960 ticks per beat, tick 3 is
// 1.5 clocks: (1440 + 480) / 960 gives 2. The 64-bit product has ample room for ticks up to
// MIDI_TICK_MAX. Ticks per beat must not be zero.
int64_t ToClock(int64_t tick, int32_t ticks_per_beat)
{
    return (tick * CLOCKS_PER_BEAT + ticks_per_beat / 2) / ticks_per_beat;
}

// The defaults of 120 beats per minute and 4 beats stand when the file gives no usable tempo or
// meter.
struct Timing {
    double tempo = 120.0;
    int32_t beat_num = 4;
    int32_t tempo_changes = 0, meter_changes = 0;
    std::string name;
};

// Reads every track into the channels; notes still held at a track's end end there.
bool Gather(const MidiFile& midi, std::array<Channel, 16>* channels, Timing* timing, std::string* error)
{
    // Tempo and meter events may sit in any track, so they are gathered with their ticks and
    // sorted once all tracks are read. Only then is the earliest one known.
    struct Change {
        int64_t tick;
        std::string bytes;
    };
    std::vector<Change> tempos, meters;
    for (size_t t = 0; t < midi.tracks.size(); t++) {
        // Held notes by channel and key, oldest first: a note-off ends the oldest.
        std::map<int32_t, std::vector<Note>> held;
        // Ticks never fall within a track, so after the loop this is the track's latest tick.
        int64_t last = 0;
        for (const MidiEvent& e : midi.tracks[t].events) {
            last = e.tick;
            int64_t clock = ToClock(e.tick, midi.ticks_per_beat);
            // Checked before the clock is stored. AddEvents and Build narrow clocks to 32 bits and
            // rely on this bound.
            if (clock > CLOCK_LIMIT) {
                *error = "the MIDI file lasts too long for a song";
                return false;
            }
            if (e.status == 0xFF) {
                if (e.meta == MIDI_META_TEMPO && e.bytes.size() == 3) tempos.push_back({e.tick, e.bytes});
                if (e.meta == MIDI_META_TIME_SIGNATURE && e.bytes.size() >= 2) meters.push_back({e.tick, e.bytes});
                // Only the first track's name is taken as the song's; names in later tracks
                // usually label instruments.
                if (e.meta == MIDI_META_TRACK_NAME && timing->name.empty() && t == 0) timing->name = e.bytes;
                continue;
            }
            if (e.status < 0x80 || e.status >= 0xF0) continue;
            const int32_t channel = e.status & 0x0F, type = e.status & 0xF0;
            Channel& c = (*channels)[static_cast<size_t>(channel)];
            // Channel and key in one number: channel 9 with key 36 gives 1188, and 1188 / 128
            // gives back 9. This needs keys below 128.
            const int32_t slot = channel * 128 + e.data[0];
            // A note-on with velocity 0 counts as a note-off, as MIDI defines it, so it falls
            // through to the next branch.
            if (type == 0x90 && e.data[1] > 0) {
                held[slot].push_back({clock, clock, e.data[0], e.data[1]});
            } else if (type == 0x80 || type == 0x90) {
                auto it = held.find(slot);
                // A note-off with nothing held on that key is ignored.
                if (it == held.end() || it->second.empty()) continue;
                Note note = it->second.front();
                it->second.erase(it->second.begin());
                note.end = clock;
                c.notes.push_back(note);
            } else if (type == 0xB0 && e.data[0] == 7) {
                c.volume.push_back({clock, e.data[1]});
            } else if (type == 0xB0 && e.data[0] == 10) {
                c.pan.push_back({clock, e.data[1]});
            } else if (type == 0xC0 && c.program < 0) {
                c.program = e.data[0];
            }
        }
        // This tick has already passed the limit check in the loop, so the ends given to held
        // notes stay within CLOCK_LIMIT too.
        const int64_t end = ToClock(last, midi.ticks_per_beat);
        for (auto& [slot, notes] : held) {
            for (Note note : notes) {
                note.end = end;
                (*channels)[static_cast<size_t>(slot / 128)].notes.push_back(note);
            }
        }
    }
    // The sort is stable, so of two changes at one tick the one from the earlier track comes first
    // and is the one kept.
    auto by_tick = [](const Change& a, const Change& b) { return a.tick < b.tick; };
    std::stable_sort(tempos.begin(), tempos.end(), by_tick);
    std::stable_sort(meters.begin(), meters.end(), by_tick);
    if (!tempos.empty()) {
        // Read as unsigned, since a plain char may be negative and would spoil the shifts. The
        // three bytes are microseconds per beat, high byte first: 07 A1 20 is 500000, which gives
        // 120 beats per minute.
        const auto* b = reinterpret_cast<const unsigned char*>(tempos[0].bytes.data());
        uint32_t micro = uint32_t{b[0]} << 16 | uint32_t{b[1]} << 8 | b[2];
        // Zero would divide by zero, so it leaves the default tempo.
        if (micro > 0) timing->tempo = 60e6 / micro;
        // Counts the events whose value differs from the first; repeats of the same tempo lose
        // nothing and are not reported.
        for (const Change& c : tempos) timing->tempo_changes += c.bytes != tempos[0].bytes;
    }
    if (!meters.empty()) {
        // The meter's beats counted in quarter notes, the beat of the MIDI clock.
        int32_t numerator = static_cast<unsigned char>(meters[0].bytes[0]);
        // The denominator as a power of two: 2 means quarters, 3 means eighths.
        int32_t power = static_cast<unsigned char>(meters[0].bytes[1]);
        // A meter of 3/2 becomes 3 << 1 = 6 quarters, and 6/8 becomes 6 >> 1 = 3. A meter of 7/8
        // is no whole number of quarters, so the count stays 0 and is refused below.
        int64_t quarters = power <= 2 ? int64_t{numerator} << (2 - power) : 0;
        if (power > 2 && numerator % (1 << std::min(power - 2, 30)) == 0) quarters = numerator >> (power - 2);
        // A meter outside 1 to 64 quarters leaves the default of 4 and is counted as a change, so
        // that the user is told.
        if (quarters >= 1 && quarters <= 64) timing->beat_num = static_cast<int32_t>(quarters);
        else timing->meter_changes++;
        // Just the numerator and denominator are compared; the other bytes concern the metronome
        // and do not alter the meter.
        for (const Change& c : meters) timing->meter_changes += c.bytes.substr(0, 2) != meters[0].bytes.substr(0, 2);
    }
    return true;
}

// Spreads each channel's notes over units that play one note at a time. Notes beyond 32 units
// are counted in *dropped per channel.
std::vector<Plan> PlanUnits(std::array<Channel, 16>* channels, std::array<int32_t, 16>* dropped)
{
    std::vector<Plan> plans;
    // Channels claim units in order, so when units run out it is the higher channels that tend to
    // lose notes.
    for (int32_t ch = 0; ch < 16; ch++) {
        Channel& c = (*channels)[static_cast<size_t>(ch)];
        // Notes at one clock go highest key first, so the top line of a chord reaches the first
        // free unit. With 60, 64 and 67 struck together on an unused channel, 67 opens the first
        // unit, 64 the second and 60 the third. The search for a free unit below relies on starts
        // never falling.
        std::stable_sort(c.notes.begin(), c.notes.end(), [](const Note& a, const Note& b) {
            return a.start != b.start ? a.start < b.start : a.key > b.key;
        });
        std::vector<size_t> mine;  // this channel's plans
        for (const Note& note : c.notes) {
            size_t chosen = SIZE_MAX;
            if (ch == DRUM_CHANNEL) {
                // One unit per drum note: a hit cuts the one before, as on a drum machine.
                for (size_t i : mine) {
                    // Every note in a drum plan has the same key, so looking at the first is
                    // enough. Hits are matched by key alone, whatever their ends.
                    if (plans[i].notes.front().key == note.key) chosen = i;
                }
            } else {
                for (size_t i : mine) {
                    // The last note of a melodic plan is also the one that ends latest, so no
                    // earlier note needs checking. The first free unit wins, which keeps the
                    // number of units low.
                    if (plans[i].notes.back().end <= note.start) {
                        chosen = i;
                        break;
                    }
                }
            }
            if (chosen == SIZE_MAX) {
                // Only this note is skipped: a later one may still find an existing unit free.
                if (plans.size() >= static_cast<size_t>(UNIT_MAX)) {
                    (*dropped)[static_cast<size_t>(ch)]++;
                    continue;
                }
                Plan plan;
                plan.channel = ch;
                char name[UNIT_NAME_SIZE];
                if (ch == DRUM_CHANNEL) {
                    bool pitched;
                    plan.material = DrumMaterial(note.key, &pitched);
                    if (pitched) plan.key_offset = note.key - 45;
                    std::snprintf(name, sizeof name, "%s %d", plan.material.name, static_cast<int>(note.key));
                } else {
                    // Programs 0 to 127 divide into families 0 to 15; program 33 gives 4, the
                    // bass. A channel with no program change falls to the piano.
                    plan.material = FAMILIES[std::max(c.program, 0) / 8];
                    std::snprintf(name, sizeof name, "ch%d %s", static_cast<int>(ch + 1), plan.material.name);
                    if (!mine.empty()) {
                        // Built in a separate string because snprintf must not read from the
                        // buffer it writes. The second unit of channel 1 may be called "ch1 piano
                        // 2".
                        std::string numbered = std::string(name) + " " + std::to_string(mine.size() + 1);
                        std::snprintf(name, sizeof name, "%s", numbered.c_str());
                    }
                }
                plan.name = name;
                // The size before the push is the new plan's index. Indices are kept rather than
                // pointers because growing the vector can move the plans.
                mine.push_back(plans.size());
                plans.push_back(plan);
                chosen = plans.size() - 1;
            }
            plans[chosen].notes.push_back(note);
        }
    }
    return plans;
}

// The starter library: beside an installed dvtool, or in the build tree.
std::string FindMaterials()
{
    char self[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for it.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "";
    self[length] = '\0';
    std::filesystem::path folder = std::filesystem::path(self).parent_path();
    // The first folder that exists wins, so an installed library beside the program is preferred.
    // An empty result makes Import_Command ask for --materials.
    for (const char* relative : {"../share/dorvak/my_material", "../../share/dorvak/my_material"}) {
        std::error_code ignored;
        if (std::filesystem::is_directory(folder / relative, ignored)) return (folder / relative).lexically_normal();
    }
    return "";
}

// Loads the plan's material as a new unit, which is then taken from the end of the unit list, then
// sets its name and basic key. It must run before AddEvents, which computes keys from the basic
// key left here.
bool AddUnit(const Plan& plan, const std::string& materials, std::string* error)
{
    std::string path = materials + "/" + plan.material.file;
    bool newer = false;
    // A kind that is neither voice nor noise is loaded as PCM.
    bool added = plan.material.kind == MATERIAL_VOICE   ? Unit_AddVoice(path.c_str(), &newer)
                 : plan.material.kind == MATERIAL_NOISE ? Unit_AddNoise(path.c_str(), &newer)
                                                        : Unit_AddPcm(path.c_str());
    if (!added) {
        *error = "cannot load the material '" + path + "'";
        return false;
    }
    UnitRecord* unit = Unit_Get(Units_Count() - 1);
    std::snprintf(unit->name, sizeof unit->name, "%s", plan.name.c_str());
    if (plan.material.basic_key) {
        // The unit's own key and that of its first voice are set together, so that the two agree.
        unit->material.basic_key = plan.material.basic_key;
        unit->material.voices[0].basic_key = plan.material.basic_key;
    }
    return true;
}

// Writes a plan's notes as key, velocity and on events, then the channel's controls. After the
// first event that cannot be added, nothing more is tried and the result is false.
bool AddEvents(UnitRecord* unit, const Plan& plan, const Channel& channel)
{
    bool ok = true;
    // The values a unit is taken to start with. An event is written only when a note needs
    // something else, which saves room in the song.
    int32_t key = 0x6000, velocity = 104;
    for (size_t i = 0; i < plan.notes.size(); i++) {
        const Note& n = plan.notes[i];
        auto clock = static_cast<int32_t>(n.start);
        // Unit keys are relative: 0x6000 sounds the material at its basic key. For key 60 on the
        // piano, 0x6000 + 0x3C00 - 0x3900 gives 0x6300, three semitones up. A drum at offset 5
        // gets 0x6500.
        int32_t wanted = plan.channel == DRUM_CHANNEL ? 0x6000 + plan.key_offset * 256
                                                      : 0x6000 + n.key * 256 - unit->material.basic_key;
        if (wanted != key) ok = ok && Unit_AddEvent(unit, EVENTKIND_KEY, clock, key = wanted);
        if (n.velocity != velocity) ok = ok && Unit_AddEvent(unit, EVENTKIND_VELOCITY, clock, velocity = n.velocity);
        // A note that starts and ends at one clock still gets a length of 1.
        int64_t length = std::max<int64_t>(n.end - n.start, 1);
        ok = ok && Unit_AddEvent(unit, EVENTKIND_ON, clock, static_cast<int32_t>(length));
    }
    // Every unit of a channel gets the full list of controls, since a chord's notes may lie in
    // several units that must follow the same volume and pan.
    for (const Control& c : channel.volume) ok = ok && Unit_AddEvent(unit, EVENTKIND_VOLUME, static_cast<int32_t>(c.clock), c.value);
    for (const Control& c : channel.pan) ok = ok && Unit_AddEvent(unit, EVENTKIND_PAN, static_cast<int32_t>(c.clock), c.value);
    return ok;
}

// Reads, gathers and plans before touching the song, so a bad MIDI file fails early. It expects a
// song already created and leaves its release to the caller on every path.
int Build(const std::string& in, const std::string& out, bool to_stdout, const std::string& materials)
{
    MidiFile midi;
    std::string error;
    if (!MidiFile_Read(in.c_str(), &midi, &error)) return Cli_Fail(COMMAND, "cannot read '%s': %s", in.c_str(), error.c_str());
    std::array<Channel, 16> channels;
    Timing timing;
    if (!Gather(midi, &channels, &timing, &error)) return Cli_Fail(COMMAND, "cannot import '%s': %s", in.c_str(), error.c_str());
    std::array<int32_t, 16> dropped = {};
    std::vector<Plan> plans = PlanUnits(&channels, &dropped);

    Master_Set(timing.beat_num, static_cast<float>(timing.tempo), CLOCKS_PER_BEAT);
    if (!timing.name.empty()) Song_SetName(timing.name.c_str());
    // Only note ends count towards the length; a controller after the last note does not extend
    // it.
    int64_t last = 0;
    for (const Plan& plan : plans) {
        if (!AddUnit(plan, materials, &error)) return Cli_Fail(COMMAND, "cannot import '%s': %s", in.c_str(), error.c_str());
        UnitRecord* unit = Unit_Get(Units_Count() - 1);
        if (!AddEvents(unit, plan, channels[static_cast<size_t>(plan.channel)]))
            return Cli_Fail(COMMAND, "cannot import '%s': more events than a song holds", in.c_str());
        for (const Note& n : plan.notes) last = std::max(last, n.end);
    }
    Master_AdjustMeasNum(static_cast<int32_t>(last));

    // These reports go to standard error because standard output may be carrying the project.
    if (timing.tempo_changes > 0)
        std::fprintf(stderr, "dvtool %s: a song has one tempo: %d tempo changes left out (it plays at %.2f beats per "
                     "minute)\n", COMMAND, timing.tempo_changes, timing.tempo);
    if (timing.meter_changes > 0)
        std::fprintf(stderr, "dvtool %s: a song has one meter: %d meter changes left out (%d beats per measure)\n",
                     COMMAND, timing.meter_changes, timing.beat_num);
    for (int32_t ch = 0; ch < 16; ch++) {
        if (dropped[static_cast<size_t>(ch)] > 0)
            std::fprintf(stderr, "dvtool %s: channel %d: %d notes left out: they need more than %d units\n", COMMAND,
                         ch + 1, dropped[static_cast<size_t>(ch)], UNIT_MAX);
    }
    // Only a warning: a project without units is still written.
    if (plans.empty()) std::fprintf(stderr, "dvtool %s: '%s' has no notes\n", COMMAND, in.c_str());

    bool written = to_stdout ? SongFile_WriteStream(stdout, false) : SongFile_Save(out.c_str(), false);
    if (written) return CLI_OK;
    std::string reason = Output_Reason(SongFile_LastError(), SongFile_LastSystemError());
    if (to_stdout) return Cli_Fail(COMMAND, "cannot write to standard output: %s", reason.c_str());
    return Cli_Fail(COMMAND, "cannot write '%s': %s", out.c_str(), reason.c_str());
}

}  // namespace

// Checks the command line, the output and the material folder before creating the song, so those
// failures have nothing to release.
int Import_Command(int argc, char** argv)
{
    std::string materials;
    const CliOption options[] = {{"--materials", nullptr, nullptr, nullptr, nullptr, 0, &materials}};
    std::vector<std::string> operands;
    bool help_shown;
    int status = Cli_Parse(argc, argv, COMMAND, IMPORT_HELP, options, 1, &operands, 2,
                           "a MIDI file and an output file", &help_shown);
    if (status != CLI_OK || help_shown) return status;
    bool to_stdout;
    status = Output_Check(COMMAND, operands[0], operands[1], &to_stdout);
    if (status != CLI_OK) return status;
    if (materials.empty()) materials = FindMaterials();
    struct stat info;
    // A folder given by the user is used or refused as it stands; the default places are searched
    // only when none was given.
    if (materials.empty() || stat(materials.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Cli_Fail(COMMAND, "cannot find the material library%s%s; give it with --materials DIR",
                        materials.empty() ? "" : " ", materials.c_str());
    if (!Song_Create()) return Cli_Fail(COMMAND, "out of memory");
    // The status is held rather than returned at once, so that the song is released after failure
    // as well as success.
    status = Build(operands[0], operands[1], to_stdout, materials);
    Song_Release();
    return status;
}
