// MIDI keys on the composer: previews, step input and recording through the window procedure and
// the recorder's clocks, and the whole path from a JACK port and X keys to the saved project.
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/history.h"
#include "apps/arrange/midi_input.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_list.h"
#include "engine/files/song_file.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "platform/midi.h"
#include "tests/apps/arrange/composer_fixture.h"
#include "tests/apps/arrange/journey_script.h"
#include "tests/framework/jack_session.h"

namespace {

using Note = std::tuple<int, int, int, int, int>;  // unit, clock, length, semitone, velocity

// Every note of every unit, with the key and velocity events written at its clock.
std::vector<Note> Notes()
{
    std::vector<Note> notes;
    for (int u = 0; u < Units_Count(); u++) {
        const UnitRecord* unit = Unit_Get(u);
        for (const EventRecord* on = unit->lists[EVENTKIND_ON].head; on; on = on->next) {
            int key = -1, velocity = -1;
            for (const EventRecord* k = unit->lists[EVENTKIND_KEY].head; k; k = k->next) {
                if (k->clock == on->clock) key = (k->value - 0x6000 + unit->material.basic_key) / 256;
            }
            for (const EventRecord* v = unit->lists[EVENTKIND_VELOCITY].head; v; v = v->next) {
                if (v->clock == on->clock) velocity = v->value;
            }
            notes.emplace_back(u, on->clock, on->value, key, velocity);
        }
    }
    return notes;
}

std::string Material(const char* name) { return std::string(DORVAK_DEMO_DIR) + "/my_material/" + name; }

// Piano, bass, piano, piano: a chord fills units 0, 2 and 3.
void AddPianoUnits()
{
    ASSERT_TRUE(Unit_AddPcm(Material("piano.wav").c_str()));
    ASSERT_TRUE(Unit_AddVoice(Material("bass.dvvoice").c_str(), nullptr));
    ASSERT_TRUE(Unit_AddPcm(Material("piano.wav").c_str()));
    ASSERT_TRUE(Unit_AddPcm(Material("piano.wav").c_str()));
}

std::string FindFile(const std::string& folder, const char* name)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name) return entry.path();
    }
    return "";
}

}  // namespace

class MidiInputTest : public ComposerTest {
protected:
    void Midi(unsigned status, unsigned data1, unsigned data2)
    {
        Window_Send(window, MSG_MIDI, MidiMessage_Pack(status, data1, data2), 0);
    }
};

TEST_F(MidiInputTest, UnitsOfOneMaterialAreTheChordUnits)
{
    Start();
    AddPianoUnits();
    ASSERT_TRUE(Unit_AddPcm(Material("rim.wav").c_str()));
    int units[UNIT_MAX];
    Editing_SetCurrentUnit(0);
    ASSERT_EQ(MidiInput_ChordUnits(units, UNIT_MAX), 3);
    EXPECT_EQ(std::vector<int>(units, units + 3), std::vector<int>({0, 2, 3}));
    Editing_SetCurrentUnit(2);
    ASSERT_EQ(MidiInput_ChordUnits(units, UNIT_MAX), 2);  // only units after the current one
    Editing_SetCurrentUnit(1);
    EXPECT_EQ(MidiInput_ChordUnits(units, UNIT_MAX), 1);
    // The same file with another basic key is another material.
    Unit_Get(3)->material.basic_key += 256;
    Editing_SetCurrentUnit(0);
    EXPECT_EQ(MidiInput_ChordUnits(units, UNIT_MAX), 2);
}

TEST_F(MidiInputTest, StepInputWritesEachChordAtTheCursorAsOneUndoStep)
{
    Start();
    AddPianoUnits();
    Editing_SetCurrentUnit(0);
    const int step = Master_GetBeatClock() / 4;  // the default division: four a beat

    // Without Record the keys only play.
    Midi(0x90, 60, 100);
    Midi(0x80, 60, 0);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(History_UndoCount(), 0);

    CtrlKey('R');
    ASSERT_TRUE(Player_GetRecord());
    // A chord of four keys, pressed in any order: lowest to the current unit, the next two to the
    // later piano units; the fourth has no unit left.
    Midi(0x90, 67, 100);
    Midi(0x90, 60, 90);
    Midi(0x90, 72, 70);
    Midi(0x90, 64, 80);
    Midi(0x80, 60, 0);
    Midi(0x80, 72, 0);
    Midi(0x80, 67, 0);
    EXPECT_TRUE(Notes().empty()) << "a chord is written when its last key goes up";
    Midi(0x80, 64, 0);
    EXPECT_EQ(Notes(), std::vector<Note>({{0, 0, step, 60, 90}, {2, 0, step, 64, 80}, {3, 0, step, 67, 100}}));
    int32_t start = 0, end = 0;
    Selection_Get(&start, &end);
    EXPECT_EQ(start, step);
    EXPECT_EQ(end, step);
    EXPECT_EQ(History_UndoCount(), 1);
    EXPECT_EQ(Title().back(), '*');

    // Keyboard mode writes the same; a coarser division writes longer notes.
    Editing_SetKeyboardMode(true);
    View_SetDivision(0);  // one a beat
    Midi(0x91, 62, 127);
    Midi(0x81, 62, 0);
    const int beat = Master_GetBeatClock();
    EXPECT_EQ(std::get<0>(Notes()[1]), 0);
    EXPECT_EQ(Notes()[1], Note(0, step, beat, 62, 128));
    Selection_Get(&start, nullptr);
    EXPECT_EQ(start, step + beat);
    EXPECT_EQ(History_UndoCount(), 2);

    CtrlKey('Z');
    EXPECT_EQ(Notes().size(), 3u);
    CtrlKey('Z');
    EXPECT_TRUE(Notes().empty());
    View_SetDivision(2);
    Editing_SetKeyboardMode(false);
}

TEST_F(MidiInputTest, RecordingQuantisesNotesSpreadsChordsAndMakesOneUndoStepAPass)
{
    Start();
    AddPianoUnits();
    Editing_SetCurrentUnit(0);
    const int d = Master_GetBeatClock() / 4;
    const int64_t pass = 1 << 16;

    // Pass 1: a chord whose keys fall near one division, then a short note.
    MidiRecord_NoteOn(67, 64, d + 2, pass);
    MidiRecord_NoteOn(64, 100, d + 5, pass);
    MidiRecord_NoteOn(60, 127, d / 2 + d, pass);  // alone it would round to 2 d
    MidiRecord_NoteOff(67, 2 * d + 5, pass);      // 2 divisions
    MidiRecord_NoteOff(60, 3 * d - 20, pass);     // rounds to 3
    MidiRecord_NoteOff(64, 3 * d + 40, pass);
    MidiRecord_NoteOn(62, 50, 5 * d + 1, pass);
    MidiRecord_NoteOff(62, 5 * d + 20, pass);     // shorter than a division: one division
    const std::vector<Note> first = {{0, d, 2 * d, 60, 128}, {0, 5 * d, d, 62, 50}, {2, d, 2 * d, 64, 100},
                                     {3, d, d, 67, 64}};
    EXPECT_EQ(Notes(), first);
    EXPECT_EQ(History_UndoCount(), 1);
    EXPECT_EQ(Title().back(), '*');

    // Pass 2: a note over the first pass's lowest one replaces it.
    MidiRecord_NoteOn(65, 127, d - 30, pass + 1);
    MidiRecord_NoteOff(65, 2 * d, pass + 1);
    EXPECT_EQ(Notes()[0], Note(0, d, d, 65, 128));
    EXPECT_EQ(History_UndoCount(), 2);

    CtrlKey('Z');
    EXPECT_EQ(Notes(), first);
    CtrlKey('Z');
    EXPECT_TRUE(Notes().empty());
}

TEST_F(MidiInputTest, WithoutAMidiSystemTheComposerRunsAndSaysSoOnce)
{
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has a MIDI sequencer";
    setenv("JACK_DEFAULT_SERVER", "dvtest_no_such_server", 1);
    Start();
    Midi_PollNow();
    Midi_PollNow();
    EXPECT_FALSE(Midi_IsAvailable());
    const std::string log = FindFile(home.path(), "debug.txt").empty() ? FindFile(module.path(), "debug.txt")
                                                                        : FindFile(home.path(), "debug.txt");
    ASSERT_FALSE(log.empty());
    std::ifstream in(log);
    int said = 0;
    for (std::string line; std::getline(in, line);) said += line.find("no MIDI system") != std::string::npos;
    EXPECT_EQ(said, 1);
    unsetenv("JACK_DEFAULT_SERVER");
}

namespace {

// Record on, then the test's MIDI steps; space plays when the test asks, and stops when it asks
// again; then the project is saved. MIDI and X input reach the composer on separate ways, so each
// step waits until the window shows the last one done: the record lamp of the player panel at its
// first place (client 592, 408) red, the title's mark of the notes written.
const char* const kJourney = R"script(
lamp_on() { import -window "$w" -crop "1x1+592+$((408 + XJ_MENU))" txt:- 2>/dev/null | grep -q 'srgb(240,16,16)'; }
xj_settle "$w"
xdotool key ctrl+r
poll lamp_on || { kill $pid; exit 5; }
touch "$SIGNALS/armed"
poll '[ -e "$SIGNALS/stepped" ]' || { kill $pid; exit 6; }
poll 'xdotool getwindowname "$w" | grep -q "[*]$"' || { kill $pid; exit 7; }
xj_settle "$w"
xdotool key space
touch "$SIGNALS/playing"
poll '[ -e "$SIGNALS/stop" ]' || { kill $pid; exit 8; }
xdotool key space
xj_settle "$w"
)script";

}  // namespace

TEST(ArrangeMidiJourney, StepInputAndRecordingFromJackAreSavedInTheProject)
{
    if (!XJourney_OnPath("xvfb-run") || !XJourney_OnPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    JackSession jack;
    if (!jack.ok()) GTEST_SKIP() << "needs jackd with its dummy back end";
    TestFolder folder;
    const std::string song = folder.File("song.dvarp");
    ASSERT_TRUE(Song_Create());
    AddPianoUnits();
    Master_AdjustMeasNum(Master_GetClock(16, 0, 0));
    ASSERT_TRUE(SongFile_Save(song.c_str(), false));
    const int beat = Master_GetBeatClock(), d = beat / 4;
    const double clocks_per_second = Master_GetBeatTempo() * beat / 60.0;
    Song_Release();

    const std::string signals = folder.File("signals");
    std::filesystem::create_directory(signals);
    auto signal = [&](const char* name) { std::ofstream(signals + "/" + name).put('\n'); };
    auto signalled = [&](const char* name) {
        return Jack_WaitFor([&] { return std::filesystem::exists(signals + "/" + name); }, 30000);
    };
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + folder.path(),
                                    "XDG_RUNTIME_DIR=" + folder.path(), std::string("DVARRANGE=") + DVARRANGE_PATH,
                                    "SONG=" + song, "SIGNALS=" + signals, "JACK_DEFAULT_SERVER=" + jack.server()};
    int status = -1;
    std::thread journey([&] { status = ArrangeJourney_Run(kJourney, env); });

    const bool armed = signalled("armed");
    const bool connected = armed && jack.WaitConnected(20000);
    bool ready = armed && connected;
    uint32_t played = 0, chord_at = 0;
    if (ready) {
        // Stopped: a chord, then one note.
        for (uint8_t key : {64, 60, 67}) jack.Send({0x90, key, static_cast<uint8_t>(key + 40)});
        for (uint8_t key : {60, 67, 64}) jack.Send({0x80, key, 0});
        jack.Send({0x90, 62, 127});
        jack.Send({0x80, 62, 0});
        signal("stepped");
        ready = signalled("playing");
        played = Clock_GetTicks();
    }
    if (ready) {
        // Playing: a chord held for half a second after a second of the song, then one note.
        Clock_Sleep(1000);
        chord_at = Clock_GetTicks();
        for (uint8_t key : {48, 52, 55}) jack.Send({0x90, key, 100});
        Clock_Sleep(500);
        for (uint8_t key : {52, 48, 55}) jack.Send({0x80, key, 0});
        jack.Send({0x90, 50, 64});
        Clock_Sleep(300);
        jack.Send({0x80, 50, 0});
    }
    signal("stepped");
    signal("stop");
    journey.join();
    ASSERT_TRUE(ready) << "armed " << armed << ", listening " << connected << ", journey " << status;
    ASSERT_EQ(status, 0);

    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true)) << SongFile_LastError();
    std::vector<Note> notes = Notes();
    Song_Release();
    std::vector<Note> stepped, recorded;
    for (const Note& n : notes) (std::get<1>(n) < 2 * d ? stepped : recorded).push_back(n);
    EXPECT_EQ(stepped, std::vector<Note>({{0, 0, d, 60, 100}, {0, d, d, 62, 128}, {2, 0, d, 64, 104}, {3, 0, d, 67, 107}}));

    // Recorded: the chord over the three piano units at one start on the division, then the note.
    ASSERT_EQ(recorded.size(), 4u);
    const int start = std::get<1>(recorded[0]);
    EXPECT_EQ(start % d, 0);
    // Where it was played, give or take the machine's delays (a quarter second).
    const double expected = (chord_at - played) / 1000.0 * clocks_per_second;
    EXPECT_NEAR(start, expected, clocks_per_second / 4 + d);
    EXPECT_EQ(std::get<3>(recorded[0]), 48);
    EXPECT_EQ(std::get<3>(recorded[1]), 50);
    EXPECT_GT(std::get<1>(recorded[1]), start);
    EXPECT_EQ(std::get<4>(recorded[1]), 64);
    EXPECT_EQ(recorded[2], Note(2, start, std::get<2>(recorded[2]), 52, 100));
    EXPECT_EQ(recorded[3], Note(3, start, std::get<2>(recorded[3]), 55, 100));
    for (const Note& n : recorded) {
        EXPECT_EQ(std::get<2>(n) % d, 0);
        EXPECT_NEAR(std::get<2>(n), std::get<0>(n) == 0 && std::get<3>(n) == 50 ? 0.3 * clocks_per_second
                                                                                   : 0.5 * clocks_per_second,
                    clocks_per_second / 4 + d);
    }
}
