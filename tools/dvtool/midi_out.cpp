// dvtool midi: a song as a type-1 standard MIDI file, for other tools to take its melodies: the
// tempo and meter, one track per unit named after it, notes with their velocities, pan and
// volume as controllers. What MIDI cannot carry is listed on standard error.
#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/input.h"
#include "tools/dvtool/midi_file.h"
#include "tools/dvtool/output.h"

#include "engine/base/safe_save.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

// Converts a loaded song to MIDI events in memory and writes the bytes in one go at the end.
// Midi_Command checks that the timing fits the format, builds a first track for the whole song,
// then has UnitTrack make one track per unit. UnitTrack counts in a Losses record what it had to
// change or omit, and Report prints those counts. The song is read through the engine's global
// calls, so it must be loaded before anything is asked of it. Output goes straight to standard
// output or through SafeSave_Write, which is given WriteBytes as its callback.
const char* const MIDI_HELP =
    "Usage: dvtool midi IN OUT.mid\n"
    "\n"
    "Writes a project (.dvarp) or tune (.dvtune) as a type-1 standard MIDI file: a first\n"
    "track with the song's name, comment, tempo, meter and the loop (markers \"loopStart\" at\n"
    "the repeat measure and \"loopEnd\" at the play end), then one track per unit, named after\n"
    "it, on a channel of its own (channel 10, the drums, is left out; from the 16th unit on,\n"
    "channels are shared): its notes at their keys with their velocities, its volume\n"
    "(controller 7) and pan (controller 10). A clock is a MIDI tick.\n"
    "\n"
    "What MIDI cannot carry is listed on standard error: the sounds themselves, delays,\n"
    "glides, keys between semitones, key changes during a note, silent notes.\n"
    "\n"
    "OUT is written through a temporary file beside it; - writes to standard output.\n"
    "\n"
    "Options:\n"
    "  --help   show this help\n"
    "\n"
    "Exit status: 0 written, 1 the song could not be read or the file not written,\n"
    "2 bad command line.\n";

static const char* const COMMAND = "midi";

namespace {

// What a unit had that its track could not carry, counted for the report.
struct Losses {
    int32_t portamento = 0;
    // These notes are still written, at the nearest semitone.
    int32_t between_semitones = 0;
    int32_t key_changes = 0;
    int32_t out_of_range = 0;
    int32_t silent = 0;
};

// The value of the latest event of a list at or before `clock`, or `fallback`.
int32_t ValueAt(const EventRecord* e, int32_t clock, int32_t fallback)
{
    int32_t value = fallback;
    // Stops at the first later event, so the list must be in clock order. An event exactly at the
    // clock counts.
    for (; e && e->clock <= clock; e = e->next) value = e->value;
    return value;
}

// MIDI data bytes have seven bits, as the eighth marks a status byte; 130 becomes 127 and -3
// becomes 0.
uint8_t Clamp7(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 127)); }

// Gives the lowest bytes of a value, highest first: 500000 in 3 bytes is 07 A1 20. Higher bits
// that do not fit are dropped.
std::string BigEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; i--) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// Collects the controllers first and the notes after them, then sorts by tick. As the sort is
// stable, a volume or pan change at the tick of a note-on stays ahead of it and applies to that
// note.
MidiTrack UnitTrack(int32_t index, const UnitRecord* unit, uint8_t channel, Losses* losses)
{
    MidiTrack track;
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    size_t name_length = strnlen(unit->name, sizeof unit->name);
    std::string name = name_length ? std::string(unit->name, name_length) : "unit " + std::to_string(index);
    track.events.push_back(MidiEvent_Meta(0, MIDI_META_TRACK_NAME, name));
    // The engine's starting volume and pan, which a synthesiser would not assume.
    track.events.push_back(MidiEvent_Channel(0, static_cast<uint8_t>(0xB0 | channel), 7, 104));
    // The starting values are added before the unit's own events, so an event of the unit at clock
    // 0 comes later and wins.
    track.events.push_back(MidiEvent_Channel(0, static_cast<uint8_t>(0xB0 | channel), 10, 64));
    for (const EventRecord* e = unit->lists[EVENTKIND_VOLUME].head; e; e = e->next)
        track.events.push_back(MidiEvent_Channel(e->clock, static_cast<uint8_t>(0xB0 | channel), 7, Clamp7(e->value)));
    for (const EventRecord* e = unit->lists[EVENTKIND_PAN].head; e; e = e->next)
        track.events.push_back(MidiEvent_Channel(e->clock, static_cast<uint8_t>(0xB0 | channel), 10, Clamp7(e->value)));
    for (const EventRecord* e = unit->lists[EVENTKIND_PORTAMENTO].head; e; e = e->next) losses->portamento++;

    const EventRecord* keys = unit->lists[EVENTKIND_KEY].head;
    const EventRecord* velocities = unit->lists[EVENTKIND_VELOCITY].head;
    for (const EventRecord* e = unit->lists[EVENTKIND_ON].head; e; e = e->next) {
        // A unit plays one note at a time: the next note ends this one.
        int64_t end = int64_t{e->clock} + std::max(e->value, 0);
        // A note at 480 with length 960 ends at 720 when the next one starts there.
        if (e->next) end = std::min<int64_t>(end, e->next->clock);
        int32_t velocity = ValueAt(velocities, e->clock, 104);
        // MIDI reads a note-on with velocity 0 as a note-off, so such a note cannot be written and
        // is only counted.
        if (velocity <= 0) {
            losses->silent++;
            continue;
        }
        // The reverse of the import's key sum: basic key 0x3900 with key 0x6300 gives 0x3C00, MIDI
        // key 60.
        int64_t pitch = int64_t{unit->material.basic_key} + ValueAt(keys, e->clock, 0x6000) - 0x6000;
        if (pitch % 256 != 0) losses->between_semitones++;
        // Adding a half and taking the floor rounds to the nearest key, for negative pitches as
        // well; 60.5 becomes 61.
        int64_t note = static_cast<int64_t>(std::floor(pitch / 256.0 + 0.5));
        if (note < 0 || note > 127) losses->out_of_range++;
        // Looks for a key event strictly inside the note. One at its start has already set the
        // pitch, and one at its end belongs to what follows. The break counts each note once,
        // however many changes it has.
        for (const EventRecord* k = keys; k && k->clock < end; k = k->next) {
            if (k->clock > e->clock) {
                losses->key_changes++;
                break;
            }
        }
        // Clamped while still 64 bits wide, so narrowing cannot turn a far-off pitch into a
        // plausible key.
        uint8_t key = Clamp7(static_cast<int32_t>(std::clamp<int64_t>(note, 0, 127)));
        track.events.push_back(MidiEvent_Channel(e->clock, static_cast<uint8_t>(0x90 | channel), key, Clamp7(velocity)));
        track.events.push_back(MidiEvent_Channel(end, static_cast<uint8_t>(0x80 | channel), key, 0));
    }
    // A note that ends where the next starts must end first, whatever the stable sort keeps.
    std::stable_sort(track.events.begin(), track.events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return (a.status & 0xF0) == 0x80 && (b.status & 0xF0) != 0x80;
    });
    return track;
}

void Report(const char* what, int32_t count, const std::string& unit)
{
    if (count > 0) std::fprintf(stderr, "dvtool %s: not carried: %s: %d %s\n", COMMAND, unit.c_str(), count, what);
}

// Carries the bytes through the callback's untyped context. It does not own them, so they must
// outlive the call to SafeSave_Write.
struct WriteJob {
    const std::vector<uint8_t>* bytes;
};

bool WriteBytes(const char* temp_path, void* context)
{
    const auto* job = static_cast<const WriteJob*>(context);
    FILE* f = std::fopen(temp_path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(job->bytes->data(), 1, job->bytes->size(), f) == job->bytes->size();
    // Buffered data may reach the disk only on closing, so a failure here means the file is
    // incomplete. The file is closed even after a short write.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace

int Midi_Command(int argc, char** argv)
{
    std::vector<std::string> operands;
    bool help_shown;
    int status = Cli_Parse(argc, argv, COMMAND, MIDI_HELP, nullptr, 0, &operands, 2, "a song file and an output file",
                           &help_shown);
    if (status != CLI_OK || help_shown) return status;
    const std::string& in = operands[0];
    const std::string& out = operands[1];
    bool to_stdout;
    status = Output_Check(COMMAND, in, out, &to_stdout);
    if (status != CLI_OK) return status;
    InputKind kind;
    status = Input_Require(COMMAND, in.c_str(), Input_IsSong, "a project or tune", &kind);
    if (status != CLI_OK) return status;
    std::string error;
    if (!Input_LoadSong(in.c_str(), kind, &error)) return Cli_Fail(COMMAND, "cannot read '%s': %s", in.c_str(), error.c_str());

    const int32_t beat_clock = Master_GetBeatClock(), beat_num = Master_GetBeatNum();
    const float tempo = Master_GetBeatTempo();
    // The header keeps ticks per beat in 15 bits; the top bit would announce SMPTE timing.
    if (beat_clock < 1 || beat_clock > 0x7FFF)
        return Cli_Fail(COMMAND, "cannot write '%s': %d clocks per beat do not fit a MIDI file", out.c_str(), beat_clock);
    // The tempo is stored as microseconds per beat in three bytes. At 4 beats per minute that is
    // 15000000, which still fits, and at 60e6 it is 1. Written as a negated range, the test also
    // refuses a tempo that is not a number.
    if (!(tempo >= 4.0f && tempo <= 60e6f))
        return Cli_Fail(COMMAND, "cannot write '%s': a tempo of %g does not fit a MIDI file", out.c_str(), tempo);

    MidiFile file;
    file.ticks_per_beat = beat_clock;
    MidiTrack conductor;
    const char* name = Song_GetName();
    if (name) conductor.events.push_back(MidiEvent_Meta(0, MIDI_META_TRACK_NAME, name));
    const char* comment = Song_GetComment();
    if (comment && *comment) conductor.events.push_back(MidiEvent_Meta(0, MIDI_META_TEXT, comment));
    conductor.events.push_back(
        MidiEvent_Meta(0, MIDI_META_TEMPO, BigEndian(static_cast<uint32_t>(std::lround(60e6 / tempo)), 3)));
    // A tempo of 130 is stored as 461538 microseconds and reads back as about 130.0001, close
    // enough to pass without a message.
    if (std::fabs(60e6 / std::lround(60e6 / tempo) - tempo) > 0.001)
        std::fprintf(stderr, "dvtool %s: not carried: the tempo %g is rounded to whole microseconds per beat\n", COMMAND,
                     tempo);
    // The 2 makes the beat a quarter note. The numerator has a single byte, hence the clamp and
    // the message after it.
    std::string meter = {static_cast<char>(std::clamp(beat_num, 1, 255)), 2, 24, 8};
    if (beat_num < 1 || beat_num > 255)
        std::fprintf(stderr, "dvtool %s: not carried: %d beats per measure\n", COMMAND, beat_num);
    conductor.events.push_back(MidiEvent_Meta(0, MIDI_META_TIME_SIGNATURE, meter));
    // Uses the song's real beat count rather than the clamped one, so the markers stay at the
    // right clocks. With 4 beats of 480 clocks, repeat measure 2 lies at tick 3840.
    const int64_t measure = int64_t{beat_num} * beat_clock;
    conductor.events.push_back(MidiEvent_Meta(Master_GetRepeatMeas() * measure, MIDI_META_MARKER, "loopStart"));
    conductor.events.push_back(MidiEvent_Meta(Master_GetPlayMeas() * measure, MIDI_META_MARKER, "loopEnd"));
    // Must be the first track, where readers of type 1 files look for tempo and song name.
    file.tracks.push_back(conductor);

    int32_t units = 0;
    for (int32_t i = 0; i < Units_Count(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        if (!unit) continue;
        // Channel 10 is the drums' in General MIDI: units keep to the other fifteen.
        int32_t slot = units % 15;
        auto channel = static_cast<uint8_t>(slot < 9 ? slot : slot + 1);
        // Tested before the count goes up, so the message appears once, at the 16th unit.
        if (units == 15)
            std::fprintf(stderr, "dvtool %s: not carried: from the 16th unit on, units share channels, and so their "
                         "volume and pan\n", COMMAND);
        units++;
        Losses losses;
        file.tracks.push_back(UnitTrack(i, unit, channel, &losses));
        std::string label = "unit " + std::to_string(i);
        Report("portamento events (glides)", losses.portamento, label);
        Report("notes between semitones (rounded)", losses.between_semitones, label);
        Report("notes whose key changes while they sound", losses.key_changes, label);
        Report("notes outside MIDI's keys (moved to the nearest)", losses.out_of_range, label);
        Report("silent notes (velocity 0, left out)", losses.silent, label);
    }
    if (units > 0)
        std::fprintf(stderr, "dvtool %s: not carried: the units' sounds (voices, noises and PCM)\n", COMMAND);
    for (int32_t i = 0; i < Delays_Count(); i++) {
        if (Delay_IsActive(i)) std::fprintf(stderr, "dvtool %s: not carried: delay %d (an echo)\n", COMMAND, i);
    }

    std::vector<uint8_t> bytes = MidiFile_Bytes(file);
    if (to_stdout) {
        // With the signal ignored, a reader that closes the pipe early causes a write error that
        // can be reported, instead of ending the program.
        std::signal(SIGPIPE, SIG_IGN);
        // Cleared so that a value left by an earlier call is not given as the reason; EIO stands
        // in when none is set.
        errno = 0;
        // The flush brings out errors that buffering would otherwise hide until exit.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            return Cli_Fail(COMMAND, "cannot write to standard output: %s", std::strerror(errno ? errno : EIO));
        return CLI_OK;
    }
    WriteJob job{&bytes};
    if (!SafeSave_Write(out.c_str(), WriteBytes, &job))
        return Cli_Fail(COMMAND, "cannot write '%s': %s", out.c_str(), std::strerror(errno ? errno : EIO));
    return CLI_OK;
}
