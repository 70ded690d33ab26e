// The editor view: zoom and division, the grid's lines and numbers, note bars in the unit rows and
// notes in the roll at their pixels, and the scroll bars through the dispatcher.
#include "apps/arrange/editor.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

class ViewTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        Panels_SetVolumeShown(false);
    }
    static void Redraw()
    {
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
        ClearBack();
        DrawAll();
    }
    static void DrawGrid()
    {
        ClearBack();
        View_DrawGridBackground();
        View_DrawGridLines();
    }
    static void ExpectFill(const Rect& r, uint32_t color)
    {
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) ASSERT_EQ(Back(x, y), color) << "at " << x << "," << y;
    }
};

constexpr uint32_t BACKGROUND = ViewFixture::Rgb(0, 0, 16);
constexpr uint32_t MEASURE = ViewFixture::Rgb(240, 240, 240);
constexpr uint32_t BEAT = ViewFixture::Rgb(128, 128, 128);
constexpr uint32_t HOVER = ViewFixture::Rgb(96, 96, 96);

TEST_F(ViewTest, ZoomKeepsTheLeftClockAndStopsAtTheEnds)
{
    Master_SetMeasNum(100);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 960);  // 20 beats at ×1
    const int clock = View_XToClock(144);
    EXPECT_EQ(clock, 20 * 480);
    const struct {
        int level, pixels_per_beat, offset;
    } steps[] = {{3, 192, 3840}, {0, 24, 480}, {2, 96, 1920}, {1, 48, 960}};
    for (const auto& s : steps) {
        View_SetZoom(s.level);
        EXPECT_EQ(View_GetPixelsPerBeat(), s.pixels_per_beat);
        EXPECT_EQ(ScrollBar_GetOffset(Panels_GetGridScrollBar()), s.offset);
        EXPECT_EQ(View_XToClock(144), clock) << "level " << s.level;
    }
    View_SetZoom(0);
    View_ZoomStep(false);
    EXPECT_EQ(View_GetZoom(), 0);
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetGridScrollBar()), 480);
    for (int i = 0; i < 4; i++) View_ZoomStep(true);
    EXPECT_EQ(View_GetZoom(), 3);
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetGridScrollBar()), 3840);
    View_SetZoom(4);
    View_SetDivision(4);
    EXPECT_EQ(View_GetZoom(), 3);
    EXPECT_EQ(View_GetDivision(), 2);

    // Scrolled to the end, a zoom in and the scroll bar's next update keep the left clock.
    View_SetZoom(1);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    Editor_Dispatch(-1, -1, false);
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 4 * 48 * 102 - 1760);
    Editor_Dispatch(-1, -1, false);
    const int end_clock = View_XToClock(144);
    View_ZoomStep(true);  // as the wheel shortcut does: before the dispatcher in the frame
    Panels_Layout({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    Editor_Dispatch(-1, -1, false);
    EXPECT_EQ(View_XToClock(144), end_clock);
    View_SetZoom(3);

    // The scroll length covers the song and two measures more, at this zoom.
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_EQ(ScrollBar_GetLength(Panels_GetGridScrollBar()), 4 * 192 * 102);
}

TEST_F(ViewTest, DivisionCellsAreWholePixels)
{
    const struct {
        int zoom, division, cell;
    } cases[] = {{0, 7, 1}, {1, 5, 16}, {1, 2, 12}, {3, 7, 8}, {0, 0, 24}};
    for (const auto& c : cases) {
        View_SetZoom(c.zoom);
        View_SetDivision(c.division);
        EXPECT_EQ(View_GetPixelsPerBeat() / View_GetDivisionsPerBeat(), c.cell) << c.zoom << " " << c.division;
    }
}

TEST_F(ViewTest, GridShowsMeasuresBeatsNumbersAndHoverDivisions)
{
    Master_SetMeasNum(20);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT, 200, 500);  // hover beat 1
    EXPECT_EQ(View_GetHoverBeat(), 1);
    DrawGrid();
    // G = 80. Measures at 144 + 192 m from G + 1, beats from G + 26, the ruler line at G + 47.
    EXPECT_EQ(Back(144, 81), MEASURE);
    EXPECT_EQ(Back(336, 81), MEASURE);
    EXPECT_EQ(Back(336, 1063), MEASURE);
    EXPECT_EQ(Back(192, 105), BACKGROUND);
    EXPECT_EQ(Back(192, 106), BEAT);
    EXPECT_EQ(Back(240, 700), BEAT);
    EXPECT_EQ(Back(300, 127), BEAT);
    EXPECT_EQ(Back(300, 128), BACKGROUND);
    // Beat 1 split in four cells of 12: lines from G + 27.
    EXPECT_EQ(Back(204, 106), BACKGROUND);
    EXPECT_EQ(Back(204, 107), HOVER);
    EXPECT_EQ(Back(228, 900), HOVER);
    EXPECT_EQ(Back(203, 900), BACKGROUND);
    // Number boxes with three digits: measure 0 and measure 1.
    EXPECT_EQ(Back(150, 89), HOVER);
    EXPECT_TRUE(ShowsOver(145 + 16, 81, Piece_Rect(TENKEY_DIGIT, 0), SLOT_TENKEY));
    EXPECT_TRUE(ShowsOver(337 + 16, 81, Piece_Rect(TENKEY_DIGIT, 1), SLOT_TENKEY));
    EXPECT_EQ(Back(145, 84), HOVER);  // leading cells stay blank on the box

    // Scrolled by 100 pixels: measure 1 moves to 236.
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 100);
    View_SetDivision(7);  // 24 divisions show every third line only
    DrawGrid();
    EXPECT_EQ(Back(236, 81), MEASURE);
    EXPECT_EQ(Back(335, 81), BACKGROUND);
    EXPECT_EQ(Back(140, 300), 0u);  // beat 2 at 144 + 96 − 100 lies left of the grid
    EXPECT_EQ(Back(188, 300), BEAT);
    // Hover beat 4 starts at 144 + 192 − 100 = 236: lines every 6 pixels.
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT, 250, 500);
    EXPECT_EQ(View_GetHoverBeat(), 4);
    DrawGrid();
    EXPECT_EQ(Back(238, 900), BACKGROUND);
    EXPECT_EQ(Back(242, 900), HOVER);
    EXPECT_EQ(Back(244, 900), BACKGROUND);
    EXPECT_EQ(Back(278, 900), HOVER);
}

TEST_F(ViewTest, NoteBarsOfTheUnitRows)
{
    UnitRecord* a = AddUnit("lead", 0x4500);
    UnitRecord* b = AddUnit("bass", 0x3000);
    AddNote(a, 480, 960);   // beats 1 to 3
    AddNote(b, 0, 240);     // half a beat
    AddNote(b, 1920 * 2 + 480, 480);
    Master_SetMeasNum(20);  // wider than the window, so that it scrolls
    Units_SetSelected(0);
    Editing_SelectUnit(0, true);
    Redraw();
    const uint32_t bar_selected = Rgb(240, 128, 0), bar_other = Rgb(128, 64, 0);
    // Row 0 spans 128 … 144, centre 136; x(480) = 192, x(1440) = 288.
    ExpectFill({194, 134, 286, 138}, bar_selected);
    EXPECT_EQ(Back(200, 133), Rgb(64, 0, 112));
    EXPECT_EQ(Back(200, 138), Rgb(64, 0, 112));
    EXPECT_TRUE(ShowsOver(192, 128, Piece_Rect(SYMBOL_CAP_START, 0), SLOT_SYMBOL));
    EXPECT_TRUE(ShowsOver(286, 128, Piece_Rect(SYMBOL_CAP_END, 0), SLOT_SYMBOL));
    // Row 1, centre 152: x(0) = 144, x(240) = 168; measure 2's note at 144 + 384 + 48.
    ExpectFill({146, 150, 166, 154}, bar_other);
    EXPECT_EQ(Back(170, 152), Rgb(32, 0, 64));
    EXPECT_TRUE(ShowsOver(144, 144, Piece_Rect(SYMBOL_CAP_START, 1), SLOT_SYMBOL));
    ExpectFill({578, 150, 622, 154}, bar_other);
    // Below the last unit the grid shows.
    EXPECT_EQ(Back(600, 170), BACKGROUND);

    // Scrolled two beats: the first note starts left of the grid and still shows, without its
    // start cap.
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 96);
    Redraw();
    ExpectFill({144, 134, 190, 138}, bar_selected);
    EXPECT_TRUE(ShowsOver(190, 128, Piece_Rect(SYMBOL_CAP_END, 0), SLOT_SYMBOL));
}

TEST_F(ViewTest, RollDrawsKeyRowsNotesAtTheirKeysAndTheKeyboard)
{
    UnitRecord* a = AddUnit("lead", 0x4500);   // basic key on row 108 − 69 = 39
    UnitRecord* b = AddUnit("bass", 0x3C00);   // row 48
    UnitRecord* c = AddUnit("muted", 0x4500);
    AddNote(a, 480, 480);
    Unit_AddEvent(a, EVENTKIND_KEY, 480, 0x6200);  // two semitones up: row 37
    AddNote(b, 0, 240);
    AddNote(c, 0, 1920);
    Units_SetSelected(0);
    b->selected = 1;
    Editing_SelectUnit(0, true);
    Editing_SetKeyboardMode(true);
    Redraw();
    // Roll top 152, left 144. Rows: 0 is a white key, 2 a black one.
    EXPECT_EQ(Back(1000, 160), Rgb(64, 64, 64));
    EXPECT_EQ(Back(1000, 190), Rgb(32, 32, 32));
    EXPECT_EQ(Back(1001, 152), BACKGROUND);  // the gap between rows
    const uint32_t row_white = Rgb(64, 64, 64);
    const uint32_t bar = Rgb(192, 96, 0), mark = Rgb(240, 128, 0), guide = Rgb(80, 48, 32);
    // The current unit: the guide at the basic key (centre 632 + 152) up to the note, a step to
    // the key event's row (centre 600 + 152) with its mark, the bar, then the guide on.
    ExpectFill({144, 780, 192, 788}, guide);
    ExpectFill({192, 756, 194, 788}, guide);
    ExpectFill({192, 748, 194, 756}, mark);
    ExpectFill({194, 748, 240, 756}, bar);
    ExpectFill({240, 748, 1904, 756}, guide);
    EXPECT_EQ(Back(300, 747), row_white);
    // Another selected unit: its bar without guide at its basic key (centre 776 + 152).
    ExpectFill({144, 924, 168, 932}, Rgb(32, 80, 128));
    EXPECT_EQ(Back(170, 928), Rgb(64, 64, 64));
    // An unselected unit is not drawn (row 44: centre 712 + 152).
    EXPECT_EQ(Back(200, 864), Rgb(64, 64, 64));

    // The keyboard: octave 7 at the top, the basic key marker on row 39, the separators.
    EXPECT_TRUE(ShowsOver(40, 156, Piece_Rect(TENKEY_DIGIT, 7), SLOT_TENKEY));
    EXPECT_TRUE(ShowsOver(128, 152 + 16 * 39, Piece_Rect(KEYBOARD_BASIC_KEY), SLOT_KEYBOARD));
    EXPECT_TRUE(ShowsOver(0, 144, Piece_Rect(UNIT_SEPARATOR_LEFT), SLOT_UNIT));
    EXPECT_TRUE(ShowsOver(1904, 144, Piece_Rect(UNIT_SEPARATOR_RIGHT), SLOT_UNIT));
    EXPECT_TRUE(ShowsOver(1904, 128, Piece_Rect(UNIT_CORNER_SCROLL), SLOT_UNIT));

    // Scrolled down three rows, everything moves up 48 pixels.
    ScrollBar_SetOffset(Panels_GetKeyboardScrollBar(), 48);
    Redraw();
    ExpectFill({194, 700, 240, 708}, bar);
    EXPECT_TRUE(ShowsOver(128, 152 + 16 * 36, Piece_Rect(KEYBOARD_BASIC_KEY), SLOT_KEYBOARD));
}

TEST_F(ViewTest, KeyboardCentresOnTheKeyInEffect)
{
    UnitRecord* a = AddUnit("lead", 0x4500);
    Editing_SelectUnit(0, true);
    Editing_SetKeyboardMode(true);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    const int half = (1064 - 152) / 2;
    View_CentreKeyboardOnUnit();
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()), 632 - half);
    Unit_AddEvent(a, EVENTKIND_KEY, 960, 0x6200);
    Unit_AddEvent(a, EVENTKIND_KEY, 1920, 0x5E00);
    View_CentreKeyboardOnUnit();  // none before the left clock: the first one
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()), 600 - half);
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 48 * 5);  // clock 2400
    View_CentreKeyboardOnUnit();
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()), 664 - half);
}

TEST_F(ViewTest, ScrollBarsTakeTheirPressesAndTheWheel)
{
    Master_SetMeasNum(50);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT, -1, -1);
    EXPECT_FALSE(Editor_Dispatch(-1, -1, false));
    // The horizontal bar's right arrow lies below the grid's right end: one beat per press.
    const int x = 1904 - 8, y = 1064 + 8;
    Press(MSG_LBUTTONDOWN);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT, x, y);
    EXPECT_TRUE(Editor_Dispatch(x, y, false));
    EXPECT_EQ(Pointer_Get()->focus, FOCUS_SCROLL_H);
    EXPECT_EQ(Pointer_Get()->drag, 1);
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetGridScrollBar()), 48);
    Press(MSG_LBUTTONUP);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT, x, y);
    // The bar answers the release frame itself and lets go in the next.
    EXPECT_TRUE(Editor_Dispatch(x, y, false));
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT, x, y);
    EXPECT_TRUE(Editor_Dispatch(x, y, false));
    EXPECT_EQ(Pointer_Get()->drag, 0);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT, x, y);
    EXPECT_FALSE(Editor_Dispatch(x, y, false));
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetGridScrollBar()), 48);

    // The wheel moves the roll by one and a half rows.
    Editing_SetKeyboardMode(true);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    Editor_Dispatch(-1, -1, true);
    ScrollBar_SetWheel(Panels_GetKeyboardScrollBar(), 1.5f);
    ScrollBar_SetWheel(Panels_GetUnitScrollBar(), 1.5f);
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    Editor_Dispatch(-1, -1, true);
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()), 24);
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetUnitScrollBar()), 0);

    View_ResetScroll();
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()), 0);
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetGridScrollBar()), 0);
}

}  // namespace
