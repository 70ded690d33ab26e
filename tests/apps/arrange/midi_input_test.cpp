// MIDI keys on the composer: previews, step input and recording through the window procedure and
// the recorder's clocks, and the whole path from a JACK port and X keys to the saved project.
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <tuple>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/history.h"
#include "apps/arrange/midi_input.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_list.h"
#include "engine/files/song_file.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/text_tables.h"
#include "platform/midi.h"
#include "tests/apps/arrange/composer_fixture.h"
#include "tests/apps/arrange/journey_script.h"
#include "tests/framework/jack_session.h"
#include "tests/framework/menu_texts.h"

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
        Window_Send(window, MSG_MIDI, MidiMessage_Pack(status, data1, data2), static_cast<intptr_t>(Clock_GetTicks()));
    }
};

TEST(ArrangeTexts, EveryMenuItemHasItsJapanese)
{
    EXPECT_EQ(MenuTexts_Untranslated(ARRANGE_MENU, ARRANGE_TEXTS), std::vector<std::string>());
}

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

    // While a song plays, a key let go before the division its note was rounded up to gives one
    // division, not a note to the end of the pass.
    ASSERT_TRUE(PlayerPanel_StartPlay());
    MidiRecord_NoteOn(69, 127, 7 * d - 10, pass + 2);
    MidiRecord_NoteOff(69, 7 * d - 5, pass + 2);
    PlayerPanel_StopPlay();
    EXPECT_EQ(Notes(), std::vector<Note>({{0, 7 * d, d, 69, 128}}));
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

// Record on, then the test's MIDI steps; Shift+Space plays from the cursor the steps left (after
// them) when the test asks, space stops when it asks again; then the project is saved. MIDI and X
// input reach the composer on separate ways: the script waits for the record lamp of the player
// panel at its first place (client 592, 408) red, the test for the composer's own log of what it
// wrote and heard.
const char* const kJourney = R"script(
lamp_on() { import -window "$w" -crop "1x1+592+$((408 + XJ_MENU))" txt:- 2>/dev/null | grep -q 'srgb(240,16,16)'; }
xj_settle "$w"
xdotool key ctrl+r
poll lamp_on || { kill $pid; exit 5; }
touch "$SIGNALS/armed"
xj_wait 60 eval '[ -e "$SIGNALS/stepped" ]' || { kill $pid; exit 6; }
poll 'xdotool getwindowname "$w" | grep -q "[*]$"' || { kill $pid; exit 7; }
xj_settle "$w"
xdotool key shift+space
touch "$SIGNALS/playing"
xj_wait 60 eval '[ -e "$SIGNALS/stop" ]' || { kill $pid; exit 8; }
xdotool key space
xj_settle "$w"
)script";

// The composer's debug log under `folder`, read again at every call.
class ComposerLog {
public:
    explicit ComposerLog(std::string folder) : folder_(std::move(folder)) {}

    // Lines holding `text`, in order.
    std::vector<std::string> Lines(const std::string& text) const
    {
        std::vector<std::string> lines;
        const std::string path = FindFile(folder_, "debug.txt");
        if (path.empty()) return lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (line.find(text) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    // Waits until `count` lines hold `text`.
    bool WaitFor(const std::string& text, size_t count = 1) const
    {
        return Jack_WaitFor([&] { return Lines(text).size() >= count; }, 30000);
    }
    // The clock each key went down or up at while recording ("down" or "up"), as the composer
    // heard it.
    std::map<int, int> Clocks(const char* way) const
    {
        std::map<int, int> clocks;
        for (const std::string& line : Lines(std::string(" ") + way + " at clock ")) {
            int key = 0, clock = 0;
            char text[8] = {};
            const std::string said = line.substr(line.find("MIDI: key "));
            if (sscanf(said.c_str(), "MIDI: key %d %7s at clock %d", &key, text, &clock) == 3) clocks[key] = clock;
        }
        return clocks;
    }

private:
    std::string folder_;
};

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
    // Minutes to play: no pass ends while the test plays.
    Master_AdjustMeasNum(Master_GetClock(64, 0, 0));
    Master_SetLastMeas(64);
    ASSERT_TRUE(SongFile_Save(song.c_str(), false));
    Song_Release();
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true));
    ASSERT_EQ(Master_GetPlayMeas(), 64);
    const int d = Master_GetBeatClock() / 4;
    Song_Release();

    const std::string signals = folder.File("signals");
    std::filesystem::create_directory(signals);
    auto signal = [&](const char* name) { std::ofstream(signals + "/" + name).put('\n'); };
    auto signalled = [&](const char* name) {
        return Jack_WaitFor([&] { return std::filesystem::exists(signals + "/" + name); }, 60000);
    };
    const ComposerLog log(folder.path());
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + folder.path(),
                                    "XDG_RUNTIME_DIR=" + folder.path(), std::string("DVARRANGE=") + DVARRANGE_PATH,
                                    "SONG=" + song, "SIGNALS=" + signals, "JACK_DEFAULT_SERVER=" + jack.server()};
    int status = -1;
    std::thread journey([&] {
        status = XJourney_Run(std::string(ARRANGE_JOURNEY_START) + kJourney + ARRANGE_JOURNEY_SAVE, env, 180000);
    });

    const bool armed = signalled("armed");
    const bool connected = armed && jack.WaitConnected(20000);
    std::string failed = !armed ? "record lamp" : !connected ? "listening" : "";
    auto step = [&](bool done, const char* what) {
        if (failed.empty() && !done) failed = what;
        return failed.empty();
    };
    if (failed.empty()) {
        // Stopped: a chord, then one note, each step written before the next.
        jack.SendTogether({{0x90, 64, 104}, {0x90, 60, 100}, {0x90, 67, 107}});
        jack.SendTogether({{0x80, 60, 0}, {0x80, 67, 0}, {0x80, 64, 0}});
        step(log.WaitFor("MIDI: step of 3 keys at clock 0"), "chord step");
    }
    if (failed.empty()) {
        jack.Send({0x90, 62, 127});
        jack.Send({0x80, 62, 0});
        step(log.WaitFor("MIDI: step of 1 keys at clock " + std::to_string(d)), "note step");
    }
    signal("stepped");
    if (step(signalled("playing") && log.WaitFor("PlayerPanel_StartPlay();"), "playing")) {
        // Playing: a chord, then one note. How long a key is held only sets its length; where
        // each lands follows the clocks the composer heard.
        jack.SendTogether({{0x90, 48, 100}, {0x90, 52, 100}, {0x90, 55, 100}});
        step(log.WaitFor(" down at clock ", 3), "chord down");
        Clock_Sleep(500);
        jack.SendTogether({{0x80, 52, 0}, {0x80, 48, 0}, {0x80, 55, 0}});
        step(log.WaitFor(" up at clock ", 3), "chord up");
    }
    if (failed.empty()) {
        jack.Send({0x90, 50, 64});
        step(log.WaitFor(" down at clock ", 4), "note down");
        Clock_Sleep(300);
        jack.Send({0x80, 50, 0});
        step(log.WaitFor(" up at clock ", 4), "note up");
    }
    signal("stepped");
    signal("stop");
    journey.join();
    if (!failed.empty()) {
        for (const std::string& line : log.Lines("MIDI")) fprintf(stderr, "log: %s\n", line.c_str());
    }
    ASSERT_TRUE(failed.empty()) << "no " << failed << "; journey " << status;
    ASSERT_EQ(status, 0);

    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true)) << SongFile_LastError();
    std::vector<Note> notes = Notes();
    Song_Release();
    // Playback began at the cursor after the steps: everything before it was stepped.
    std::vector<Note> stepped, recorded;
    for (const Note& n : notes) (std::get<1>(n) < 2 * d ? stepped : recorded).push_back(n);
    EXPECT_EQ(stepped, std::vector<Note>({{0, 0, d, 60, 100}, {0, d, d, 62, 128}, {2, 0, d, 64, 104}, {3, 0, d, 67, 107}}));

    // Recorded: each note from the division nearest to the clock heard when its key went down to
    // the one nearest to when it went up (a division at least); the chord over the three piano
    // units at its first key's start.
    const std::map<int, int> down = log.Clocks("down"), up = log.Clocks("up");
    ASSERT_EQ(down.size(), 4u);
    ASSERT_EQ(up.size(), 4u);
    auto quantise = [d](int clock) { return (clock + d / 2) / d * d; };
    auto length = [&](int start, int key) { return std::max(quantise(up.at(key)) - start, d); };
    const int chord = quantise(down.at(48)), single = quantise(down.at(50));
    EXPECT_GE(down.at(48), 2 * d);
    ASSERT_GT(single, chord) << "the note after the chord was heard at the chord's division";
    EXPECT_EQ(recorded, std::vector<Note>({{0, chord, length(chord, 48), 48, 100},
                                           {0, single, length(single, 50), 50, 64},
                                           {2, chord, length(chord, 52), 52, 100},
                                           {3, chord, length(chord, 55), 55, 100}}));
}
