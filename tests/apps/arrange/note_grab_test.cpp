// Notes grabbed with Shift through the composer's window: moved (in the roll also to other keys)
// and made longer or shorter, each one undo step that Ctrl+Z takes back exactly; both buttons
// cancel; away from a note Shift changes nothing; while a song plays the grab is refused.
#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "apps/arrange/editor.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/history.h"
#include "apps/arrange/note_grab.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/scroll_bar.h"
#include "tests/apps/arrange/composer_fixture.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

using Event = ViewFixture::Event;  // kind, clock, value

struct Note {
    int32_t clock, length, key, velocity;  // key and velocity −1: no event at the note's start
};

// The events of `notes`, kind by kind in clock order, as a unit's lists hold them.
std::vector<Event> EventsOf(std::vector<Note> notes)
{
    std::vector<Event> events;
    for (const Note& n : notes) {
        events.emplace_back(EVENTKIND_ON, n.clock, n.length);
        if (n.key >= 0) events.emplace_back(EVENTKIND_KEY, n.clock, n.key);
        if (n.velocity >= 0) events.emplace_back(EVENTKIND_VELOCITY, n.clock, n.velocity);
    }
    std::sort(events.begin(), events.end());
    return events;
}

class NoteGrabTest : public ComposerTest {
protected:
    static constexpr int TOP_ROW = 24;  // the keyboard scrolled so that this row is the roll's first

    // The demo with unit 0 emptied and given `notes`, in keyboard or unit mode, nothing to undo.
    void StartWith(const std::vector<Note>& notes, bool keyboard)
    {
        Start(DemoCopy());
        unit = Unit_Get(0);
        ASSERT_NE(unit, nullptr);
        unit->material.basic_key = 0x4500;  // its row, 39, shows below TOP_ROW
        for (int kind = 0; kind < EVENTKIND_NUM; kind++) Unit_DeleteEvents(unit, kind, 0, INT32_MAX);
        for (const Note& n : notes) {
            if (n.key >= 0) Unit_AddEvent(unit, EVENTKIND_KEY, n.clock, n.key);
            if (n.velocity >= 0) Unit_AddEvent(unit, EVENTKIND_VELOCITY, n.clock, n.velocity);
            Unit_AddEvent(unit, EVENTKIND_ON, n.clock, n.length);
        }
        History_Clear();
        Project_SetModified(false);
        Editing_SelectUnit(0, true);
        Editing_SetKeyboardMode(keyboard);
        Mouse(MSG_MOUSEMOVE, 70, 30);
        ScrollBar_SetOffset(Panels_GetKeyboardScrollBar(), TOP_ROW * 16);
        Mouse(MSG_MOUSEMOVE, 70, 31);
        ASSERT_EQ(ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()), TOP_ROW * 16);
    }
    int32_t RowKey(int row) const { return 0xCC00 - 256 * row - unit->material.basic_key; }
    void Mouse(unsigned message, int x, int y) { TestHook_Mouse(window, message, x, y); }
    // Client point 2 pixels into the cell of `clock`, in roll row `row` (keyboard mode) or in unit
    // row `row` (unit mode).
    static void PointAt(int32_t clock, int row, int* x, int* y)
    {
        const PanelsLayout& layout = Panels_GetLayout();
        *x = View_ClockToX(clock) + 2;
        *y = Editing_IsKeyboardMode() ? layout.roll.top + 16 * (row - TOP_ROW) + 8 : layout.unit_rows.top + 16 * row + 8;
    }
    // A left drag from (clock, row) to (clock, row) with Shift held; `cancel` presses the right
    // button before letting go.
    void ShiftDrag(int32_t from_clock, int from_row, int32_t to_clock, int to_row, bool cancel = false)
    {
        int x0, y0, x1, y1;
        PointAt(from_clock, from_row, &x0, &y0);
        PointAt(to_clock, to_row, &x1, &y1);
        Key(VK_SHIFT, true);
        Mouse(MSG_MOUSEMOVE, x0, y0);
        Mouse(MSG_LBUTTONDOWN, x0, y0);
        Mouse(MSG_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2);
        Mouse(MSG_MOUSEMOVE, x1, y1);
        if (cancel) Mouse(MSG_RBUTTONDOWN, x1, y1);
        Mouse(MSG_LBUTTONUP, x1, y1);
        if (cancel) Mouse(MSG_RBUTTONUP, x1, y1);
        Key(VK_SHIFT, false);
    }

    UnitRecord* unit = nullptr;
};

// Two beats are 960 clocks, a cell at zoom ×1 and division 4 is 120 clocks.
TEST_F(NoteGrabTest, MovesAndResizesAreOneUndoStepEach)
{
    struct Case {
        const char* name;
        bool keyboard;
        int32_t from_clock;
        int from_row;
        int32_t to_clock;
        int to_row;
        std::vector<Note> after;  // A, B as they are unless listed; keys by row below
    };
    // A: 480 … 960 at row 30 with velocity 100; B: 1440 … 1680 at row 34 with velocity 90.
    constexpr int A_ROW = 30, B_ROW = 34;
    const auto a = [&](int32_t clock, int32_t length, int row) { return Note{clock, length, RowKey(row), 100}; };
    const auto b = [&](int32_t clock, int row) { return Note{clock, 240, RowKey(row), 90}; };
    for (bool keyboard : {true, false}) {
        StartWith({}, keyboard);
        const std::vector<Note> before = {a(480, 480, A_ROW), b(1440, B_ROW)};
        const Case cases[] = {
            // The body: two beats right and an octave up, onto B, which it replaces.
            {"move onto B", true, 540, A_ROW, 1500, A_ROW - 12, {a(1440, 480, A_ROW - 12)}},
            {"move a cell left", true, 540, A_ROW, 420, A_ROW, {a(360, 480, A_ROW), b(1440, B_ROW)}},
            {"move a key down", true, 540, A_ROW, 540, A_ROW + 1, {a(480, 480, A_ROW + 1), b(1440, B_ROW)}},
            // The last cell (840 … 960): the end follows the cell under the pointer.
            {"longer", true, 900, A_ROW, 1140, A_ROW, {a(480, 720, A_ROW), b(1440, B_ROW)}},
            {"longer over B", true, 900, A_ROW, 1560, A_ROW + 3, {a(480, 1200, A_ROW)}},
            {"shorter to a cell", true, 900, A_ROW, 0, A_ROW, {a(480, 120, A_ROW), b(1440, B_ROW)}},
            // In the unit rows only left and right: the key event at the start goes along.
            {"unit row: a beat left, down ignored", false, 1440, 0, 960, 2, {a(480, 480, A_ROW), b(960, B_ROW)}},
            {"unit row: onto A's end", false, 1440, 0, 840, 0, {a(480, 360, A_ROW), b(840, B_ROW)}},
            {"unit row: B longer", false, 1600, 0, 1850, 0, {a(480, 480, A_ROW), {1440, 480, RowKey(B_ROW), 90}}},
        };
        for (const Case& c : cases) {
            if (c.keyboard != keyboard) continue;
            SCOPED_TRACE(c.name);
            StartWith(before, keyboard);
            ShiftDrag(c.from_clock, c.from_row, c.to_clock, c.to_row);
            EXPECT_EQ(ViewFixture::Events(unit), EventsOf(c.after));
            EXPECT_EQ(Title().back(), '*');
            CtrlKey('Z');
            EXPECT_EQ(ViewFixture::Events(unit), EventsOf(before));
            CtrlKey('Y');
            EXPECT_EQ(ViewFixture::Events(unit), EventsOf(c.after));
            EXPECT_TRUE(messages.empty());
            Composer_Shutdown();
        }
    }
}

TEST_F(NoteGrabTest, BothButtonsCancelAndShiftAwayFromANoteWritesAsBefore)
{
    const std::vector<Note> before = {{480, 480, -1, 100}};
    StartWith(before, true);
    // Without a key event the note shows at the basic key's row.
    const int basic_row = 108 - unit->material.basic_key / 256;
    ShiftDrag(540, basic_row, 1500, basic_row - 3, true);
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf(before));
    EXPECT_NE(Title().back(), '*');
    // A row off the note the pencil writes, as without Shift.
    ShiftDrag(540, basic_row + 1, 540, basic_row + 1);
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf({{480, 120, RowKey(basic_row + 1), 104}}));
    CtrlKey('Z');
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf(before));
    // Moved, it takes a key event, so that it keeps sounding at the key it showed.
    ShiftDrag(540, basic_row, 1020, basic_row);
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf({{960, 480, 0x6000, 100}}));
    CtrlKey('Z');
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf(before));
}

TEST_F(NoteGrabTest, TheNoteUnderThePointerIsOutlinedWhileShiftIsHeld)
{
    StartWith({{480, 480, -1, 100}}, true);
    const int basic_row = 108 - unit->material.basic_key / 256;
    const uint32_t outline = static_cast<uint32_t>(Draw_PixelFromColor(NOTE_GRAB_OUTLINE_COLOR));
    int x, y;
    PointAt(600, basic_row, &x, &y);
    const int left = View_ClockToX(480) - 1;
    Mouse(MSG_MOUSEMOVE, x, y);
    EXPECT_NE(Pixel(left, y), outline);
    Key(VK_SHIFT, true);
    EXPECT_EQ(Pixel(left, y), outline);
    EXPECT_EQ(Pixel(View_ClockToX(960), y), outline);
    EXPECT_EQ(Pixel(x, y - 5), outline);
    // Held and dragged a beat right and a row down: the outline shows where it will land.
    Mouse(MSG_LBUTTONDOWN, x, y);
    Mouse(MSG_MOUSEMOVE, x + 48, y + 16);
    EXPECT_EQ(Pixel(left + 48, y + 16), outline);
    EXPECT_NE(Pixel(left, y), outline);
    Mouse(MSG_LBUTTONUP, x + 48, y + 16);
    Key(VK_SHIFT, false);
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf({{960, 480, RowKey(basic_row + 1), 100}}));
    EXPECT_NE(Pixel(left + 48, y + 16), outline);
}

TEST_F(NoteGrabTest, WhilePlayingAGrabIsRefusedWithPlayingNow)
{
    const std::vector<Note> before = {{480, 480, 0x6000, 100}};
    StartWith(before, false);
    ASSERT_TRUE(PlayerPanel_StartPlay());
    ShiftDrag(540, 0, 1500, 0);
    EXPECT_EQ(messages, (std::vector<Shown>{{"Playing Now..", "dorvak Arrange"}}));
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf(before));
    // Without Shift the rows are not offered while playing, as ever: nothing is said.
    messages.clear();
    int x, y;
    PointAt(540, 0, &x, &y);
    Mouse(MSG_MOUSEMOVE, x, y);
    Mouse(MSG_LBUTTONDOWN, x, y);
    Mouse(MSG_LBUTTONUP, x, y);
    EXPECT_TRUE(messages.empty());
    PlayerPanel_StopPlay();
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 0);  // wherever following took the view
    ShiftDrag(540, 0, 1500, 0);
    EXPECT_EQ(ViewFixture::Events(unit), EventsOf({{1440, 480, 0x6000, 100}}));
}

}  // namespace
