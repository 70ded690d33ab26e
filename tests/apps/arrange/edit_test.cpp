// The edit operations over one and several units against the event lists they leave, each undone
// to the exact lists before and redone; the clipboard's forms; the refusals.
#include <climits>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "apps/arrange/edit.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/history.h"
#include "apps/arrange/unit_list.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

using Event = std::tuple<int, int, int>;  // kind, clock, value
using EventList = std::vector<Event>;

// An ON event's value is the note's length in clocks, so {ON, 1440, 480} lasts from 1440 up to
// 1920.
constexpr int ON = EVENTKIND_ON, KEY = EVENTKIND_KEY, VEL = EVENTKIND_VELOCITY, VOL = EVENTKIND_VOLUME;

// Runs the edit operations on a small song of three units and compares whole event lists, so an
// event left behind or moved by mistake shows up as well as a missing one. Build makes the same
// song for each test and again for each table case. An edit works on the current unit together
// with the selected ones, or on the current unit alone in keyboard mode; with a current,
// Select({1}) therefore means a and b.
class EditTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_TRUE(History_Create(UNIT_MAX));
        ASSERT_TRUE(Clipboard_Create(EVENT_POOL_SIZE));
        Build();
    }
    void TearDown() override
    {
        Clipboard_Release();
        History_Release();
        ViewFixture::TearDown();
    }

    // a: notes [0, 960) and [1440, 1920) with key and velocities; b: a note [480, 1440) and a
    // volume at 2400; c: a note over the first measure. a is current, nothing selected.
    void Build()
    {
        Units_Clear();
        // Events are put straight into the units without a history step, so after Build the undo
        // count is 0 and the tests can count from there.
        History_Clear();
        // A table case may have left keyboard mode on, and Build also runs between cases.
        Editing_SetKeyboardMode(false);
        Master_Reset();
        Master_SetMeasNum(4);
        for (const char* name : {"a", "b", "c"}) ASSERT_NE(AddUnit(name, 0x4500), nullptr);
        Put(0, {{ON, 0, 960}, {ON, 1440, 480}, {KEY, 0, 0x6000}, {VEL, 0, 100}, {VEL, 1440, 120}});
        Put(1, {{ON, 480, 960}, {VEL, 480, 104}, {VOL, 2400, 100}});
        Put(2, {{ON, 0, 1920}});
        Select({});
        Editing_SetCurrentUnit(0);
    }
    static void Put(int index, const EventList& events)
    {
        for (const auto& [kind, clock, value] : events) Unit_AddEvent(Unit_Get(index), kind, clock, value);
    }
    static void Select(const std::vector<int>& indices)
    {
        for (int i = 0; i < Units_Count(); i++) Unit_Get(i)->selected = 0;
        for (int i : indices) Unit_Get(i)->selected = 1;
    }
    static EventList Of(int index)
    {
        EventList events;
        const UnitRecord* unit = Unit_Get(index);
        // The result is ordered by kind and then by list order, so expected lists have to name ON,
        // KEY, VEL and VOL in that order, each by rising clock.
        for (int kind = 0; kind < EVENTKIND_NUM; kind++)
            for (const EventRecord* e = unit->lists[kind].head; e; e = e->next) events.emplace_back(kind, e->clock, e->value);
        return events;
    }
    static std::vector<EventList> All() { return {Of(0), Of(1), Of(2)}; }
    // The song holds one note, at 0 to 480 in a.
    static void OnlyNote()
    {
        for (int i = 0; i < Units_Count(); i++)
            for (int kind = 0; kind < EVENTKIND_NUM; kind++) Unit_DeleteEvents(Unit_Get(i), kind, 0, INT32_MAX);
        Put(0, {{ON, 0, 480}});
    }
    static EventList Clipboard()
    {
        EventList events;
        // Kind and unit are packed into one number, kind * 100 + unit, so that a clipboard entry
        // fits the same tuple as a unit's event. The lambda captures nothing and gets the list
        // through the context pointer.
        Clipboard_ForEach([](void* context, int32_t unit, int32_t kind, int32_t clock, int32_t value) {
            static_cast<EventList*>(context)->emplace_back(kind * 100 + unit, clock, value);
        }, &events);
        return events;
    }
};

// One row of the table: prepare runs on a fresh song, edit must return more than 0, and expected
// holds all three units, so that the ones the edit should not touch are checked too.
struct EditCase {
    const char* name;
    std::function<void()> prepare;  // selection, mode and clipboard; takes no step
    std::function<int32_t()> edit;
    std::vector<EventList> expected;   // a, b, c afterwards
};

TEST_F(EditTest, EditsLeaveTheirListsAndUndoAndRedoExactly)
{
    // These repeat what Build puts in, for the units a case leaves alone; a change to Build has to
    // be made here as well.
    const EventList a0 = {{ON, 0, 960}, {ON, 1440, 480}, {KEY, 0, 0x6000}, {VEL, 0, 100}, {VEL, 1440, 120}};
    const EventList b0 = {{ON, 480, 960}, {VEL, 480, 104}, {VOL, 2400, 100}};
    const EventList c0 = {{ON, 0, 1920}};
    // Ranges are half open and may be given with either end first: Edit_Copy(1440, 480) takes 480
    // to 1440, which holds just the tail of a's first note, 480 clocks long and without its
    // velocity at 0. Edit_Delete(960, 480) removes 480 clocks, so a's note at 1440 moves to 960
    // and b's volume at 2400 to 1920, while b's note goes whole because it starts in the range.
    // Shifted values are clamped: 100 + 30 gives 128, 0x6000 + 0x7000 gives 0xBFFF and 100 - 200
    // gives 0.
    const std::vector<EditCase> cases = {
        {"a single-unit copy pastes into whichever unit is current",
         [] { Edit_Copy(1440, 480); Editing_SetCurrentUnit(2); },
         [] { return Edit_Paste(2880, 1); },
         {a0, b0, {{ON, 0, 1920}, {ON, 2880, 480}}}},
        {"a multi-unit copy pasted twice returns to its units",
         [] { Select({1}); Edit_Copy(0, 1920); },
         [] { return Edit_Paste(3840, 2); },
         {{{ON, 0, 960}, {ON, 1440, 480}, {ON, 3840, 960}, {ON, 5280, 480}, {ON, 5760, 960}, {ON, 7200, 480},
           {KEY, 0, 0x6000}, {KEY, 3840, 0x6000}, {KEY, 5760, 0x6000},
           {VEL, 0, 100}, {VEL, 1440, 120}, {VEL, 3840, 100}, {VEL, 5280, 120}, {VEL, 5760, 100}, {VEL, 7200, 120}},
          {{ON, 480, 960}, {ON, 4320, 960}, {ON, 6240, 960}, {VEL, 480, 104}, {VEL, 4320, 104}, {VEL, 6240, 104},
           {VOL, 2400, 100}},
          c0}},
        {"a member the multi-unit clipboard holds nothing of is emptied over the range",
         [] { Select({1}); Edit_Copy(0, 1920); Select({2}); },
         [] { return Edit_Paste(0, 1); },
         {a0, b0, {}}},
        {"insert opens a gap and cuts the note that reaches into it",
         [] { Edit_Copy(0, 960); },
         [] { return Edit_Insert(480, 1); },
         {{{ON, 0, 480}, {ON, 480, 960}, {ON, 2400, 480}, {KEY, 0, 0x6000}, {KEY, 480, 0x6000},
           {VEL, 0, 100}, {VEL, 480, 100}, {VEL, 2400, 120}},
          b0, c0}},
        {"insert at an event moves it past the block",
         [] { Edit_Copy(0, 1920); },
         [] { return Edit_Insert(1440, 1); },
         {{{ON, 0, 960}, {ON, 1440, 960}, {ON, 2880, 480}, {ON, 3360, 480}, {KEY, 0, 0x6000}, {KEY, 1440, 0x6000},
           {VEL, 0, 100}, {VEL, 1440, 100}, {VEL, 2880, 120}, {VEL, 3360, 120}},
          b0, c0}},
        {"insert past the song's last event is undone whole",
         [] { OnlyNote(); Edit_Copy(0, 1920); },
         [] { return Edit_Insert(3840, 1); },
         {{{ON, 0, 480}, {ON, 3840, 480}}, {}, {}}},
        {"insert just after the song's last event is undone whole",
         [] { OnlyNote(); Edit_Copy(0, 1920); },
         [] { return Edit_Insert(960, 1); },
         {{{ON, 0, 480}, {ON, 960, 480}}, {}, {}}},
        {"delete over two units closes the gap up to the last event",
         [] { Select({1}); },
         [] { return Edit_Delete(960, 480); },
         {{{ON, 0, 480}, {ON, 960, 480}, {KEY, 0, 0x6000}, {VEL, 0, 100}, {VEL, 960, 120}},
          {{VOL, 1920, 100}},
          c0}},
        {"clear cuts a note reaching in and keeps the rest",
         [] {},
         [] { return Edit_Clear(480, 1440); },
         {{{ON, 0, 480}, {ON, 1440, 480}, {KEY, 0, 0x6000}, {VEL, 0, 100}, {VEL, 1440, 120}}, b0, c0}},
        {"keyboard mode clears the current unit only",
         [] { Select({1, 2}); Editing_SetKeyboardMode(true); },
         [] { return Edit_Clear(0, 3840); },
         {{}, b0, c0}},
        {"velocities shift up to their top",
         [] {},
         [] { return Edit_AddValue(0, 1920, VEL, 30); },
         {{{ON, 0, 960}, {ON, 1440, 480}, {KEY, 0, 0x6000}, {VEL, 0, 128}, {VEL, 1440, 128}}, b0, c0}},
        {"keys shift no further than 0xBFFF",
         [] {},
         [] { return Edit_AddValue(0, 1920, KEY, 0x7000); },
         {{{ON, 0, 960}, {ON, 1440, 480}, {KEY, 0, 0xBFFF}, {VEL, 0, 100}, {VEL, 1440, 120}}, b0, c0}},
        {"volumes of two units shift down to 0",
         [] { Select({1}); },
         [] { return Edit_AddValue(0, 3840, VOL, -200); },
         {a0, {{ON, 480, 960}, {VEL, 480, 104}, {VOL, 2400, 0}}, c0}},
        {"measure copy writes the current unit's measure twice",
         [] { Editing_SetCurrentUnit(1); },
         [] { return Edit_CopyMeasures(1920, 0, 3840, 2); },
         {a0,
          {{ON, 480, 960}, {ON, 4320, 960}, {ON, 6240, 960}, {VEL, 480, 104}, {VEL, 4320, 104}, {VEL, 6240, 104},
           {VOL, 2400, 100}},
          c0}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        c.prepare();
        const auto before = All();
        // The count is taken after prepare, so the check below sees the edit alone: one step,
        // however many units or repeats it covers.
        const int32_t undo_steps = History_UndoCount();
        EXPECT_GT(c.edit(), 0);
        EXPECT_EQ(All(), c.expected);
        EXPECT_EQ(History_UndoCount(), undo_steps + 1);
        ASSERT_TRUE(History_Undo());
        // Undo has to restore cut note lengths and clamped values too, which cannot be worked out
        // backwards from the result.
        EXPECT_EQ(All(), before);
        ASSERT_TRUE(History_Redo());
        EXPECT_EQ(All(), c.expected);
    }
}

TEST_F(EditTest, CopyCutsNotesToTheRangeAndKeepsItsFormForLaterPastes)
{
    EXPECT_EQ(Edit_Copy(480, 1440), 1);
    // The note from 0 to 960 is cut to 480 to 960 and stored relative to the range's start, as
    // clock 0 and length 480. Its key and velocity at 0 lie before the range, and the events at
    // 1440 sit on the excluded end.
    EXPECT_EQ(Clipboard(), (EventList{{ON * 100, 0, 480}}));
    // The length is that of the range, not of the 480 clocks the note fills, so the silence after
    // it is part of the block.
    EXPECT_EQ(Clipboard_GetLength(), 960);
    EXPECT_FALSE(Clipboard_IsMulti());

    Select({1});
    // Three events come from a and two from b, whose note from 480 to 1440 is cut to 480 clocks.
    EXPECT_EQ(Edit_Copy(0, 960), 5);
    EXPECT_TRUE(Clipboard_IsMulti());
    // A single-unit clear in between changes the edit set's mode, not the clipboard's form: the
    // block still goes back unit by unit instead of all into the current unit.
    Editing_SetKeyboardMode(true);
    // The empty range changes no events; the call is here for the mode it sets.
    Edit_Clear(0, 0);
    Editing_SetKeyboardMode(false);
    EXPECT_FALSE(EditSet_IsMulti());
    EXPECT_GT(Edit_Paste(3840, 1), 0);
    EXPECT_EQ(Of(0), (EventList{{ON, 0, 960}, {ON, 1440, 480}, {ON, 3840, 960}, {KEY, 0, 0x6000}, {KEY, 3840, 0x6000},
                             {VEL, 0, 100}, {VEL, 1440, 120}, {VEL, 3840, 100}}));
    EXPECT_EQ(Of(1), (EventList{{ON, 480, 960}, {ON, 4320, 480}, {VEL, 480, 104}, {VEL, 4320, 104}, {VOL, 2400, 100}}));
}

TEST_F(EditTest, PastesThatCannotRunChangeNothingAndLeaveNoStep)
{
    const auto before = All();
    // These two calls need the clipboard still empty, so they come before the first copy.
    EXPECT_EQ(Edit_Paste(0, 1), 0) << "empty clipboard";
    EXPECT_EQ(Edit_Insert(0, 1), 0) << "empty clipboard";
    EXPECT_EQ(Edit_Clear(2000, 2300), 0) << "nothing there";

    Select({1});
    Edit_Copy(0, 1920);
    EXPECT_EQ(Edit_Paste(0, 0), 0) << "no times";
    Editing_SetKeyboardMode(true);
    EXPECT_EQ(Edit_Paste(0, 1), 0) << "a multi-unit block in keyboard mode";
    EXPECT_EQ(Edit_Insert(0, 1), 0) << "a multi-unit block in keyboard mode";
    Editing_SetKeyboardMode(false);

    const int32_t limit = Edit_GetClockLimit();
    EXPECT_EQ(limit % 1920, 0);
    // The block is 1920 clocks long, so from limit - 1919 it would end one clock past the limit.
    EXPECT_EQ(Edit_Paste(limit - 1919, 1), 0) << "past the song's limit";
    // 1920 * INT32_MAX does not fit in 32 bits, so the refusal must not depend on a product that
    // wraps.
    EXPECT_EQ(Edit_Paste(0, INT32_MAX), 0) << "a count past the song's limit";
    // The inserted blocks alone would end exactly at the limit; it is the events already there,
    // pushed back by that much, that do not fit.
    EXPECT_EQ(Edit_Insert(0, limit / 1920), 0) << "moves the last event past the limit";
    EXPECT_EQ(All(), before);
    EXPECT_EQ(History_UndoCount(), 0);

    // At the limit itself the block still fits.
    EXPECT_GT(Edit_Paste(limit - 1920, 1), 0);
    // The paste also lengthens the song from 4 measures to the highest count.
    EXPECT_EQ(Master_GetMeasNum(), limit / 1920);
}

// The Delete key with only a cursor, or a clear of nothing: no step, and what could be redone
// still can.
TEST_F(EditTest, AnEditThatChangesNothingKeepsTheRedoHistory)
{
    Select({1});
    // A real edit, undone, leaves one step to redo, which the calls below must not discard.
    ASSERT_GT(Edit_Clear(0, 960), 0);
    const auto cleared = All();
    ASSERT_TRUE(History_Undo());
    // The cursors stand on the first events, inside b's note where a's ends, on b's volume and
    // past everything.
    for (int32_t cursor : {0, 960, 2400, 3000}) {
        EXPECT_EQ(Edit_Delete(cursor, cursor), 0) << cursor;
    }
    // Unlike the cursors this range has a width, but a and b hold no event between 2000 and 2300.
    EXPECT_EQ(Edit_Clear(2000, 2300), 0);
    EXPECT_EQ(History_UndoCount(), 0);
    EXPECT_EQ(History_RedoCount(), 1);
    ASSERT_TRUE(History_Redo());
    EXPECT_EQ(All(), cleared);
}

TEST_F(EditTest, AHugeMeasureCopyStopsWhenThePoolIsFullAndUndoesWhole)
{
    const auto before = All();
    // Filling the clipboard first gives the comparison below something to lose, should the measure
    // copy write its own block there.
    Edit_Copy(0, 1920);
    const EventList clipboard_before = Clipboard();
    // A one-clock range with three events, written up to the song's limit: the pool fills long
    // before the count ends, and the writing stops there.
    EXPECT_GT(Edit_CopyMeasures(0, 1, 1920, Edit_GetClockLimit() - 1920), 0);
    EXPECT_EQ(Units_CountUsedEvents(), Units_GetEventPoolSize());
    EXPECT_EQ(Clipboard(), clipboard_before) << "the user's clipboard stays";
    // A copy that stopped early is still a single step, and undoing it takes back all that was
    // written.
    ASSERT_TRUE(History_Undo());
    EXPECT_EQ(All(), before);
}

}  // namespace
