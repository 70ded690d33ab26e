// The edit dialogs driven through the test hooks: what they show, the values they take and the
// ones they refuse while staying open, and the undo step their change makes.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "apps/arrange/dialogs_edit.h"
#include "apps/arrange/edit.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/history.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_list.h"
#include "framework/language.h"
#include "framework/text_tables.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

using Event = std::tuple<int, int, int>;
using EventList = std::vector<Event>;  // kind, clock, value
using Fields = std::vector<std::pair<int, std::string>>;

// Held as int, like the first member of Event, so the tables below can list them in braces beside
// clocks and values.
constexpr int ON = EVENTKIND_ON, KEY = EVENTKIND_KEY, PAN = EVENTKIND_PAN, VEL = EVENTKIND_VELOCITY,
              VOL = EVENTKIND_VOLUME;

// Fixture for dialogs that run to their end inside the call that opens them. A test sets `typed`
// (and `press_all`), opens a dialog, and the handler runs Drive while that call is still going on.
// Afterwards the test reads `seen`, `all_visible`, `stayed_open` and `messages`, which describe
// the last dialog driven, except that `messages` grows until a test clears it.
class EditDialogTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        Language_SetTables(&ARRANGE_TEXTS);
        ASSERT_TRUE(History_Create(UNIT_MAX));
        ASSERT_TRUE(Clipboard_Create(EVENT_POOL_SIZE));
        Master_SetMeasNum(4);
        a = AddUnit("alpha", 0x4500);
        b = AddUnit("beta", 0x4500);
        ASSERT_TRUE(a && b);
        // The second key starts exactly at measure 1 and sits just under the ceiling 0xBFFF. A
        // range that ends at measure 1 therefore must leave it alone, and one that ends at measure
        // 2 must clamp it.
        for (auto [kind, clock, value] : EventList{{ON, 0, 960}, {KEY, 0, 0x6000}, {KEY, 1920, 0xBF00}, {PAN, 0, 64},
                                                {VEL, 0, 100}, {VOL, 480, 100}})
            Unit_AddEvent(a, kind, clock, value);
        // A velocity other than alpha's 100 lets a test tell which of the two units a change
        // reached.
        Unit_AddEvent(b, VEL, 0, 90);
        Editing_SetCurrentUnit(0);
        // Message boxes arrive at the same handler as the edit dialogs. When Drive's Ok is
        // refused, the handler is entered a second time from inside that click, notes the text and
        // closes the box, and then Drive goes on.
        TestHook_SetDialogHandler([this](Window* dialog, const char* name) {
            if (std::string(name) == "DLG_MESSAGE") {
                char text[256] = "";
                Dialog_GetItemText(dialog, 1000, text, sizeof(text));
                messages.push_back(text);
                TestHook_Click(dialog, IDOK);
            } else {
                Drive(dialog);
            }
        });
    }
    // The handler captures `this`, so it has to go before the fixture does. Language, text tables
    // and selection are not members of the fixture and would carry over into the next test of the
    // same process.
    void TearDown() override
    {
        TestHook_Clear();
        Language_Set(0);
        Language_SetTables(nullptr);
        Selection_Set(0, 0);
        Clipboard_Release();
        History_Release();
        ViewFixture::TearDown();
    }

    // Fills `typed` in and presses Ok; a refused value keeps the dialog open, which then is
    // cancelled after noting it stayed. The texts are set past the toolkit's digit filter, so
    // that the dialog's own checks are what is tested.
    void Drive(Window* dialog)
    {
        // Read before anything is typed, so `seen` holds what the dialog showed on opening.
        seen.clear();
        // One list of ids serves all the edit dialogs. Three fields in a row give a position as
        // measure, beat and clock: 1024, 1084, 1085 for the start, 1025, 1086, 1087 for the end
        // and 1027, 1088, 1028 for the destination.
        for (int id : {1095, 1024, 1084, 1085, 1025, 1086, 1087, 1027, 1088, 1028, 1124, 1125, 1031, 1032, 1132}) {
            char text[256] = "";
            Dialog_GetItemText(dialog, id, text, sizeof(text));
            seen.emplace_back(id, text);
        }
        all_visible = Dialog_IsItemVisible(dialog, EDIT_DLG_ALL);
        if (press_all) TestHook_Click(dialog, EDIT_DLG_ALL);
        for (const auto& [id, text] : typed) Dialog_SetItemText(dialog, id, text.c_str());
        // A refusal is recognised by the message it brings up during the Ok click, so the count
        // has to be taken before the click.
        const size_t before = messages.size();
        TestHook_Click(dialog, IDOK);
        stayed_open = messages.size() > before;
        if (stayed_open) TestHook_Click(dialog, IDCANCEL);
    }
    // Gives "?" for an id that was not recorded, which keeps it apart from a field that was shown
    // empty.
    std::string Seen(int id) const
    {
        for (const auto& [i, text] : seen)
            if (i == id) return text;
        return "?";
    }
    // The list is walked from its head, so comparing two results checks the order of the events as
    // well as their contents.
    static EventList Of(const UnitRecord* unit, int kind)
    {
        EventList events;
        for (const EventRecord* e = unit->lists[kind].head; e; e = e->next) events.emplace_back(kind, e->clock, e->value);
        return events;
    }

    UnitRecord* a = nullptr;
    UnitRecord* b = nullptr;
    // Stays in force for later openings until a test assigns it again.
    Fields typed;
    bool press_all = false;
    Fields seen;
    bool all_visible = false;
    bool stayed_open = false;
    std::vector<std::string> messages;
};

// From measure 0 to measure `to` (beat and clock 0), the value as typed.
Fields Range(const std::string& to, const std::string& value, const std::string& from = "0")
{
    // The beats and clocks are typed as well, because a field that is left out keeps whatever the
    // dialog put there from the selection.
    return {{1024, from}, {1084, "0"}, {1085, "0"}, {1025, to}, {1086, "0"}, {1087, "0"}, {1125, value}};
}

// Each row must meet the same events, so an accepted change is undone before the next row. A
// semitone is 256 key steps: 12 of them are 0xC00, which takes 0x6000 to 0x6C00, while 0xBF00
// would pass the ceiling and stops at 0xBFFF. The range typed from measure 1 to 0 is taken as 0 to
// 1, and its end is exclusive, so the key at 1920 stays.
TEST_F(EditDialogTest, EventVolumeValues)
{
    struct Case {
        const char* name;
        int mode;
        Fields typed;
        const char* message;  // "" when accepted
        EventList expected;      // the kind's events of a afterwards
    } cases[] = {
        {"transpose by semitones", EVENT_VOLUME_TRANSPOSE, Range("1", "12"), "", {{KEY, 0, 0x6C00}, {KEY, 1920, 0xBF00}}},
        {"transpose clamps at 0xBFFF", EVENT_VOLUME_TRANSPOSE, Range("2", "12"), "", {{KEY, 0, 0x6C00}, {KEY, 1920, 0xBFFF}}},
        {"a huge transpose clamps", EVENT_VOLUME_TRANSPOSE, Range("2", "-2000000000"), "", {{KEY, 0, 0}, {KEY, 1920, 0}}},
        {"a reversed range", EVENT_VOLUME_TRANSPOSE, Range("0", "-1", "1"), "", {{KEY, 0, 0x5F00}, {KEY, 1920, 0xBF00}}},
        {"pan clamps at 0", EVENT_VOLUME_PAN, Range("1", "-100"), "", {{PAN, 0, 0}}},
        {"velocity", EVENT_VOLUME_VELOCITY, Range("1", "20"), "", {{VEL, 0, 120}}},
        {"an empty value is 0", EVENT_VOLUME_VOLUME, Range("1", ""), "", {{VOL, 480, 100}}},
        {"nan", EVENT_VOLUME_VOLUME, Range("1", "nan"), "value", {{VOL, 480, 100}}},
        {"inf", EVENT_VOLUME_VELOCITY, Range("1", "inf"), "value", {{VEL, 0, 100}}},
        {"beyond 32 bits", EVENT_VOLUME_VELOCITY, Range("1", "1e300"), "value", {{VEL, 0, 100}}},
        {"not a number", EVENT_VOLUME_VELOCITY, Range("1", "12abc"), "value", {{VEL, 0, 100}}},
        {"a measure before 0", EVENT_VOLUME_VELOCITY, Range("1", "5", "-1"), "meas", {{VEL, 0, 100}}},
        {"a measure past the song's limit", EVENT_VOLUME_VELOCITY, Range("1118482", "5"), "meas", {{VEL, 0, 100}}},
        {"a measure beyond 32 bits", EVENT_VOLUME_VELOCITY, Range("99999999999", "5"), "meas", {{VEL, 0, 100}}},
        {"a measure of nan", EVENT_VOLUME_VELOCITY, Range("nan", "5"), "meas", {{VEL, 0, 100}}},
    };
    // Indexed by the dialog's mode, so the order here has to follow the values of the
    // EVENT_VOLUME_ constants.
    const int kinds[] = {KEY, PAN, VEL, VOL};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventList before = Of(a, kinds[c.mode]);
        messages.clear();
        typed = c.typed;
        const bool changed = EventVolumeDialog_Open(nullptr, c.mode);
        EXPECT_EQ(Of(a, kinds[c.mode]), c.expected);
        // A refused value gives exactly one message, a false result and untouched events.
        if (*c.message) {
            EXPECT_TRUE(stayed_open);
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_FALSE(changed);
        } else {
            EXPECT_FALSE(stayed_open);
            EXPECT_TRUE(messages.empty());
            // Checked in one direction: events that differ must be reported as a change. The empty
            // value adds 0 and leaves the volume at 100, and that row asks nothing of the result.
            if (Of(a, kinds[c.mode]) != before) {
                EXPECT_TRUE(changed);
            }
            // A single undo has to bring back the old list, which shows that the dialog recorded
            // its change as one step.
            if (changed) {
                ASSERT_TRUE(History_Undo());
            }
            EXPECT_EQ(Of(a, kinds[c.mode]), before);
        }
    }
}

TEST_F(EditDialogTest, EventVolumeShowsTheSelectionTheModeAndTheUnits)
{
    // The start is 2440 = 1920 + 480 + 40, which is measure 1, beat 1 and 40 clocks. The clock
    // field counts in steps of 20, so it shows 2. The end, 5760, is shown as the start of measure
    // 3.
    Selection_Set(1920 + 480 + 40, 3 * 1920);
    typed = {};
    EventVolumeDialog_Open(nullptr, EVENT_VOLUME_PAN);
    EXPECT_EQ(Seen(1095), "== Pan ==");
    EXPECT_EQ(Seen(1024) + " " + Seen(1084) + " " + Seen(1085), "1 1 2");
    EXPECT_EQ(Seen(1025) + " " + Seen(1086) + " " + Seen(1087), "3 0 0");
    EXPECT_EQ(Seen(1031), "24");
    EXPECT_EQ(Seen(1125), "");
    EXPECT_EQ(Seen(1032), "alpha");
    // With alpha as the sole member the All button is hidden; it appears below once beta joins.
    EXPECT_FALSE(all_visible);

    // With a second member the list names both, and All selects every unit.
    b->selected = 1;
    Language_Set(1);
    EventVolumeDialog_Open(nullptr, EVENT_VOLUME_TRANSPOSE);
    EXPECT_EQ(Seen(1095), "≪トランスポーズ≫");
    EXPECT_EQ(Seen(1032), "alpha\nbeta");
    EXPECT_TRUE(all_visible);

    // Ok over both units' velocities is one step.
    b->selected = 0;
    // The third unit has no velocity events. It is there to show that All selects every unit and
    // not just those the change can alter.
    AddUnit("gamma", 0x4500);
    press_all = true;
    typed = Range("1", "-10");
    Language_Set(0);
    EXPECT_TRUE(EventVolumeDialog_Open(nullptr, EVENT_VOLUME_VELOCITY));
    EXPECT_EQ(Of(a, VEL), (EventList{{VEL, 0, 90}}));
    EXPECT_EQ(Of(b, VEL), (EventList{{VEL, 0, 80}}));
    EXPECT_TRUE(Unit_Get(2)->selected);
    // One step covers both units. It also means that the two earlier openings, confirmed with an
    // empty value, left no step behind.
    EXPECT_EQ(History_UndoCount(), 1);
}

// `seen` is filled by Drive alone, so an empty one proves that the handler was given no edit
// dialog.
TEST_F(EditDialogTest, WithoutAUnitTheUnitDialogsCloseAtOnce)
{
    Units_Clear();
    typed = Range("1", "5");
    EXPECT_FALSE(EventVolumeDialog_Open(nullptr, EVENT_VOLUME_VELOCITY));
    EXPECT_FALSE(CopyMeasDialog_Open(nullptr));
    EXPECT_TRUE(seen.empty()) << "no dialog reached the handler";
}

// The first row types measure 1, beat 2, clock 3 as the start, which is 1920 + 960 + 3 * 20 =
// 2940, and beat 1 as the end, which is 480. The selection comes out in rising order. A beat of 5
// is not refused but counts on past the measure: 5 * 480 = 2400.
TEST_F(EditDialogTest, ScopeSetsTheSelection)
{
    struct Case {
        const char* name;
        Fields typed;
        const char* message;
        std::pair<int32_t, int32_t> selection;
    } cases[] = {
        {"positions", {{1024, "1"}, {1084, "2"}, {1085, "3"}, {1025, "0"}, {1086, "1"}, {1087, "0"}}, "", {480, 1920 + 960 + 60}},
        {"a beat past the measure counts on", {{1024, "0"}, {1084, "5"}, {1085, "0"}, {1025, "0"}, {1086, "0"}, {1087, "0"}}, "", {0, 2400}},
        {"inf", {{1024, "inf"}}, "meas", {0, 0}},
        {"a negative beat", {{1024, "1"}, {1084, "-1"}}, "meas", {0, 0}},
        {"past the song's limit", {{1025, "2000000"}}, "meas", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused rows expect an untouched selection, so it has to be at 0, 0 before each of
        // them.
        Selection_Set(0, 0);
        messages.clear();
        typed = c.typed;
        EXPECT_EQ(ScopeDialog_Open(nullptr), !*c.message);
        if (*c.message) {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
        }
        // Neither value is expected in any row, so a call that left them unset would show up.
        int32_t start = -1, end = -1;
        Selection_Get(&start, &end);
        EXPECT_EQ(std::make_pair(start, end), c.selection);
    }
}

// The limits come from clocks being 32 bits: measure 1118481 starts at clock 2147483520, and the
// next one would pass 2147483647. Two measures plus 1118480 copies end at measure 1118482 and are
// refused. 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits.
TEST_F(EditDialogTest, CopyMeasCopiesTheCurrentUnitAsOneStep)
{
    // Puts something on the clipboard, so that the test can tell whether copying measures leaves
    // the user's clipboard as it was.
    Edit_Copy(0, 480);
    const int32_t clipboard = Clipboard_Count();
    // The dialog takes its source range from the selection, so most rows type just the destination
    // and the count.
    Selection_Set(0, 1920);
    struct Case {
        const char* name;
        Fields typed;
        const char* message;
        int copies;  // notes of a after measure 0
    } cases[] = {
        {"twice to measure 2", {{1027, "2"}, {1124, "2"}}, "", 2},
        {"no times", {{1027, "2"}, {1124, "0"}}, "copy time", 0},
        {"a negative count", {{1027, "2"}, {1124, "-3"}}, "copy time", 0},
        {"a count past the song's limit", {{1027, "2"}, {1124, "1118480"}}, "copy time", 0},
        {"a count beyond 32 bits", {{1027, "2"}, {1124, "4294967297"}}, "copy time", 0},
        {"a count of nan", {{1027, "2"}, {1124, "nan"}}, "copy time", 0},
        {"an empty range", {{1025, "0"}}, "meas", 0},
        {"a destination past the song's limit", {{1027, "1118481"}}, "copy time", 0},
        {"a destination beyond 32 bits", {{1027, "3000000000"}}, "meas", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        typed = c.typed;
        const bool changed = CopyMeasDialog_Open(nullptr);
        EXPECT_EQ(Seen(1032), "alpha");
        EXPECT_EQ(changed, !*c.message);
        if (*c.message) {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
        }
        // The 1 is the original note in measure 0, which stays where it is.
        EXPECT_EQ(static_cast<int>(a->lists[ON].order.size()), 1 + c.copies);
        // One measure copied twice to measure 2 lands at 2 * 1920 = 3840 and, right behind it, at
        // 5760. The step count must be read before the undo, which then clears the way for the
        // refused rows.
        if (changed) {
            EXPECT_EQ(Of(a, ON), (EventList{{ON, 0, 960}, {ON, 3840, 960}, {ON, 5760, 960}}));
            EXPECT_EQ(Of(b, VEL), (EventList{{VEL, 0, 90}})) << "only the current unit";
            EXPECT_EQ(Clipboard_Count(), clipboard);
            EXPECT_EQ(History_UndoCount(), 1);
            ASSERT_TRUE(History_Undo());
        }
    }
    // The destination starts at 0 and the count at 1.
    typed = {};
    CopyMeasDialog_Open(nullptr);
    // The three zeros are the destination's measure, beat and clock joined together.
    EXPECT_EQ(Seen(1027) + Seen(1088) + Seen(1028) + " " + Seen(1124), "000 1");
}

}  // namespace
