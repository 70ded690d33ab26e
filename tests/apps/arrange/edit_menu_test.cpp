// The selection strip's click, drag and right click, the edit menu's two forms, its placement,
// hiding and items, and the strip and menu as drawn.
#include "apps/arrange/edit.h"
#include "apps/arrange/edit_menu.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/editor.h"
#include "apps/arrange/history.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_list.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

// Drives the selection strip and the edit menu through the editor's own dispatch and checks the
// selection, menu position, clipboard and pixels they leave. Each test starts with one unit
// holding a note from 480 to 960 in a song of 8 measures, 15360 clocks. Mouse input goes in as a
// press between two steps, and a step runs a frame at the cursor before it dispatches. Selection,
// menu and pointer state lives outside the fixture object, so TearDown puts it back.
class EditMenuTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_TRUE(History_Create(UNIT_MAX));
        ASSERT_TRUE(Clipboard_Create(EVENT_POOL_SIZE));
        Master_SetMeasNum(8);
        UnitRecord* unit = AddUnit("a", 0x4500);
        ASSERT_NE(unit, nullptr);
        AddNote(unit, 480, 480);
        Editing_SetCurrentUnit(0);
        // The strip's rectangle comes from the layout, so a frame at the full screen size runs
        // before it is read.
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
        strip = Panels_GetLayout().selection_strip;
    }
    void TearDown() override
    {
        // A test may end with the menu open or the left button still down, which would otherwise
        // carry over into the next one. Clipboard and history go in the reverse order of their
        // creation, ahead of the base fixture.
        EditMenu_Close();
        Selection_Set(0, 0);
        Pointer_Reset();
        Clipboard_Release();
        History_Release();
        ViewFixture::TearDown();
    }
    static void Step(int x, int y)
    {
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT, x, y);
        Editor_Dispatch(x, y, false);
    }
    // The first step puts the cursor in place before the button goes down; the later ones give
    // press, movement and release a frame each. With both points equal this is a plain click,
    // otherwise a drag.
    static void Click(int x0, int y0, int x1, int y1, bool right = false)
    {
        Step(x0, y0);
        Press(right ? MSG_RBUTTONDOWN : MSG_LBUTTONDOWN);
        Step(x0, y0);
        Step(x1, y1);
        Press(right ? MSG_RBUTTONUP : MSG_LBUTTONUP);
        Step(x1, y1);
    }
    // Client x inside division cell `cell` of the strip (12 pixels, 120 clocks at zoom ×1).
    int CellX(int cell) const { return strip.left + cell * 12 + 5; }
    int StripY() const { return strip.top + 5; }
    static std::pair<int32_t, int32_t> Selection()
    {
        int32_t start = 0, end = 0;
        Selection_Get(&start, &end);
        return {start, end};
    }
    static std::pair<int, int> MenuAt()
    {
        int left = 0, top = 0;
        EditMenu_GetPosition(&left, &top);
        return {left, top};
    }

    Rect strip{};
};

TEST_F(EditMenuTest, ClickDragAndRightClickOnTheStrip)
{
    // A click: an empty selection at the cell's left edge and the paste form under the cursor.
    Click(CellX(4), StripY(), CellX(4), StripY());
    EXPECT_EQ(Selection(), std::make_pair(480, 480));
    ASSERT_TRUE(EditMenu_IsOpen());
    EXPECT_TRUE(EditMenu_IsPasteForm());
    // The menu is 88 pixels wide, so starting 44 to the left centres it on the cursor.
    EXPECT_EQ(MenuAt(), std::make_pair(CellX(4) - 44, strip.bottom));
    EditMenu_Close();

    // A drag to the left selects from the cursor's cell to the pressed cell's end; no menu.
    Click(CellX(19), StripY(), CellX(4), StripY());
    // Cell 19 runs from 19 * 120 = 2280 to 2400, so the pressed cell is included whole although
    // the drag goes backwards; cell 4 starts at 480.
    EXPECT_EQ(Selection(), std::make_pair(480, 2400));
    EXPECT_FALSE(EditMenu_IsOpen());

    // A right click keeps the selection and opens the edit form; the paste form when it is empty.
    Click(CellX(30), StripY(), CellX(30), StripY(), true);
    EXPECT_EQ(Selection(), std::make_pair(480, 2400));
    ASSERT_TRUE(EditMenu_IsOpen());
    EXPECT_FALSE(EditMenu_IsPasteForm());
    EditMenu_Close();
    Selection_Set(960, 960);
    Click(CellX(30), StripY(), CellX(30), StripY(), true);
    EXPECT_TRUE(EditMenu_IsPasteForm());
}

TEST_F(EditMenuTest, SelectAllCoversTheSongAndNeverWraps)
{
    Selection_SelectAll();
    EXPECT_EQ(Selection(), std::make_pair(0, 8 * 1920));
    Master_SetMeasNum(2000000);  // more clocks than 32 bits hold, as a damaged file may say
    Selection_SelectAll();
    // 2000000 * 1920 is 3840000000, above INT32_MAX at 2147483647, so the end is clamped instead
    // of turning negative.
    EXPECT_EQ(Selection(), std::make_pair(0, INT32_MAX));
}

TEST_F(EditMenuTest, ItemsByFormAndPosition)
{
    Selection_Set(0, 960);
    EditMenu_Open(400, 300);
    const auto [left, top] = MenuAt();
    const int edit_form[] = {EDIT_MENU_COPY, EDIT_MENU_CLEAR, EDIT_MENU_DELETE, EDIT_MENU_TRANSPOSE, EDIT_MENU_SCOPE};
    // Rows are 16 pixels high inside an 8 pixel border, and each is probed at its top left pixel.
    // Five rows fill 8 to 87 and the columns 8 to 79, so 7, 80 and 88 are the nearest pixels
    // outside.
    for (int i = 0; i < 5; i++) EXPECT_EQ(EditMenu_ItemAt(left + 8, top + 8 + 16 * i), edit_form[i]);
    EXPECT_EQ(EditMenu_ItemAt(left + 7, top + 8), EDIT_MENU_NONE);
    EXPECT_EQ(EditMenu_ItemAt(left + 80, top + 8), EDIT_MENU_NONE);
    EXPECT_EQ(EditMenu_ItemAt(left + 8, top + 88), EDIT_MENU_NONE);

    Selection_Set(0, 0);
    EditMenu_Open(400, 300);
    const int paste_form[] = {EDIT_MENU_PASTE, EDIT_MENU_INSERT, EDIT_MENU_SCOPE};
    // Here each row is probed at its bottom right pixel, and the third row ends at 55. The left
    // and top read from the edit form still hold because both forms open at the same place for
    // this point.
    for (int i = 0; i < 3; i++) EXPECT_EQ(EditMenu_ItemAt(left + 79, top + 8 + 16 * i + 15), paste_form[i]);
    EXPECT_EQ(EditMenu_ItemAt(left + 8, top + 56), EDIT_MENU_NONE);
}

TEST_F(EditMenuTest, OpensInsideTheWindowAndHidesWhenTheCursorLeaves)
{
    // The menu keeps 8 pixels from the window's edges: 88 + 8 = 96 on the right, and at the bottom
    // 96 + 8 = 104 for the edit form or 64 + 8 = 72 for the shorter paste form.
    struct Case {
        bool empty;
        int x, y;
        std::pair<int, int> at;
    } cases[] = {
        {false, SCREEN_WIDTH - 5, SCREEN_HEIGHT - 5, {SCREEN_WIDTH - 96, SCREEN_HEIGHT - 104}},
        {true, SCREEN_WIDTH - 5, SCREEN_HEIGHT - 5, {SCREEN_WIDTH - 96, SCREEN_HEIGHT - 72}},
        {false, 10, 0, {8, 8}},
    };
    for (const Case& c : cases) {
        Selection_Set(0, c.empty ? 0 : 480);
        EditMenu_Open(c.x, c.y);
        EXPECT_EQ(MenuAt(), c.at);
    }

    Selection_Set(0, 480);
    EditMenu_Open(400, 300);
    const auto [left, top] = MenuAt();
    Step(left + 40, top - 16);  // within the margin above it
    EXPECT_TRUE(EditMenu_IsOpen());
    EXPECT_EQ(Pointer_Get()->focus, FOCUS_EDIT_MENU);
    Step(left + 40, top - 17);
    EXPECT_FALSE(EditMenu_IsOpen());
    // The 16 pixel margin applies above the menu alone; one pixel out on the left, right or bottom
    // closes it, so it is opened again for each point.
    for (auto [x, y] : {std::pair{left - 1, top + 20}, std::pair{left + 88, top + 20}, std::pair{left + 40, top + 96}}) {
        EditMenu_Open(400, 300);
        Step(x, y);
        EXPECT_FALSE(EditMenu_IsOpen()) << x << ", " << y;
    }
}

TEST_F(EditMenuTest, APressRunsTheHoveredItemOnTheSelection)
{
    Selection_Set(480, 960);
    EditMenu_Open(400, 300);
    const auto [left, top] = MenuAt();
    Step(left + 20, top + 8 + 16 * 0);  // COPY
    Press(MSG_LBUTTONDOWN);
    Step(left + 20, top + 8);
    EXPECT_FALSE(EditMenu_IsOpen());
    EXPECT_EQ(Clipboard_Count(), 2);
    // The release ends the first press, so that the one on PASTE below is a new press.
    Press(MSG_LBUTTONUP);
    Step(left + 20, top + 8);

    // Pasted at the start of an empty selection.
    Selection_Set(1920, 1920);
    EditMenu_Open(400, 300);
    Step(left + 20, top + 8);  // PASTE
    Press(MSG_LBUTTONDOWN);
    Step(left + 20, top + 8);
    EXPECT_EQ(EventList_Count(Unit_Get(0)->lists[EVENTKIND_ON].head), 2);
    EXPECT_EQ(Unit_Get(0)->lists[EVENTKIND_ON].order.back()->clock, 1920);
    // The copy leaves nothing to undo; the one step is the paste.
    EXPECT_EQ(History_UndoCount(), 1);
}

TEST_F(EditMenuTest, TheStripAndTheMenuAsDrawn)
{
    Selection_Set(480, 960);
    ClearBack();
    SelectionStrip_Draw();
    const int middle = (strip.top + strip.bottom) / 2;
    EXPECT_EQ(Back(strip.left + 1, middle), Rgb(0, 64, 32));
    EXPECT_EQ(Back(View_ClockToX(480), middle), Rgb(0, 240, 128));
    EXPECT_EQ(Back(View_ClockToX(960) - 1, middle), Rgb(0, 240, 128));
    EXPECT_EQ(Back(View_ClockToX(960), middle), Rgb(0, 64, 32));
    EXPECT_EQ(Back(View_ClockToX(480), strip.top + 4), Rgb(0, 64, 32)) << "a range is the lower bar";

    Selection_Set(480, 480);
    // The back buffer is not cleared here, so the strip has to paint over the old range bar
    // itself: the pixel 2 to the right of clock 480 was lit before and must be background again.
    SelectionStrip_Draw();
    EXPECT_EQ(Back(View_ClockToX(480) + 1, strip.top + 3), Rgb(0, 240, 128)) << "a cursor is the taller bar";
    EXPECT_EQ(Back(View_ClockToX(480) + 2, middle), Rgb(0, 64, 32));

    Selection_Set(480, 960);
    EditMenu_Open(400, 300);
    const auto [left, top] = MenuAt();
    Step(left + 20, top + 8 + 16 * 2);  // DELETE hovered
    ClearBack();
    EditMenu_Draw(Panels_GetLayout().client);
    // With the third row lit, the part from 8 + 3 * 16 = 56 down is compared with the plain menu
    // image, and the lit row with its own piece.
    Rect menu = Piece_Rect(MENU_EDIT);
    menu.top += 8 + 16 * 2 + 16;  // below the highlight
    EXPECT_TRUE(Shows(left, top + 8 + 16 * 3, menu, SLOT_MENU));
    EXPECT_TRUE(Shows(left + 8, top + 8 + 16 * 2, Piece_Rect(MENU_HI_DELETE), SLOT_MENU));
}

}  // namespace
