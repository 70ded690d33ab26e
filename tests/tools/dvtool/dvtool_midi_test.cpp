// dvtool midi and dvtool import end to end: a song written as MIDI is read back with a MIDI
// reader from Debian's packages (python3-mido), never with our own; hand-made MIDI files and one
// from Debian's packages are imported and the projects read back with the engine.
#include "engine/files/song_file.h"
#include "engine/materials/voice.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/io/io_test_util.h"
#include "tests/engine/test_voice.h"
#include "tests/tools/dvtool/dvtool_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A MIDI file by hand: a header, then tracks of (delta, bytes...) events.
class HandMidi {
public:
    explicit HandMidi(int format = 1, int division = 96) : format_(format), division_(division) {}
    // Starts an empty track. Event appends to the last track, so Track must be called before the
    // first Event. Both return the object, so a whole file can be written as one chain.
    HandMidi& Track() { return tracks_.emplace_back(), *this; }
    HandMidi& Event(uint32_t delta, std::initializer_list<int> bytes)
    {
        Bytes& t = tracks_.back();
        uint8_t v[4];
        int n = 0;
        // Writes the delta as a MIDI variable-length number: seven bits a byte, collected low end
        // first, then stored high end first with 0x80 on every byte but the last. Delta 240 gives
        // v = {0x70, 0x01} and is stored as 0x81 0x70; delta 0 still gives one byte. Four bytes
        // hold 28 bits, so a delta must stay below 0x10000000.
        do {
            v[n++] = delta & 0x7F;
            delta >>= 7;
        } while (delta);
        while (n--) t.push_back(static_cast<uint8_t>(v[n] | (n ? 0x80 : 0)));
        // The bytes go in as given, with no status byte added or checked, so a test can leave the
        // status out to use running status.
        for (int b : bytes) t.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    Bytes Build() const
    {
        // The format and the track count each get one byte under a zero high byte, so both must
        // stay below 256. The division is written in full, high byte first.
        Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format_), 0,
                     static_cast<uint8_t>(tracks_.size()), static_cast<uint8_t>(division_ >> 8),
                     static_cast<uint8_t>(division_)};
        for (const Bytes& t : tracks_) {
            // The end-of-track event goes into a copy, so tracks_ stays as the test wrote it and
            // Build can be called again.
            Bytes body = t;
            body.insert(body.end(), {0, 0xFF, 0x2F, 0});
            // The length counts the end-of-track event too. Only its two low bytes are filled in,
            // so a track may take at most 65535 bytes with that event.
            out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(body.size() >> 8),
                                   static_cast<uint8_t>(body.size())});
            out.insert(out.end(), body.begin(), body.end());
        }
        return out;
    }

private:
    int format_, division_;
    std::vector<Bytes> tracks_;
};

// Returns the interpreter to put at the front of a shell command, or an empty string when there is
// none, which the caller turns into a skipped test.
std::string Python()
{
    // Debian's modules live with Debian's interpreter.
    if (std::filesystem::exists("/usr/bin/python3")) return "/usr/bin/python3";
    return std::system("command -v python3 >/dev/null 2>&1") == 0 ? "python3" : "";
}

class DvtoolMidiTest : public DvtoolShellTest {
protected:
    // Imports `midi` and reads the project back into the song; the exit status.
    int Import(const Bytes& midi, std::string* err)
    {
        if (midi.empty()) std::ofstream(Path("in.mid"), std::ios::binary);  // WriteFile needs a byte to point at
        else WriteFile(Path("in.mid"), midi);
        // The line goes through the shell, so the paths are put in single quotes here and must not
        // contain one themselves.
        int status = RunLine("import '" + Path("in.mid") + "' '" + Path("out.dvarp") + "' --materials '" + DORVAK_DEMO_DIR +
                             "/my_material'",
                         err);
        // The project is read only after a successful import. After a refused one the engine's
        // tables do not hold the imported song, so a test must check the status before it looks at
        // units.
        if (status == 0) {
            EXPECT_TRUE(SongFile_Read(Path("out.dvarp").c_str(), nullptr, true));
        }
        return status;
    }

    static std::vector<std::string> UnitNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Units_Count(); i++) names.push_back(Unit_Get(i)->name);
        return names;
    }
    // Counts the events of one kind by walking that kind's list from its head; a unit keeps a
    // separate list for each kind.
    static int32_t Count(const UnitRecord* u, int32_t kind) { return EventList_Count(u->lists[kind].head); }

};

TEST_F(DvtoolMidiTest, MidiOutReadBackByAnotherReader)
{
    std::string python = Python();
    if (python.empty()) GTEST_SKIP() << "python3 is not installed: the MIDI file cannot be read back with mido";
    // No Python skips the test, but Python without mido fails it, so an incomplete setup does not
    // pass unnoticed.
    ASSERT_EQ(std::system((python + " -c 'import mido' 2>/dev/null").c_str()), 0)
        << "python3-mido is missing (scripts/bootstrap.sh installs it)";

    // Three beats of 480 clocks make a measure of 1440 clocks. At 150 bpm a beat lasts 60000000 /
    // 150 = 400000 µs, the tempo expected in the file.
    Master_Set(3, 150.0f, 480);
    ASSERT_TRUE(Song_SetName("waltz"));
    // MIDI notes cannot carry this echo, so the export has to name it on standard error.
    ASSERT_TRUE(Delay_Add(DELAYSCALE_BEAT, 1.0f, 30.0f, 0));
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    UnitRecord* lead = Unit_Get(0);
    std::strcpy(lead->name, "lead");
    lead->correct = 1.0f;
    lead->material.basic_key = 0x4500;  // key 0x6000 sounds A4, MIDI note 69
    ASSERT_TRUE(Unit_SetVoiceCount(lead, 1));
    TestVoice_Init(&lead->material.voices[0], 0x4500, 100, 64, PLAY_LOOP);
    TestVoice_SetOvertone(&lead->material.voices[0], {{1, 128}});
    Unit_AddEvent(lead, EVENTKIND_ON, 0, 400);
    Unit_AddEvent(lead, EVENTKIND_ON, 480, 960);  // cut by the next note at 960
    // 0x6300 is three semitones above 0x6000, since the high byte counts semitones: note 69 + 3 =
    // 72.
    Unit_AddEvent(lead, EVENTKIND_KEY, 480, 0x6300);
    Unit_AddEvent(lead, EVENTKIND_ON, 960, 480);
    Unit_AddEvent(lead, EVENTKIND_KEY, 960, 0x6080);  // half a semitone up: rounded
    Unit_AddEvent(lead, EVENTKIND_VELOCITY, 0, 90);
    // A MIDI data byte ends at 127, so velocity 128 is expected as 127.
    Unit_AddEvent(lead, EVENTKIND_VELOCITY, 960, 128);
    Unit_AddEvent(lead, EVENTKIND_PAN, 480, 20);
    Unit_AddEvent(lead, EVENTKIND_VOLUME, 960, 70);
    Unit_AddEvent(lead, EVENTKIND_PORTAMENTO, 0, 100);
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_NOISE, 0));
    UnitRecord* drum = Unit_Get(1);
    drum->correct = 1.0f;
    drum->material.basic_key = 0x3000;
    ASSERT_TRUE(Unit_SetVoiceCount(drum, 1));
    Voice_InitNoise(&drum->material.voices[0]);
    drum->material.voices[0].basic_key = 0x3000;
    drum->material.voices[0].noise.length_44k = 100;
    Unit_AddEvent(drum, EVENTKIND_ON, 1440, 240);
    Unit_AddEvent(drum, EVENTKIND_ON, 1680, 100);
    // In MIDI a note-on with velocity 0 means note-off, so this note cannot be written as one. It
    // has to be missing from the track and counted in the messages.
    Unit_AddEvent(drum, EVENTKIND_VELOCITY, 1680, 0);  // silent
    // Two measures of 1440 clocks put loopEnd at 2880, and repeating from measure 1 puts loopStart
    // at 1440.
    Master_SetMeasNum(2);
    Master_SetRepeatMeas(1);
    ASSERT_TRUE(SongFile_Save(Path("song.dvarp").c_str(), false));

    std::string err;
    ASSERT_EQ(RunLine("midi '" + Path("song.dvarp") + "' '" + Path("song.mid") + "'", &err), 0) << err;
    // Whatever the MIDI file cannot hold must be reported although the command succeeds with
    // status 0.
    for (const char* line : {"unit 0: 1 portamento events", "unit 0: 1 notes between semitones", "unit 1: 1 silent notes",
                             "the units' sounds", "delay 0 (an echo)"})
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;

    // The script adds up the delta times, so it prints absolute ticks, and it takes a note-on with
    // velocity 0 as a note-off, so either way of ending a note gives the same text. The stream is
    // a temporary, closed at the end of this statement, so the script is complete before Python
    // runs it.
    std::ofstream(Path("read.py")) << R"(import sys, mido
m = mido.MidiFile(sys.argv[1])
print('type', m.type, m.ticks_per_beat, len(m.tracks))
for t in m.tracks:
    now = 0
    print('track', t.name)
    for e in t:
        now += e.time
        if e.type == 'set_tempo': print('tempo', e.tempo)
        if e.type == 'time_signature': print('meter', e.numerator, e.denominator)
        if e.type == 'marker': print('marker', now, e.text)
        if e.type == 'note_on' and e.velocity > 0: print('on', now, e.channel, e.note, e.velocity)
        if e.type == 'note_off' or (e.type == 'note_on' and e.velocity == 0): print('off', now, e.channel, e.note)
        if e.type == 'control_change': print('cc', now, e.channel, e.control, e.value)
)";
    std::string command = python + " '" + Path("read.py") + "' '" + Path("song.mid") + "' >'" + Path("read.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Bytes read = ReadFile(Path("read.txt"));
    std::string text(read.begin(), read.end());
    // With 480 ticks per beat the ticks equal the song's clocks. Volume 104, pan 64 and velocity
    // 104 are expected where the song sets none. Velocity 90 from clock 0 still holds for the note
    // at 480, which ends at 960 instead of 1440. The second unit was given no name here and
    // appears as "unit 1".
    const char* expected =
        "type 1 480 3\n"
        "track waltz\ntempo 400000\nmeter 3 4\nmarker 1440 loopStart\nmarker 2880 loopEnd\n"
        "track lead\ncc 0 0 7 104\ncc 0 0 10 64\non 0 0 69 90\noff 400 0 69\ncc 480 0 10 20\non 480 0 72 90\n"
        "off 960 0 72\ncc 960 0 7 70\non 960 0 70 127\noff 1440 0 70\n"
        "track unit 1\ncc 0 1 7 104\ncc 0 1 10 64\non 1440 1 48 104\noff 1680 1 48\n";
    EXPECT_EQ(text, expected);
}

TEST_F(DvtoolMidiTest, ChordsSpreadOverUnitsAndDrumsBecomeNoiseUnitsPerNote)
{
    HandMidi midi(1, 96);
    midi.Track()
        .Event(0, {0xFF, 0x03, 4, 's', 'o', 'n', 'g'})
        .Event(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20})  // 500000 µs: 120 bpm
        .Event(0, {0xFF, 0x58, 4, 3, 2, 24, 8});       // 3/4
    // Channel 1: program 33 (bass family), a C major chord of three notes, then a single note.
    midi.Track()
        .Event(0, {0xC0, 33})
        .Event(0, {0xB0, 7, 90})
        .Event(0, {0xB0, 10, 30})
        .Event(0, {0x90, 60, 100})
        .Event(0, {64, 80})  // running status
        .Event(0, {67, 60})
        .Event(96, {0x80, 60, 0})
        .Event(0, {64, 0})
        .Event(0, {67, 0})
        .Event(0, {0x90, 72, 127})
        .Event(48, {0x90, 72, 0});
    // Channel 10: kick, snare, kick, closed hat.
    midi.Track()
        .Event(0, {0x99, 36, 110})
        .Event(24, {0x89, 36, 0})
        .Event(0, {0x99, 38, 90})
        .Event(24, {0x89, 38, 0})
        .Event(0, {0x99, 36, 100})
        .Event(0, {0x99, 42, 70})
        .Event(24, {0x89, 36, 0})
        .Event(0, {0x89, 42, 0});
    std::string err;
    ASSERT_EQ(Import(midi.Build(), &err), 0) << err;
    // Everything in this file fits into a song, so the import must have nothing to report.
    EXPECT_EQ(err, "");
    EXPECT_STREQ(Song_GetName(), "song");
    EXPECT_EQ(Master_GetBeatNum(), 3);
    EXPECT_FLOAT_EQ(Master_GetBeatTempo(), 120.0f);
    // The project has 480 clocks per beat while the file has 96 ticks, so the times below are
    // ticks times 5.
    EXPECT_EQ(Master_GetBeatClock(), 480);
    EXPECT_EQ(UnitNames(), (std::vector<std::string>{"ch1 bass", "ch1 bass 2", "ch1 bass 3", "kick 36", "snare 38",
                                                      "hat 42"}));
    // The chord: one note per unit, the highest first; the single note after it reuses a unit.
    const UnitRecord* top = Unit_Get(0);
    EXPECT_EQ(top->material_kind, MATERIAL_VOICE);
    ASSERT_EQ(Count(top, EVENTKIND_ON), 2);
    EXPECT_EQ(top->lists[EVENTKIND_ON].head->clock, 0);
    // The chord lasts 96 ticks, 480 clocks. The single note starts there and lasts 48 ticks, 240
    // clocks.
    EXPECT_EQ(top->lists[EVENTKIND_ON].head->value, 480);
    EXPECT_EQ(top->lists[EVENTKIND_ON].head->next->clock, 480);
    EXPECT_EQ(top->lists[EVENTKIND_ON].head->next->value, 240);
    const EventRecord* key = top->lists[EVENTKIND_KEY].head;
    ASSERT_TRUE(key);
    // The sounding key is the unit's basic key moved by the key event's distance from 0x6000. The
    // high byte is the MIDI note, here 67, the top of the chord.
    EXPECT_EQ(top->material.basic_key + key->value - 0x6000, 67 << 8);
    // Velocity 60 was sent with note 67, so this shows that a velocity stays with its note when
    // the chord is spread out.
    EXPECT_EQ(top->lists[EVENTKIND_VELOCITY].head->value, 60);
    for (int32_t i = 0; i < 3; i++) {
        // Volume and pan belong to the whole channel, so all three of its units must get them.
        EXPECT_EQ(Unit_Get(i)->lists[EVENTKIND_VOLUME].head->value, 90);
        EXPECT_EQ(Unit_Get(i)->lists[EVENTKIND_PAN].head->value, 30);
    }
    const UnitRecord* kick = Unit_Get(3);
    EXPECT_EQ(kick->material_kind, MATERIAL_NOISE);
    EXPECT_EQ(Count(kick, EVENTKIND_ON), 2);
    // The second kick comes after two steps of 24 ticks: 48 × 5 = 240 clocks.
    EXPECT_EQ(kick->lists[EVENTKIND_ON].head->next->clock, 240);
    // The last note ends at tick 144, clock 720, which is inside the first measure of 3 × 480 =
    // 1440 clocks.
    EXPECT_EQ(Master_GetMeasNum(), 1);

    // The project renders.
    EXPECT_EQ(RunLine("render '" + Path("out.dvarp") + "' '" + Path("out.wav") + "'"), 0);
}

TEST_F(DvtoolMidiTest, WhatASongCannotHoldIsReportedNotDropped)
{
    HandMidi midi(0, 120);
    midi.Track()
        .Event(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20})
        .Event(240, {0xFF, 0x51, 3, 0x03, 0xD0, 0x90});  // 240 bpm from the third beat
    // Forty notes at once on one channel: 32 units, 8 notes left out and said so.
    for (int k = 0; k < 40; k++) midi.Event(0, {0x90, 40 + k, 100});
    // Only the first note-off has a delta. The others follow at the same tick, so all forty notes
    // last 120 ticks, one beat.
    for (int k = 0; k < 40; k++) midi.Event(k == 0 ? 120 : 0, {0x80, 40 + k, 0});
    std::string err;
    ASSERT_EQ(Import(midi.Build(), &err), 0) << err;
    EXPECT_EQ(Units_Count(), UNIT_MAX);
    // A song has one tempo: the first is kept, and the change to 240 bpm is only reported.
    EXPECT_FLOAT_EQ(Master_GetBeatTempo(), 120.0f);
    EXPECT_NE(err.find("1 tempo changes left out"), std::string::npos) << err;
    EXPECT_NE(err.find("channel 1: 8 notes left out"), std::string::npos) << err;
    // The notes kept are the highest: the lowest eight did not fit.
    std::set<int32_t> keys;
    for (int32_t i = 0; i < Units_Count(); i++) {
        const UnitRecord* u = Unit_Get(i);
        const EventRecord* key = u->lists[EVENTKIND_KEY].head;
        // A unit without a key event counts as being at 0x6000, so it sounds at its basic key. The
        // shift drops the fraction of a semitone.
        keys.insert((u->material.basic_key + (key ? key->value : 0x6000) - 0x6000) >> 8);
    }
    // The notes ran from 40 to 79. Without the lowest eight they run from 48 to 79, which is 32
    // notes for 32 units.
    EXPECT_EQ(*keys.begin(), 48);
    EXPECT_EQ(*keys.rbegin(), 79);
}

TEST_F(DvtoolMidiTest, DamagedMidiFilesAreRefusedWithAReason)
{
    HandMidi good(1, 96);
    good.Track().Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0});
    // The file is 34 bytes long: 14 of header, 8 of track header, then 12 of events from byte 22.
    // The byte positions in the cases below depend on this layout.
    Bytes whole = good.Build();
    // Byte 12 is the high byte of the division, whose top bit marks SMPTE time. Byte 23 is the
    // status of the first event. The last case keeps the two headers, sets the track length in
    // byte 21 to 5 and adds a delta of five bytes, one more than MIDI allows. The cut track loses
    // 6 bytes that its length still counts.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "no MThd"},
        {"cut header", Bytes(whole.begin(), whole.begin() + 10), "damaged MIDI header"},
        {"cut track", Bytes(whole.begin(), whole.end() - 6), "runs past"},
        {"SMPTE", [&] { Bytes b = whole; b[12] = 0xE7; return b; }(), "SMPTE"},
        {"data before status", [&] { Bytes b = whole; b[23] = 0x40; return b; }(), "without a status"},
        {"endless time", [&] { Bytes b = whole; b.resize(22); b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}); b[21] = 5; return b; }(), "event time"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Import(c.bytes, &err), 1) << c.what;
        // Finding the text at position 0 means that the message starts with it.
        EXPECT_EQ(err.rfind("dvtool import: cannot read", 0), 0u) << c.what << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(Path("out.dvarp"))) << c.what;
    }
}

TEST_F(DvtoolMidiTest, AMidiFileFromDebianImportsAndComesBackOut)
{
    const std::string folder = "/usr/share/games/openttd/baseset/openmsx";
    std::string found;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // A directory is listed in no fixed order, so the smallest path is taken to get the
            // same file on every run.
            if (entry.path().extension() == ".mid" && (found.empty() || entry.path().string() < found))
                found = entry.path().string();
        }
    }
    if (found.empty()) GTEST_SKIP() << "openttd-openmsx is not installed (scripts/bootstrap.sh installs it)";
    std::string err;
    // Unlike Import, this runs without --materials, so the import must also work without that
    // option.
    ASSERT_EQ(RunLine("import '" + found + "' '" + Path("song.dvarp") + "'", &err), 0) << err;
    ASSERT_TRUE(SongFile_Read(Path("song.dvarp").c_str(), nullptr, true));
    EXPECT_GT(Units_Count(), 3);
    int32_t notes = 0;
    for (int32_t i = 0; i < Units_Count(); i++) notes += Count(Unit_Get(i), EVENTKIND_ON);
    // The limits here are loose on purpose of the check: they show that a real song came through
    // with many notes, without tying the test to one file's exact contents.
    EXPECT_GT(notes, 100);
    EXPECT_EQ(RunLine("render '" + Path("song.dvarp") + "' '" + Path("song.wav") + "' --rate 11025"), 0);
    EXPECT_EQ(RunLine("midi '" + Path("song.dvarp") + "' '" + Path("again.mid") + "'"), 0);
    EXPECT_GT(std::filesystem::file_size(Path("again.mid")), 1000u);
}

}  // namespace
