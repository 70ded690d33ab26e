// MIDI keys on the voice editor: messages through the window procedure, and the whole path from a
// JACK MIDI port to the sound that reached SDL's disk driver.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "apps/voice/resources.h"
#include "apps/voice/voice_midi.h"
#include "engine/audio/op_sound.h"
#include "framework/language.h"
#include "framework/midi_setting.h"
#include "framework/text_tables.h"
#include "platform/midi.h"
#include "tests/apps/voice/voice_fixture.h"
#include "tests/framework/jack_session.h"
#include "tests/framework/menu_texts.h"

namespace {

void Midi(Window* window, unsigned status, unsigned data1, unsigned data2)
{
    Window_Send(window, MSG_MIDI, MidiMessage_Pack(status, data1, data2), 0);
}

}  // namespace

TEST_F(VoiceTest, MidiNotesSoundAsKeysAndThePedalHoldsThemUntilLetGo)
{
    Start();
    Midi(window, 0x90, 69, 100);                 // A4: key index 48
    Midi(window, 0x91, 72, 127);                 // any channel
    EXPECT_TRUE(Keyboard_IsMarked(48));
    EXPECT_TRUE(Keyboard_IsMarked(51));
    EXPECT_TRUE(OpSound_IsHeld(VoiceMidi_GetSerial(69)));
    EXPECT_EQ(OpSound_CountActive(), 2);

    Midi(window, 0x80, 72, 0);
    EXPECT_FALSE(Keyboard_IsMarked(51));
    EXPECT_FALSE(OpSound_IsHeld(VoiceMidi_GetSerial(72)));

    Midi(window, 0xB0, 64, 127);                 // pedal down: releases wait
    Midi(window, 0x90, 69, 0);                   // a note-on of velocity 0 is a release
    EXPECT_TRUE(Keyboard_IsMarked(48));
    const int32_t held = VoiceMidi_GetSerial(69);
    EXPECT_TRUE(OpSound_IsHeld(held));
    Midi(window, 0x90, 69, 90);                  // struck again under the pedal: a fresh note
    EXPECT_NE(VoiceMidi_GetSerial(69), held);
    EXPECT_FALSE(OpSound_IsHeld(held));
    Midi(window, 0x80, 69, 0);
    Midi(window, 0x90, 60, 80);                  // still held down when the pedal goes up
    Midi(window, 0xB0, 64, 0);
    EXPECT_FALSE(Keyboard_IsMarked(48));
    EXPECT_EQ(VoiceMidi_GetSerial(69), -1);
    EXPECT_TRUE(Keyboard_IsMarked(39));
    EXPECT_TRUE(OpSound_IsHeld(VoiceMidi_GetSerial(60)));

    // Notes outside the keyboard sound without a mark; all-notes-off ends everything.
    Midi(window, 0x90, 120, 64);
    EXPECT_GE(VoiceMidi_GetSerial(120), 0);
    Midi(window, 0xB0, 123, 0);
    EXPECT_EQ(VoiceMidi_GetSerial(60), -1);
    EXPECT_EQ(VoiceMidi_GetSerial(120), -1);
    for (int k = 0; k < KEY_COUNT; k++) EXPECT_FALSE(Keyboard_IsMarked(k)) << k;
}

namespace {

// The JACK sources the last poll found (a machine may have a sequencer too).
std::vector<std::string> JackSources()
{
    std::vector<std::string> jack;
    for (const std::string& name : Midi_GetSources()) {
        if (name.rfind("JACK: ", 0) == 0) jack.push_back(name);
    }
    return jack;
}

std::string FindSetting(const std::string& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == "midi.txt") return entry.path();
    }
    return "";
}

}  // namespace

TEST_F(VoiceTest, WithoutAMidiSystemTheEditorRunsAndOffersAllSourcesOnly)
{
    setenv("JACK_DEFAULT_SERVER", "dvtest_no_such_server", 1);
    Start();
    Midi_PollNow();
    EXPECT_TRUE(JackSources().empty());
    int listed = -1;
    dialog_handler = [&](Window* dialog, const char* name) {
        ASSERT_STREQ(name, "DLG_MIDI");
        listed = Dialog_ListGetCount(dialog, MIDI_SOURCE_LIST) - static_cast<int>(Midi_GetSources().size());
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_MIDI_INPUT);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(Midi_GetSource(), "");
    Key('Z', true);  // the computer keys still play
    EXPECT_EQ(OpSound_CountActive(), 1);
    Key('Z', false);
    unsetenv("JACK_DEFAULT_SERVER");
}

TEST_F(VoiceTest, TheMidiMenuItemAndDialogSpeakJapanese)
{
    EXPECT_EQ(MenuTexts_Untranslated(VOICE_MENU, VOICE_TEXTS), std::vector<std::string>());
    Start();
    Language_Set(1);
    std::string title, all;
    dialog_handler = [&](Window* dialog, const char*) {
        char text[256] = {};
        Window_GetTitle(dialog, text, sizeof(text));
        title = text;
        Dialog_ListGetText(dialog, MIDI_SOURCE_LIST, 0, text, sizeof(text));
        all = text;
        TestHook_Click(dialog, IDCANCEL);
    };
    Command(CMD_MIDI_INPUT);
    Language_Set(0);
    EXPECT_EQ(title, "MIDI入力");
    EXPECT_EQ(all, "すべての入力元");
}

TEST_F(VoiceTest, MidiSourcesThatAppearAreHeardAndTheChosenOneIsKept)
{
    JackSession jack;
    if (!jack.ok()) GTEST_SKIP() << "needs jackd with its dummy back end";
    setenv("JACK_DEFAULT_SERVER", jack.server().c_str(), 1);
    Start();
    Midi_PollNow();
    EXPECT_EQ(JackSources(), std::vector<std::string>({"JACK: send:out"}));
    ASSERT_TRUE(jack.WaitConnected(5000));

    // A source plugged in later is found by the next poll and listened to as well.
    ASSERT_TRUE(jack.AddPort("late"));
    Midi_PollNow();
    EXPECT_EQ(JackSources(), std::vector<std::string>({"JACK: send:late", "JACK: send:out"}));
    EXPECT_EQ(Midi_CountOpen(), static_cast<int>(Midi_GetSources().size()));

    dialog_handler = [](Window* dialog, const char*) {
        const int count = Dialog_ListGetCount(dialog, MIDI_SOURCE_LIST);
        for (int i = 0; i < count; i++) {
            char text[256];
            Dialog_ListGetText(dialog, MIDI_SOURCE_LIST, i, text, sizeof(text));
            if (std::string(text) == "JACK: send:out") Dialog_ListSetSelection(dialog, MIDI_SOURCE_LIST, i);
        }
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_MIDI_INPUT);
    Midi_PollNow();
    EXPECT_EQ(Midi_GetSource(), "JACK: send:out");
    EXPECT_EQ(Midi_CountOpen(), 1) << "only the chosen source stays open";
    const std::string setting = FindSetting(home.path()).empty() ? FindSetting(module.path()) : FindSetting(home.path());
    ASSERT_FALSE(setting.empty());
    std::ifstream in(setting);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "JACK: send:out");

    // The next start listens to the same source.
    Voice_Shutdown();
    Midi_SetSource("");
    Start();
    EXPECT_EQ(Midi_GetSource(), "JACK: send:out");
    unsetenv("JACK_DEFAULT_SERVER");
}

namespace {

// The left channel of 44100 Hz 16-bit stereo in [from, to) bytes of the disk file.
std::vector<int16_t> LeftChannel(const std::string& raw, size_t from, size_t to)
{
    std::ifstream in(raw, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from & ~size_t{3}));
    std::vector<int16_t> left;
    int16_t frame[2];
    for (size_t at = from & ~size_t{3}; at + 4 <= to && in.read(reinterpret_cast<char*>(frame), 4); at += 4) {
        left.push_back(frame[0]);
    }
    return left;
}

int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

double Frequency(const std::vector<int16_t>& samples)
{
    int rising = 0;
    for (size_t i = 0; i + 1 < samples.size(); i++) rising += samples[i] < 0 && samples[i + 1] >= 0;
    return rising * 44100.0 / static_cast<double>(samples.size());
}

}  // namespace

TEST(VoiceMidiJourney, JackNotePlaysAtItsPitchAndLevelStopsAndIsHeldByThePedal)
{
    JackSession jack;
    if (!jack.ok()) GTEST_SKIP() << "needs jackd with its dummy back end";
    TestFolder folder;
    const std::string raw = folder.File("out.raw");
    ASSERT_TRUE(jack.StartProgram(DVVOICE_PATH, {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=disk",
                                                 "SDL_DISKAUDIOFILE=" + raw, "DORVAK_HOME=" + folder.path(),
                                                 "XDG_RUNTIME_DIR=" + folder.path()}));
    ASSERT_TRUE(jack.WaitConnected(20000)) << "the program never listened to the sender";
    auto size = [&] { return std::filesystem::exists(raw) ? std::filesystem::file_size(raw) : 0; };
    constexpr size_t SECOND = 44100 * 4;
    // Waits until `seconds` more of sound reached the file; returns where the wait began.
    auto play = [&](double seconds) {
        size_t from = size();
        EXPECT_TRUE(Jack_WaitFor([&] { return size() >= from + static_cast<size_t>(seconds * SECOND); }, 10000));
        return from;
    };
    play(0.2);

    // Marks in the file at each message. The program answers within some blocks of sound, later
    // on a busy machine: each stretch of 1.5 seconds is judged by its last 0.4.
    const size_t window = SECOND * 2 / 5;
    std::vector<size_t> marks;
    const std::vector<std::vector<uint8_t>> messages = {
        {0x90, 69, 100},                   // a: A4 at velocity 100
        {0x80, 69, 0},                     // off: released
        {0xB0, 64, 127},                   // pedal down, then A4 at 127: b
        {0x80, 69, 0},                     // held: released under the pedal
        {0xE0, 0x7F, 0x7F},                // up: bent two semitones up
        {0xB0, 64, 0},                     // after: the pedal lets it go
    };
    for (const std::vector<uint8_t>& message : messages) {
        ASSERT_TRUE(jack.Send(message));
        if (message[0] == 0xB0 && message[2] == 127) {
            ASSERT_TRUE(jack.Send({0x90, 69, 127}));
        }
        play(1.5);
        marks.push_back(size());
    }
    EXPECT_TRUE(jack.ProgramRunning());
    auto stretch = [&](size_t i) { return LeftChannel(raw, marks[i] - window, marks[i]); };
    const std::vector<int16_t> a = stretch(0), off = stretch(1), b = stretch(2), held = stretch(3), up = stretch(4),
                               after = stretch(5);
    // The default voice at its basic key 69 sounds 441 Hz on the key table.
    EXPECT_NEAR(Frequency(a), 441.0, 8.0);
    EXPECT_NEAR(Frequency(b), 441.0, 8.0);
    EXPECT_NEAR(Frequency(held), 441.0, 8.0);
    EXPECT_NEAR(Frequency(up), 441.0 * std::pow(2.0, 2.0 / 12.0), 10.0);
    ASSERT_GT(Peak(b), 4000);
    // Silence is the output's small alternating offset.
    EXPECT_LT(Peak(off), 300) << "the released note went on sounding";
    EXPECT_LT(Peak(after), 300) << "the pedal did not let the note go";
    // Velocity 100 is 100 × 128 / 127 = 100 of 128 on the editor's scale; 127 is 128.
    EXPECT_NEAR(static_cast<double>(Peak(a)) / Peak(b), 100.0 / 128.0, 0.05);
    EXPECT_NEAR(static_cast<double>(Peak(held)) / Peak(b), 1.0, 0.05);
}

TEST(VoiceMidiJourney, AJackServerRestartedIsHeardAgain)
{
    JackSession jack;
    if (!jack.ok()) GTEST_SKIP() << "needs jackd with its dummy back end";
    TestFolder folder;
    ASSERT_TRUE(jack.StartProgram(DVVOICE_PATH, {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy",
                                                 "DORVAK_HOME=" + folder.path(), "XDG_RUNTIME_DIR=" + folder.path()}));
    ASSERT_TRUE(jack.WaitConnected(20000)) << "the program never listened to the sender";
    ASSERT_TRUE(jack.RestartServer());
    EXPECT_TRUE(jack.WaitConnected(20000)) << "the program did not listen to the new server";
    EXPECT_TRUE(jack.ProgramRunning());
}
