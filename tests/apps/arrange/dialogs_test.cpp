// The composer's song and unit dialogs through the test hooks: each dialog's table of accepted
// and refused values, the preview, the launchers' follow-ups, Japanese mode and the refusals
// while a song plays.
#include <map>

#include "apps/arrange/dialogs_project.h"
#include "apps/arrange/dialogs_unit.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/session.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/apps/arrange/composer_fixture.h"

namespace {

// A field value: typed as a user types (through the field's filter) or, with `forced`, set by
// the program, which no filter stops.
struct Field {
    int id;
    const char* text;
    // The tables set it for texts such as nan, inf and 1e39, to reach the dialog's own check of
    // the number.
    bool forced = false;
};

// Answer opens nothing. It installs a handler, and the dialog runs when the test next calls a Run
// or Edit function or sends a command, so Answer has to come first. The handler stays in place
// until it is replaced.
class DialogsTest : public ComposerTest {
protected:
    // Fills the dialog `name` with `fields`, presses Ok, then Cancel (which does nothing once Ok
    // closed it); what the dialog showed on opening is kept in `opened`.
    void Answer(const char* name, std::vector<Field> fields, std::function<void(Window*)> extra = nullptr)
    {
        // Captured by value, because the handler runs after Answer has returned. The texts are
        // copied as pointers, though, so a string passed with c_str() has to live until the dialog
        // has closed.
        dialog_handler = [this, name, fields, extra](Window* dialog, const char* shown) {
            // A dialog other than the expected one is closed at once, so it cannot keep the test
            // waiting; `opened` then stays as it was.
            if (std::string(shown) != name) {
                TestHook_CloseDialog(dialog);
                return;
            }
            opened.clear();
            // The ids of all the dialogs tested here. One that a dialog lacks is stored as an
            // empty text.
            for (int id : {1010, 1013, 1015, 1017, 1020, 1022, 1023, 1034, 1068, 1071, 1073, 1119}) {
                char text[256] = "";
                if (Dialog_HasItem(dialog, id)) Dialog_GetItemText(dialog, id, text, sizeof(text));
                opened[id] = text;
            }
            for (const Field& f : fields) {
                if (f.forced) Dialog_SetItemText(dialog, f.id, f.text);
                else TestHook_Type(dialog, f.id, f.text);
            }
            // Runs after the fields are filled and before Ok, which is the place for list
            // selections and check boxes.
            if (extra) extra(dialog);
            TestHook_Click(dialog, IDOK);
            TestHook_Click(dialog, IDCANCEL);
        };
    }
    // An empty string when there was no message, so accepted rows can be compared with "" like the
    // others. Tables have to clear `messages` before each row for this to hold.
    std::string LastMessage() const { return messages.empty() ? "" : messages.back().text; }
    // The first unit of a material kind in the demo.
    static int32_t UnitOfKind(int32_t kind)
    {
        for (int32_t i = 0; i < Units_Count(); i++) {
            if (Unit_Get(i) && Unit_Get(i)->material_kind == kind) return i;
        }
        return -1;
    }

    std::map<int, std::string> opened;
};

// The rows build on each other. A refused row must leave both the tempo and the measures alone, so
// the rows from 19.9 on expect the 120 and 5 that the "." row stored. The limits 20 and 400 are
// accepted themselves, and 1e39 is too large for a float.
TEST_F(DialogsTest, ProjectValues)
{
    Start();
    struct Row {
        const char* tempo;
        const char* meas;
        // Applies to the tempo; the measures are typed through the filter in every row.
        bool forced;
        bool accepted;
        const char* message;
        float tempo_after;
        int32_t meas_after;
    };
    const Row rows[] = {
        {"140", "8", false, true, "", 140.0f, 8},
        {"20", "2", false, true, "", 20.0f, 2},
        {"400", "3", false, true, "", 400.0f, 3},
        {"90.5", "-3", false, true, "", 90.5f, 3},  // a negative count leaves the measures alone
        {"", "4", false, true, "", 120.0f, 4},      // no tempo reads as 120
        {".", "5", false, true, "", 120.0f, 5},
        {"19.9", "6", false, false, "tempo (20 - 400)", 120.0f, 5},
        {"400.1", "6", false, false, "tempo (20 - 400)", 120.0f, 5},
        {"nan", "6", true, false, "tempo (20 - 400)", 120.0f, 5},
        {"inf", "6", true, false, "tempo (20 - 400)", 120.0f, 5},
        {"1e39", "6", true, false, "tempo (20 - 400)", 120.0f, 5},
        {"130", "0", false, false, "meas", 120.0f, 5},
        {"130", "", false, false, "meas", 120.0f, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tempo) + " / " + row.meas);
        messages.clear();
        Answer("DLG_PROJECT", {{1010, row.tempo, row.forced}, {1017, row.meas}});
        EXPECT_EQ(ProjectDialog_Run(window), row.accepted);
        EXPECT_EQ(LastMessage(), row.message);
        EXPECT_FLOAT_EQ(Master_GetBeatTempo(), row.tempo_after);
        EXPECT_EQ(Master_GetMeasNum(), row.meas_after);
    }
    // Name, beats and the clocks per beat the hidden field carries.
    Answer("DLG_PROJECT", {{1013, "Seaside"}}, [](Window* dialog) { TestHook_Select(dialog, 1018, 5); });
    ASSERT_TRUE(ProjectDialog_Run(window));
    EXPECT_STREQ(Song_GetName(), "Seaside");
    // Entry 5 of the beat list stands for 15 beats, so the list's index is not the number of
    // beats.
    EXPECT_EQ(Master_GetBeatNum(), 15);
    EXPECT_EQ(Master_GetBeatClock(), 480);
    EXPECT_EQ(opened[1010], "120");
    // At most 16 characters, whole ones.
    Answer("DLG_PROJECT", {{1013, "ひがしのうみのそらとほしとつきとかぜ"}});
    ASSERT_TRUE(ProjectDialog_Run(window));
    // The name typed has 18 characters of 3 bytes each. The first 16 are kept, so the limit counts
    // characters and not bytes.
    EXPECT_STREQ(Song_GetName(), "ひがしのうみのそらとほしとつきと");
}

// The size is the length times the build format: 44100 * 2 channels * 2 bytes = 176400 bytes a
// second. Four beats at 120 last 2 seconds, which gives 352800 bytes, shown as 352.80. A second
// measure doubles both figures, tempo 60 doubles them again, and 3 beats instead of 4 bring 8
// seconds down to 6. An empty tempo shows zeros.
TEST_F(DialogsTest, ProjectPreviewFollowsTheFieldsAndTheBuildFormat)
{
    Start();
    // Set by the test so that the expected sizes don't depend on the configured defaults.
    Session_GetShell()->config.build_rate = 44100;
    Session_GetShell()->config.build_bits = 16;
    Session_GetShell()->config.build_channels = 2;
    Master_Set(4, 120.0f, 480);
    Master_SetMeasNum(1);
    std::vector<std::pair<std::string, std::string>> shown;
    dialog_handler = [&shown](Window* dialog, const char*) {
        // Called after each edit with no click in between, so the preview has to follow the typing
        // itself.
        auto read = [&shown, dialog] {
            char size[64], length[64];
            Dialog_GetItemText(dialog, 1015, size, sizeof(size));
            Dialog_GetItemText(dialog, 1020, length, sizeof(length));
            shown.emplace_back(size, length);
        };
        read();
        TestHook_Type(dialog, 1017, "2");
        read();
        TestHook_Type(dialog, 1010, "60");
        read();
        TestHook_Select(dialog, 1018, 0);  // 3 beats
        read();
        TestHook_Type(dialog, 1010, "");
        read();
        TestHook_Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(ProjectDialog_Run(window));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"352.80", "2.00"}, {"705.60", "4.00"}, {"1411.20", "8.00"}, {"1058.40", "6.00"}, {"0.00", "0.00"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Master_GetMeasNum(), 1);  // Cancel stores nothing
}

// Goes through ProjectDialog_Edit, which adds the follow-ups to the plain dialog: fitting the
// song's length to its events and marking the project as modified.
TEST_F(DialogsTest, ProjectButtonGrowsTheSongOverItsEventsAndMarksItModified)
{
    Start(DemoCopy());
    Answer("DLG_PROJECT", {{1017, "1"}, {1010, "150"}});
    ASSERT_TRUE(ProjectDialog_Edit(window));
    // One measure is too short for the notes: the song grows to hold them all again.
    EXPECT_GT(Master_GetMeasNum(), 1);
    // The last event must lie no later than the end of the last measure, which is the clock at
    // which the measure after it would start.
    EXPECT_LE(Units_GetLastClock(), Master_GetClock(Master_GetMeasNum(), 0, 0));
    EXPECT_FLOAT_EQ(Master_GetBeatTempo(), 150.0f);
    // A title ending in an asterisk is how the window shows unsaved changes.
    EXPECT_EQ(Title().back(), '*');
}

TEST_F(DialogsTest, DelayValues)
{
    Start();
    struct Row {
        const char* frequency;
        const char* rate;
        const char* group;
        bool forced;
        const char* message;  // "" when accepted
        float frequency_after, rate_after;
        int32_t group_after;
    };
    const Row rows[] = {
        {"-50", "30", "1", false, "", 50.0f, 30.0f, 1},
        {"100", "100", "3", false, "", 100.0f, 100.0f, 3},
        {"12.5", "-20", "0", false, "", 12.5f, 20.0f, 0},
        {"", "", "", false, "", 0.0f, 0.0f, 0},
        {"150", "10", "0", false, "Delay Frequency (0 - 100)", 0.0f, 0.0f, 0},
        {"-100.5", "10", "0", false, "Delay Frequency (0 - 100)", 0.0f, 0.0f, 0},
        {"10", "100.1", "0", false, "Delay Rate (0 - 100)", 0.0f, 0.0f, 0},
        {"10", "10", "4", false, "group", 0.0f, 0.0f, 0},
        {"10", "10", "-1", false, "group", 0.0f, 0.0f, 0},
        {"nan", "10", "0", true, "Delay Frequency (0 - 100)", 0.0f, 0.0f, 0},
        {"10", "-inf", "0", true, "Delay Rate (0 - 100)", 0.0f, 0.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.frequency) + " / " + row.rate + " / " + row.group);
        messages.clear();
        // The scale is chosen in every row, refused or not. The first row already stores it, so
        // the check below holds for all of them.
        Answer("DLG_DELAY", {{1023, row.frequency, row.forced}, {1068, row.rate, row.forced}, {1119, row.group}},
               [](Window* dialog) { TestHook_Select(dialog, 1074, 2); });
        EXPECT_EQ(DelayDialog_Run(window, 1), row.message[0] == '\0');
        EXPECT_EQ(LastMessage(), row.message);
        // None of these is a value that a row expects, so a slot that was not read would fail the
        // checks.
        int32_t scale = -1, group = -1;
        float frequency = -1.0f, rate = -1.0f;
        Delay_Get(1, &scale, &frequency, &rate, &group);
        EXPECT_FLOAT_EQ(frequency, row.frequency_after);
        EXPECT_FLOAT_EQ(rate, row.rate_after);
        EXPECT_EQ(group, row.group_after);
        EXPECT_EQ(scale, DELAYSCALE_SECOND);
    }
    // The dialog shows the slot as stored; the other slot is untouched.
    Delay_Set(1, DELAYSCALE_MEASURE, 33.25f, 45.0f, 2);
    Answer("DLG_DELAY", {});
    ASSERT_TRUE(DelayDialog_Run(window, 1));
    // 33.25 lies exactly halfway between two one-decimal texts, and the even digit is the one
    // expected.
    EXPECT_EQ(opened[1023], "33.2");
    EXPECT_EQ(opened[1068], "45");
    EXPECT_EQ(opened[1119], "2");
    float frequency = -1.0f;
    // Every edit above went to slot 1, so slot 0 must still hold the zero it started with.
    Delay_Get(0, nullptr, &frequency, nullptr, nullptr);
    EXPECT_EQ(frequency, 0.0f);
}

// The key is limited to 21 through 108 without a message, so 120 becomes 108 and 10 becomes 21.
// The correction loses its sign and stops at 256. Zero is accepted for it unless beat fit is on.
// The refused rows expect what the last accepted row of the same unit stored.
TEST_F(DialogsTest, UnitValues)
{
    Start(DemoCopy());
    const int32_t pcm = UnitOfKind(MATERIAL_PCM);
    const int32_t voice = UnitOfKind(MATERIAL_VOICE);
    ASSERT_GE(pcm, 0);
    ASSERT_GE(voice, 0);
    // Noted before the table runs, because the voice's own key has to come through the unit's key
    // change unaltered.
    const int32_t voice_key = Unit_Get(voice)->material.voices[0].basic_key;
    struct Row {
        int32_t unit;
        const char* key;
        const char* correct;
        const char* group;
        bool beat_fit;
        bool forced;
        const char* message;  // "" when accepted
        // The unit stores 256 steps to a semitone, so 60 here is compared with 15360.
        int32_t key_after;     // semitones
        float correct_after;
    };
    const Row rows[] = {
        {pcm, "120", "-2.5", "1", false, false, "", 108, 2.5f},
        {pcm, "10", "300", "0", false, false, "", 21, 256.0f},
        {pcm, "60", "0", "0", false, false, "", 60, 0.0f},
        {pcm, "60", "", "0", true, false, "", 60, 1.0f},     // no correct reads as 1
        {pcm, "61", "0", "0", true, false, "correct", 60, 1.0f},
        {pcm, "61", "nan", "0", false, true, "correct", 60, 1.0f},
        {pcm, "61", "2", "4", false, false, "group", 60, 1.0f},
        {pcm, "61", "2", "-1", false, false, "group", 60, 1.0f},
        {voice, "72", "1.5", "2", false, false, "", 72, 1.5f},
        {voice, "72", "inf", "2", false, true, "correct", 72, 1.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " / " + row.correct + " / " + row.group);
        messages.clear();
        const char* name = row.unit == pcm ? "DLG_UNIT_PCM" : "DLG_UNIT_DVV";
        Answer(name, {{1073, row.key}, {1071, row.correct, row.forced}, {1119, row.group}},
               [&row](Window* dialog) {
                   // A click toggles the box, so it is clicked just when its state differs from
                   // the row's. The check for the item covers a dialog without the box.
                   if (Dialog_HasItem(dialog, 1127) && Dialog_GetCheck(dialog, 1127) != row.beat_fit)
                       TestHook_Click(dialog, 1127);
               });
        EXPECT_EQ(UnitDialog_Run(window, row.unit), row.message[0] == '\0');
        EXPECT_EQ(LastMessage(), row.message);
        const UnitRecord* unit = Unit_Get(row.unit);
        EXPECT_EQ(unit->material.basic_key, row.key_after * 256);
        EXPECT_FLOAT_EQ(unit->correct, row.correct_after);
    }
    // PCM voices follow the unit's key and flags; a voice unit's voices keep their own keys.
    const UnitRecord* unit = Unit_Get(pcm);
    // The last accepted PCM row had key 60 with beat fit on; the four after it were refused and
    // must not have reached the voice.
    EXPECT_EQ(unit->material.voices[0].basic_key, 60 * 256);
    EXPECT_TRUE(unit->material.voices[0].play_flags & PLAY_BEAT_FIT);
    EXPECT_EQ(Unit_Get(voice)->material.voices[0].basic_key, voice_key);
    EXPECT_EQ(Unit_Get(voice)->group, 2);
    // No dialog for an empty slot.
    EXPECT_FALSE(UnitDialog_Run(window, Units_Count()));
}

// A rounded display read back must not change the song when the user did not touch the field.
TEST_F(DialogsTest, UntouchedFieldsKeepTheirStoredValues)
{
    Start(DemoCopy());
    float frequency = 0.0f;
    Delay_Get(0, nullptr, &frequency, nullptr, nullptr);
    // The stored frequency must differ from the text the dialog shows for it, or writing the
    // rounded text back would go unnoticed.
    ASSERT_NE(frequency, 1.3f);  // the demo's echo: 4 per 3 beats
    Master_Set(4, 90.5f, 480);
    const int32_t pcm = UnitOfKind(MATERIAL_PCM);
    // Has more decimals than the three the dialog shows, so reading 1.235 back would change it.
    Unit_Get(pcm)->correct = 1.23456f;

    // No fields are filled in, but Ok is still pressed, so the dialog does store its values.
    Answer("DLG_PROJECT", {});
    ASSERT_TRUE(ProjectDialog_Run(window));
    EXPECT_EQ(opened[1010], "90");
    // Compared exactly and not with a tolerance, since an untouched value has to come back
    // unchanged to the last bit.
    EXPECT_EQ(Master_GetBeatTempo(), 90.5f);
    Answer("DLG_DELAY", {});
    ASSERT_TRUE(DelayDialog_Run(window, 0));
    EXPECT_EQ(opened[1023], "1.3");
    float after = 0.0f;
    Delay_Get(0, nullptr, &after, nullptr, nullptr);
    EXPECT_EQ(after, frequency);
    Answer("DLG_UNIT_PCM", {});
    ASSERT_TRUE(UnitDialog_Run(window, pcm));
    EXPECT_EQ(opened[1071], "1.235");
    EXPECT_EQ(Unit_Get(pcm)->correct, 1.23456f);
    // What the user types is taken as typed.
    Answer("DLG_PROJECT", {{1010, "91"}});
    ASSERT_TRUE(ProjectDialog_Run(window));
    EXPECT_EQ(Master_GetBeatTempo(), 91.0f);
}

// Button 1131 goes up 12 semitones and 1133 goes down 12. A step that would leave the range 21 to
// 108 does nothing at all instead of stopping at the limit: from 30 the key stays 30, while 33
// reaches 21 exactly.
TEST_F(DialogsTest, UnitKeyButtonsStayWithinTheKeyRange)
{
    Start(DemoCopy());
    const int32_t pcm = UnitOfKind(MATERIAL_PCM);
    std::vector<std::string> keys;
    dialog_handler = [&keys](Window* dialog, const char*) {
        // Called after every click, so `keys` holds the field's text after each step in order.
        auto key = [&keys, dialog] {
            char text[16];
            Dialog_GetItemText(dialog, 1073, text, sizeof(text));
            keys.push_back(text);
        };
        TestHook_Type(dialog, 1073, "96");
        TestHook_Click(dialog, 1131);
        key();
        TestHook_Click(dialog, 1131);  // 120 is out of range
        key();
        TestHook_Type(dialog, 1073, "30");
        TestHook_Click(dialog, 1133);  // 18 is out of range
        key();
        TestHook_Type(dialog, 1073, "33");
        TestHook_Click(dialog, 1133);
        key();
        TestHook_Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(UnitDialog_Run(window, pcm));
    EXPECT_EQ(keys, (std::vector<std::string>{"108", "108", "30", "21"}));
}

// The three kinds of material have a dialog each, and the status line in field 1022 is worded
// differently for each. The expected text is built from the unit's own data, so the test does not
// depend on the demo's sizes.
TEST_F(DialogsTest, UnitDialogShowsTheMaterialAndCutsTheNameAtAWholeCharacter)
{
    Start(DemoCopy());
    struct Kind {
        int32_t kind;
        const char* dialog;
    };
    for (const Kind& k : {Kind{MATERIAL_PCM, "DLG_UNIT_PCM"}, Kind{MATERIAL_VOICE, "DLG_UNIT_DVV"},
                          Kind{MATERIAL_NOISE, "DLG_UNIT_DVN"}}) {
        const int32_t index = UnitOfKind(k.kind);
        ASSERT_GE(index, 0) << k.dialog;
        std::string shown_name;
        bool has_flags = false;
        // 6 characters of 3 bytes: 5 of them fit the 16-byte field.
        Answer(k.dialog, {{1013, "かぜのおとだ"}}, [&](Window* dialog) { has_flags = Dialog_HasItem(dialog, 1001); });
        ASSERT_TRUE(UnitDialog_Run(window, index)) << k.dialog;
        // Five characters take 15 bytes and the ending zero the sixteenth. A cut by bytes alone
        // could leave part of a sixth character.
        EXPECT_STREQ(Unit_Get(index)->name, "かぜのおと");
        // The voice dialog has no item 1001; the PCM and noise dialogs have it.
        EXPECT_EQ(has_flags, k.kind != MATERIAL_VOICE);
        // Field 1034 has to show the unit's events of every kind together, so all its lists are
        // added up.
        int32_t events = 0;
        for (const EventList& list : Unit_Get(index)->lists) events += EventList_Count(list.head);
        EXPECT_EQ(opened[1034], std::to_string(events));
        const VoiceMaterial& m = Unit_Get(index)->material;
        char status[128];
        if (k.kind == MATERIAL_PCM) {
            const PcmData& pcm = m.voices[0].pcm;
            snprintf(status, sizeof(status), "%s %dbit %dHz %dsample", pcm.channels == 2 ? "Stereo" : "Mono", pcm.bits,
                     pcm.sample_rate, pcm.body_samples);
        } else if (k.kind == MATERIAL_NOISE) {
            // The length is counted in samples at 44100 a second, so 22050 would read as 0.50 sec.
            snprintf(status, sizeof(status), "%0.2f sec", m.voices[0].noise.length_44k / 44100.0);
        } else {
            snprintf(status, sizeof(status), "dvvoice [%d]", m.voice_count);
        }
        EXPECT_EQ(opened[1022], status);
    }
}

// UnitDialog_Edit, unlike the plain Run used above, has to mark the project after an accepted
// change.
TEST_F(DialogsTest, UnitMenuEditMarksTheProjectModified)
{
    Start(DemoCopy());
    Answer("DLG_UNIT_DVV", {{1119, "3"}});
    const int32_t voice = UnitOfKind(MATERIAL_VOICE);
    ASSERT_TRUE(UnitDialog_Edit(voice));
    EXPECT_EQ(Unit_Get(voice)->group, 3);
    EXPECT_EQ(Title().back(), '*');
}

TEST_F(DialogsTest, CommentAndProperty)
{
    Start(DemoCopy());
    // Has a line break and more than 3000 characters, so a comment that was cut short or joined
    // into one line would not compare equal.
    const std::string comment = std::string("line one\nline two ") + std::string(3000, 'x');
    Answer("DLG_COMMENT", {{1122, comment.c_str()}});
    Command(CMD_COMMENT);
    EXPECT_EQ(Song_GetComment(), comment);
    EXPECT_EQ(Title().back(), '*');

    std::map<int, std::string> shown;
    // Replaces the handler of the comment dialog, which would otherwise close this one as
    // unexpected.
    dialog_handler = [&shown](Window* dialog, const char*) {
        for (int id : {1034, 1035, 1036, 1037}) {
            char text[32];
            Dialog_GetItemText(dialog, id, text, sizeof(text));
            shown[id] = text;
        }
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_PROPERTY);
    // The counts are compared with the engine's own, so a different demo song would not break the
    // test.
    EXPECT_EQ(shown[1034], std::to_string(Units_CountUsedEvents()));
    EXPECT_EQ(shown[1035], "65536");
    EXPECT_EQ(shown[1036], std::to_string(Units_Count()));
    EXPECT_EQ(shown[1037], "32");
}

TEST_F(DialogsTest, JapaneseTextsAndMessages)
{
    // Has to be in place before Start, since its presence is what makes the composer come up in
    // Japanese here. The file is empty, so its contents don't matter.
    module.Write("japanese.ico", "");
    Start(DemoCopy());
    std::map<std::string, std::string> texts;
    // One handler serves three dialogs, told apart by name. Each is read first, and two of them
    // are then given a value that is refused, so that the error messages can be checked too.
    dialog_handler = [this, &texts](Window* dialog, const char* name) {
        char text[128] = "";
        if (std::string(name) == "DLG_PROJECT") {
            Dialog_GetItemText(dialog, 1038, text, sizeof(text));
            texts["name label"] = text;
            Dialog_GetItemText(dialog, 1056, text, sizeof(text));
            texts["project title"] = text;
            // Above the limit of 400, so Ok brings up the tempo message and the dialog stays open.
            TestHook_Type(dialog, 1010, "500");
            TestHook_Click(dialog, IDOK);
        } else if (std::string(name) == "DLG_DELAY") {
            Dialog_ListGetText(dialog, 1074, 0, text, sizeof(text));
            texts["beat"] = text;
            Window_GetTitle(dialog, text, sizeof(text));
            texts["delay title"] = text;
        } else if (std::string(name) == "DLG_UNIT_PCM") {
            Dialog_GetItemText(dialog, 1127, text, sizeof(text));
            texts["beat fit"] = text;
            TestHook_Type(dialog, 1071, "0");
            // Beat fit has to be on for a correction of 0 to be refused.
            if (!Dialog_GetCheck(dialog, 1127)) TestHook_Click(dialog, 1127);
            TestHook_Click(dialog, IDOK);
        }
        // Closes whichever dialog is open, including those whose Ok has just been refused; without
        // it the calls below would not return.
        TestHook_Click(dialog, IDCANCEL);
    };
    ProjectDialog_Edit(window);
    Command(CMD_DELAY_1);
    UnitDialog_Edit(UnitOfKind(MATERIAL_PCM));
    EXPECT_EQ(texts["name label"], "名前");
    EXPECT_EQ(texts["project title"], "≪プロジェクト設定≫");
    EXPECT_EQ(texts["beat"], "拍");
    EXPECT_EQ(texts["delay title"], "ディレイ[1]");
    EXPECT_EQ(texts["beat fit"], "拍で補正");
    // The project's message comes before the unit's, in the order the dialogs were opened. The
    // delay dialog is cancelled without an Ok and adds none.
    EXPECT_EQ(messages, (std::vector<Shown>{{"テンポは 20 から 400 までです", "エラー"},
                                            {"補正の指定が異常です", "エラー"}}));
}

// Four ways in are tried while the song plays: a delay, the wave build, the project and a unit.
// Each must be refused with one message before its dialog appears.
TEST_F(DialogsTest, SongEditingDialogsAreRefusedWhilePlaying)
{
    Start(DemoCopy());
    ASSERT_TRUE(PlayerPanel_StartPlay());
    std::vector<std::string> opened_dialogs;
    dialog_handler = [&opened_dialogs](Window* dialog, const char* name) {
        opened_dialogs.push_back(name);
        TestHook_Click(dialog, IDCANCEL);
    };
    // Prepares an answer for the file dialog, so that a build which was not refused would go ahead
    // and leave a trace in `file_dialogs`.
    ChooseFile(home.File("song.wav"));
    Command(CMD_DELAY_0);
    Command(CMD_BUILD_WAVE);
    EXPECT_FALSE(ProjectDialog_Edit(window));
    EXPECT_FALSE(UnitDialog_Edit(0));
    EXPECT_EQ(messages.size(), 4u);
    EXPECT_TRUE(file_dialogs.empty());
    // Comment and Property change nothing the sound uses.
    Command(CMD_COMMENT);
    Command(CMD_PROPERTY);
    // The handler logs every dialog it is given, so this also proves that the four refused ones
    // never opened.
    EXPECT_EQ(opened_dialogs, (std::vector<std::string>{"DLG_COMMENT", "DLG_PROPERTY"}));
    PlayerPanel_StopPlay();
}

}  // namespace
