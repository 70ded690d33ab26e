// Writing and erasing notes with the pointer in the roll, the keyboard and the unit rows, the
// previews they start, and the undo history behind every edit.
#include <string>
#include <tuple>
#include <vector>

#include "apps/arrange/editor.h"
#include "apps/arrange/history.h"
#include "apps/arrange/note_edit.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/project.h"
#include "engine/audio/op_sound.h"
#include "engine/sampler/tone_build.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

// Drives the editor with simulated pointer input, frame by frame, and compares whole event lists
// with what a write, an erase or a cancel should leave. A gesture goes from pointer messages
// through a frame into the note edit, which changes one unit's lists and records one undo step.
// Some tests call the note edit directly, to reach ranges the pointer would not give. Pointer,
// view settings, history and sound are global state, so the fixture creates or resets them around
// each test. Key values are stored relative to a unit's basic key, so both units get this one.
constexpr int32_t BASIC_KEY = 0x4500;

// Holds two units with no events at the start of a test. Unit 0 is the selected one, so edits in
// the roll land in `a`, and `b` shows whether an edit strays.
class EditorTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The history must exist before the first edit, since the tests count its steps from zero.
        ASSERT_TRUE(History_Create(UNIT_MAX));
        // Two channels, 44100 Hz and 16 bits here must match the format the tones are prepared in
        // further down.
        ASSERT_TRUE(OpSound_Create(OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT, 2, 44100, 16));
        Master_SetMeasNum(100);
        a = AddUnit("a", BASIC_KEY);
        b = AddUnit("b", BASIC_KEY);
        ASSERT_TRUE(a && b);
        // Units with sounding tones, so that previews start.
        const std::string organ = std::string(DORVAK_DEMO_DIR) + "/my_material/organ.dvvoice";
        for (int i = 0; i < 2; i++) {
            ASSERT_TRUE(Unit_LoadMaterial(Unit_Get(i), organ.c_str(), nullptr));
            // Set after the load, so that the expected keys rest on BASIC_KEY whatever basic key
            // the voice file carries.
            Unit_Get(i)->material.basic_key = BASIC_KEY;
            ASSERT_TRUE(Unit_PrepareTones(i, 2, 44100, 16));
        }
        Editing_SelectUnit(0, true);
    }
    void TearDown() override
    {
        OpSound_Release();
        History_Release();
        Pointer_Reset();
        // Tests change tool, zoom and division, and these outlive the fixture. Zoom 1 with
        // division 2 is the state the others count on: 48 pixels and 480 clocks a beat, four cells
        // of 120 clocks.
        View_SetTool(VIEW_TOOL_PENCIL);
        View_SetZoom(1);
        View_SetDivision(2);
        ViewFixture::TearDown();
    }

    // Switches to keyboard mode and runs a frame before reading the layout, so the rectangle
    // belongs to that mode. A test that changes the mode or the window size has to read the layout
    // again.
    static Rect Roll()
    {
        Editing_SetKeyboardMode(true);
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
        return Panels_GetLayout().roll;
    }
    // Client y inside roll row `row` (keyboard scroll at 0).
    static int RowY(const Rect& roll, int row) { return roll.top + 16 * row + 5; }

    UnitRecord* a = nullptr;
    UnitRecord* b = nullptr;
};

TEST_F(EditorTest, AClickInTheRollWritesOneCellAtTheRowsKeyAndIsOneUndoStep)
{
    const Rect roll = Roll();
    const int c = CellClock();
    ASSERT_EQ(c, 120);
    Drag(CellX(roll, 2), RowY(roll, 40), CellX(roll, 2), RowY(roll, 40));
    // Row 0 is 0xCC00 and each row down is 256 less; the stored key then has the basic key taken
    // off. Row 40: 0xCC00 - 0x2800 = 0xA400, less 0x4500 gives 0x5F00.
    const int key = 0xCC00 - 256 * 40 - BASIC_KEY;
    EXPECT_EQ(Events(a), (std::vector<Event>{{EVENTKIND_ON, 240, 120}, {EVENTKIND_KEY, 240, key}, {EVENTKIND_VELOCITY, 240, 104}}));
    EXPECT_TRUE(Events(b).empty());
    EXPECT_EQ(History_UndoCount(), 1);
    EXPECT_TRUE(Project_IsModified());
    EXPECT_EQ(Pointer_Get()->drag, 0);
}

TEST_F(EditorTest, DragsLeftAndRightCoverFromTheLeftCellToTheRightCell)
{
    const Rect roll = Roll();
    struct Case {
        int from, to;
    };
    for (const Case& k : {Case{5, 2}, Case{2, 5}}) {
        // Pressing in row 10 and letting go in row 30 tells the two rows apart: row 10 gives
        // 0x7D00, row 30 would give 0x6900.
        Drag(CellX(roll, k.from), RowY(roll, 10), CellX(roll, k.to), RowY(roll, 30));
        // The row is the pressed one; the range runs from cell 2's left to cell 5's right edge.
        EXPECT_EQ(Events(a), (std::vector<Event>{{EVENTKIND_ON, 240, 4 * 120},
                                                 {EVENTKIND_KEY, 240, 0xCC00 - 2560 - BASIC_KEY},
                                                 {EVENTKIND_VELOCITY, 240, 104}}))
            << k.from << " to " << k.to;
        // Empties the unit again, so that the second direction is judged by its own write and not
        // by what the first left.
        ASSERT_TRUE(History_Undo());
    }
}

TEST_F(EditorTest, TheHandToolRewritesKeysOnlyAndErasesOnlyKeys)
{
    const Rect roll = Roll();
    AddNote(a, 0, 960);
    Unit_AddEvent(a, EVENTKIND_KEY, 0, 0x6000);
    Unit_AddEvent(a, EVENTKIND_KEY, 480, 0x6100);
    Unit_AddEvent(a, EVENTKIND_KEY, 960, 0x6200);
    View_SetTool(VIEW_TOOL_HAND);
    // Cells 2 … 8 are clocks [240, 1080): the keys at 480 and 960 change, one is added at 240.
    Drag(CellX(roll, 2), RowY(roll, 20), CellX(roll, 8), RowY(roll, 20));
    const int key = 0xCC00 - 256 * 20 - BASIC_KEY;
    // The note and its velocity keep their values, and the key at 0 lies before the range. The key
    // at 960 changes because the range ends at 1080, the right edge of cell 8.
    EXPECT_EQ(Events(a), (std::vector<Event>{{EVENTKIND_ON, 0, 960},
                                             {EVENTKIND_KEY, 0, 0x6000},
                                             {EVENTKIND_KEY, 240, key},
                                             {EVENTKIND_KEY, 480, key},
                                             {EVENTKIND_KEY, 960, key},
                                             {EVENTKIND_VELOCITY, 0, 104}}));
    // The last argument makes this a right-button drag, which erases. Cells 0 to 8 are [0, 1080),
    // so all four keys go while the note and its velocity stay.
    Drag(CellX(roll, 0), RowY(roll, 20), CellX(roll, 8), RowY(roll, 20), true);
    EXPECT_EQ(Events(a), (std::vector<Event>{{EVENTKIND_ON, 0, 960}, {EVENTKIND_VELOCITY, 0, 104}}));
}

TEST_F(EditorTest, UnitRowsWriteNotesWithoutKeysAndErase)
{
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    const Rect rows = Panels_GetLayout().unit_rows;
    const int y = rows.top + 16 + 8;  // unit b's row
    Unit_AddEvent(b, EVENTKIND_KEY, 0, 0x6300);
    // Cells 4 to 7 are [480, 960), hence a length of 480. No key is written, and the one at 0 goes
    // on applying to the new note.
    Drag(CellX(rows, 4), y, CellX(rows, 7), y);
    EXPECT_EQ(Events(b), (std::vector<Event>{{EVENTKIND_ON, 480, 480}, {EVENTKIND_KEY, 0, 0x6300}, {EVENTKIND_VELOCITY, 480, 104}}));
    EXPECT_TRUE(Events(a).empty());
    // Erasing also takes the key events of the range.
    Unit_AddEvent(b, EVENTKIND_KEY, 960, 0x6400);
    // The range is [120, 960) with its end left out: the note and velocity at 480 go, while the
    // keys at 0 and at 960 both survive.
    Drag(CellX(rows, 1), y, CellX(rows, 7), y, true);
    EXPECT_EQ(Events(b), (std::vector<Event>{{EVENTKIND_KEY, 0, 0x6300}, {EVENTKIND_KEY, 960, 0x6400}}));
    Drag(CellX(rows, 0), y, CellX(rows, 0), y, true);
    EXPECT_EQ(Events(b), (std::vector<Event>{{EVENTKIND_KEY, 960, 0x6400}}));
    // One write and two erasures. The events put in directly with Unit_AddEvent bypass the history
    // and do not count.
    EXPECT_EQ(History_UndoCount(), 3);
    // Below the last unit the rows take nothing.
    Drag(CellX(rows, 0), rows.top + 16 * 5 + 8, CellX(rows, 7), rows.top + 16 * 5 + 8);
    EXPECT_EQ(History_UndoCount(), 3);
}

TEST_F(EditorTest, ErasingNothingAndABothButtonsCancelLeaveNoStep)
{
    const Rect roll = Roll();
    Drag(CellX(roll, 1), RowY(roll, 3), CellX(roll, 9), RowY(roll, 3), true);
    EXPECT_EQ(History_UndoCount(), 0);

    Step(CellX(roll, 1), RowY(roll, 3));
    // A press is sent between two steps at the same place: the first puts the pointer there, the
    // second is the frame that acts on the button.
    Press(MSG_LBUTTONDOWN);
    Step(CellX(roll, 1), RowY(roll, 3));
    EXPECT_TRUE(OpSound_IsHeld(Preview_GetSerial()));
    // The second button going down while the first is held gives up the gesture: the drag, its
    // range and the preview end together, before either button is released.
    Press(MSG_RBUTTONDOWN);
    Step(CellX(roll, 4), RowY(roll, 3));
    EXPECT_EQ(Pointer_Get()->drag, 0);
    EXPECT_FALSE(Pointer_Get()->range);
    EXPECT_FALSE(OpSound_IsHeld(Preview_GetSerial()));
    // Both releases still arrive after the cancel. They must not finish the write, which the empty
    // unit and the unchanged count show.
    Press(MSG_RBUTTONUP);
    Press(MSG_LBUTTONUP);
    Step(CellX(roll, 4), RowY(roll, 3));
    EXPECT_TRUE(Events(a).empty());
    EXPECT_EQ(History_UndoCount(), 0);
}

TEST_F(EditorTest, OverwriteUndoRedoRestoreEachStateExactly)
{
    const Rect roll = Roll();
    AddNote(a, 0, 960);
    Unit_AddEvent(a, EVENTKIND_KEY, 0, 0x6000);
    Unit_AddEvent(a, EVENTKIND_VELOCITY, 600, 90);
    AddNote(b, 480, 480);
    // Copies of both lists, so that undo is compared with the full earlier state. The copy of `b`
    // also shows that undoing an edit of `a` leaves the other unit alone.
    const auto before_a = Events(a), before_b = Events(b);
    // Cells 4 … 5: [480, 720) cuts the earlier note at 480 and replaces the velocity at 600.
    Drag(CellX(roll, 4), RowY(roll, 12), CellX(roll, 5), RowY(roll, 12));
    const auto after_a = Events(a);
    const int key = 0xCC00 - 256 * 12 - BASIC_KEY;
    // The old note keeps only its part before the range. Its tail from 720 to 960 is lost rather
    // than split off as a second note, so undo has to bring back the full length of 960.
    EXPECT_EQ(after_a, (std::vector<Event>{{EVENTKIND_ON, 0, 480},
                                           {EVENTKIND_ON, 480, 240},
                                           {EVENTKIND_KEY, 0, 0x6000},
                                           {EVENTKIND_KEY, 480, key},
                                           {EVENTKIND_VELOCITY, 0, 104},
                                           {EVENTKIND_VELOCITY, 480, 104}}));
    // The second round shows that a step can move between undo and redo again and still restore
    // the same events.
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(History_Undo());
        EXPECT_EQ(Events(a), before_a);
        EXPECT_EQ(Events(b), before_b);
        EXPECT_EQ(History_UndoCount(), 0);
        EXPECT_EQ(History_RedoCount(), 1);
        ASSERT_TRUE(History_Redo());
        EXPECT_EQ(Events(a), after_a);
        EXPECT_EQ(Events(b), before_b);
        EXPECT_EQ(History_UndoCount(), 1);
        EXPECT_EQ(History_RedoCount(), 0);
    }
    // Undo on an empty ring changes nothing; a new edit after an undo ends redo.
    ASSERT_TRUE(History_Undo());
    // With nothing left to undo the call still returns true, so its result does not tell whether a
    // step was taken.
    EXPECT_TRUE(History_Undo());
    EXPECT_TRUE(History_Undo());
    EXPECT_EQ(Events(a), before_a);
    NoteEdit_UnitRow(b, 2000, 2100, false);
    EXPECT_EQ(History_RedoCount(), 0);
    EXPECT_EQ(History_GetTotal(HISTORY_REDO), 0);
}

// With fewer clocks per beat than divisions a cell is shorter than one clock: what is written
// there lasts one clock, and undo brings back exactly the note it replaced.
TEST_F(EditorTest, AWriteShorterThanAClockLastsOneClockAndUndoesExactly)
{
    AddNote(a, 100, 50);
    Unit_AddEvent(a, EVENTKIND_KEY, 100, 0x5000);
    Unit_AddEvent(a, EVENTKIND_VELOCITY, 100, 80);
    AddNote(b, 100, 50);
    const auto before_a = Events(a), before_b = Events(b);
    // Left and right are equal, an empty range. It is widened to [100, 101), so the note starting
    // at 100 is replaced whole instead of being cut to no length.
    EXPECT_GT(NoteEdit_Roll(a, 100, 100, false, false, 0x6000), 0);
    EXPECT_EQ(Events(a), (std::vector<Event>{{EVENTKIND_ON, 100, 1},
                                             {EVENTKIND_KEY, 100, 0x6000},
                                             {EVENTKIND_VELOCITY, 100, 104}}));
    EXPECT_GT(NoteEdit_UnitRow(b, 100, 100, false), 0);
    EXPECT_EQ(Events(b), (std::vector<Event>{{EVENTKIND_ON, 100, 1}, {EVENTKIND_VELOCITY, 100, 104}}));
    // Steps come back in reverse order: the edit of `b` was the later one, so it is undone first.
    ASSERT_TRUE(History_Undo());
    EXPECT_EQ(Events(b), before_b);
    ASSERT_TRUE(History_Undo());
    EXPECT_EQ(Events(a), before_a);
}

TEST_F(EditorTest, AHundredAndOneEditsLeaveTheLastHundredUndoable)
{
    // The notes last 60 clocks and start 120 apart, so no edit touches an earlier one and each
    // step restores independently of the others.
    for (int i = 0; i < HISTORY_SLOTS + 1; i++) NoteEdit_Roll(a, i * 120, i * 120 + 60, false, false, 0x6000);
    EXPECT_EQ(History_UndoCount(), HISTORY_SLOTS);
    for (int i = 0; i < HISTORY_SLOTS; i++) ASSERT_TRUE(History_Undo());
    EXPECT_EQ(History_UndoCount(), 0);
    EXPECT_EQ(History_GetTotal(HISTORY_UNDO), 0);
    // The first note stays: its step was the one dropped.
    EXPECT_EQ(Events(a), (std::vector<Event>{{EVENTKIND_ON, 0, 60}, {EVENTKIND_KEY, 0, 0x6000}, {EVENTKIND_VELOCITY, 0, 104}}));
    for (int i = 0; i < HISTORY_SLOTS; i++) ASSERT_TRUE(History_Redo());
    // The note whose step was dropped was never undone, so it is counted along with the
    // HISTORY_SLOTS redone ones.
    EXPECT_EQ(static_cast<int>(a->lists[EVENTKIND_ON].order.size()), HISTORY_SLOTS + 1);
}

TEST_F(EditorTest, AutoscrollMovesABeatEveryThirdFrameDownToZeroAndTheRangeClampsThere)
{
    const Rect roll = Roll();
    ScrollBar* bar = Panels_GetGridScrollBar();
    // An offset of 120 pixels hides ten cells of 12 pixels, which is why pressing visible cell 3
    // lands on content cell 13.
    ScrollBar_SetOffset(bar, 2 * 48 + 24);  // two and a half beats
    const int y = RowY(roll, 8);
    Step(CellX(roll, 3), y);
    Press(MSG_LBUTTONDOWN);
    Step(CellX(roll, 3), y);  // the press: content cell 13, clocks [1560, 1680)
    // The first frame outside scrolls at once, 120 - 48 = 72, and two frames wait before the next
    // move. From 24 a full beat would give -24, so the offset stops at 0.
    const std::vector<int> expected = {72, 72, 72, 24, 24, 24, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < expected.size(); i++) {
        Step(roll.left - 30, y);
        EXPECT_EQ(ScrollBar_GetOffset(bar), expected[i]) << "frame " << i;
        // The marked range reaches left beyond the visible part, but what is drawn is held at the
        // roll's edge.
        EXPECT_EQ(Pointer_Get()->feedback_left, roll.left);
    }
    // Released left of the content: the note starts at 0.
    Press(MSG_LBUTTONUP);
    Step(roll.left - 30, y);
    ASSERT_EQ(a->lists[EVENTKIND_ON].order.size(), 1u);
    EXPECT_EQ(a->lists[EVENTKIND_ON].head->clock, 0);
    // The pressed cell stays the right end of the range while the left end is clamped to 0, so the
    // length is that cell's right edge, 1680.
    EXPECT_EQ(a->lists[EVENTKIND_ON].head->value, 1680);
}

TEST_F(EditorTest, ZoomAndDivisionSetTheCell)
{
    const Rect roll = Roll();
    struct Case {
        int zoom, division, clocks;
    };
    // At 480 clocks a beat these are 24, 3, 1 and 8 cells to the beat.
    for (const Case& k : {Case{0, 7, 20}, Case{1, 5, 160}, Case{3, 0, 480}, Case{2, 3, 60}}) {
        View_SetZoom(k.zoom);
        View_SetDivision(k.division);
        Drag(CellX(roll, 1), RowY(roll, 8), CellX(roll, 1), RowY(roll, 8));
        ASSERT_EQ(a->lists[EVENTKIND_ON].order.size(), 1u) << k.zoom << "/" << k.division;
        // A click in cell 1 starts one cell in and lasts one cell, so start and length are both
        // the cell's clocks.
        EXPECT_EQ(a->lists[EVENTKIND_ON].head->clock, k.clocks);
        EXPECT_EQ(a->lists[EVENTKIND_ON].head->value, k.clocks);
        ASSERT_TRUE(History_Undo());
    }
}

TEST_F(EditorTest, PreviewsSoundWhileTheButtonIsHeld)
{
    const Rect roll = Roll();
    // The roll: one sound from the press to the release.
    Step(CellX(roll, 1), RowY(roll, 8));
    Press(MSG_LBUTTONDOWN);
    Step(CellX(roll, 1), RowY(roll, 8));
    // The serial names one started preview. Keeping it lets the test ask later whether that very
    // sound is still held, or whether a new one has replaced it.
    const int32_t serial = Preview_GetSerial();
    EXPECT_GE(serial, 0);
    Step(CellX(roll, 4), RowY(roll, 8));
    EXPECT_TRUE(OpSound_IsHeld(serial));
    Press(MSG_LBUTTONUP);
    Step(CellX(roll, 4), RowY(roll, 8));
    EXPECT_FALSE(OpSound_IsHeld(serial));

    // The keyboard: the pressed key and the pitch follow the cursor; a release ends both.
    const Rect kb = Panels_GetLayout().keyboard;
    Step(kb.left + 60, RowY(kb, 10));
    Press(MSG_LBUTTONDOWN);
    Step(kb.left + 60, RowY(kb, 10));
    const int32_t key_serial = Preview_GetSerial();
    EXPECT_NE(key_serial, serial);
    EXPECT_TRUE(View_IsRowPressed(10));
    // Moving four rows down moves the pressed mark, yet the same serial stays held: the pitch
    // changes within one sound instead of starting another.
    Step(kb.left + 60, RowY(kb, 14));
    EXPECT_TRUE(View_IsRowPressed(14));
    EXPECT_FALSE(View_IsRowPressed(10));
    EXPECT_TRUE(OpSound_IsHeld(key_serial));
    Press(MSG_LBUTTONUP);
    Step(kb.left + 60, RowY(kb, 14));
    EXPECT_FALSE(OpSound_IsHeld(key_serial));
    EXPECT_FALSE(View_IsRowPressed(14));
    EXPECT_EQ(a->lists[EVENTKIND_ON].order.size(), 1u);  // the roll's note only

    // The unit rows preview in unit mode only.
    Editing_SetKeyboardMode(false);
    // The mode changes the layout, so a frame has to run before the unit rows are read from it.
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    const Rect rows = Panels_GetLayout().unit_rows;
    Step(CellX(rows, 1), rows.top + 8);
    Press(MSG_LBUTTONDOWN);
    Step(CellX(rows, 1), rows.top + 8);
    EXPECT_NE(Preview_GetSerial(), key_serial);
    EXPECT_TRUE(OpSound_IsHeld(Preview_GetSerial()));
    Press(MSG_LBUTTONUP);
    Step(CellX(rows, 1), rows.top + 8);
    EXPECT_FALSE(OpSound_IsHeld(Preview_GetSerial()));
}

TEST_F(EditorTest, PressesBelowTheLastKeyRowOfATallWindowAreIgnored)
{
    Editing_SetKeyboardMode(true);
    const int height = 2000;
    Frame(SCREEN_WIDTH, height);
    const Rect roll = Panels_GetLayout().roll, kb = Panels_GetLayout().keyboard;
    // Makes sure the window really has empty space below the 88 rows of 16 pixels; without it the
    // presses below would miss the roll and prove nothing.
    ASSERT_GT(roll.bottom - roll.top, 88 * 16 + 32);
    const int y = roll.top + 88 * 16 + 20;
    Drag(CellX(roll, 1), y, CellX(roll, 3), y, false, height);
    Drag(kb.left + 60, y, kb.left + 60, y, false, height);
    for (int r = 0; r < VIEW_KEY_ROWS; r++) EXPECT_FALSE(View_IsRowPressed(r));
    EXPECT_TRUE(Events(a).empty());
    EXPECT_EQ(History_UndoCount(), 0);
    // The last row still writes.
    Drag(CellX(roll, 1), y - 32, CellX(roll, 1), y - 32, false, height);
    ASSERT_EQ(a->lists[EVENTKIND_KEY].order.size(), 1u);
    EXPECT_EQ(a->lists[EVENTKIND_KEY].head->value, 0xCC00 - 256 * 87 - BASIC_KEY);
}

TEST_F(EditorTest, RemovingAUnitClearsTheHistorySoItsIdentityIsNeverRestoredInto)
{
    NoteEdit_UnitRow(a, 0, 480, false);
    NoteEdit_UnitRow(b, 0, 480, false);
    // Leaves one step on each side, the edit of `a` to undo and that of `b` to redo, so that
    // clearing is tested for both.
    ASSERT_TRUE(History_Undo());
    ASSERT_EQ(History_RedoCount(), 1);
    // Read before the removal, after which `a` must not be used.
    const int32_t removed_id = a->id;
    ASSERT_TRUE(Unit_Remove(0));
    History_OnUnitRemoved();
    ASSERT_NE(AddUnit("new", BASIC_KEY), nullptr);
    // The new unit has taken over the removed one's id. A step kept in the history finds its unit
    // by such an id and would write the old notes into the new unit.
    UnitRecord* reused = Unit_FindById(removed_id);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(History_UndoCount() + History_RedoCount(), 0);
    EXPECT_TRUE(History_Undo());
    EXPECT_TRUE(History_Redo());
    EXPECT_TRUE(Events(reused).empty());
}

}  // namespace
