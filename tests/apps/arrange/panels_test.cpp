// The composer's panels: the layout for window sizes and modes, number drawing, the name
// surfaces, and the control and tab panel buttons.
#include <string>

#include "apps/arrange/control_panel.h"
#include "apps/arrange/tab_panel.h"
#include "apps/arrange/unit_list.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

using PanelsTest = ViewFixture;

// A rectangle counts as empty when either side has no extent, so inverted ones count too, and so
// does {} with its four zeros.
bool Empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Gives the corners in the order left, top, right, bottom, as the layout tables below write them.
std::string Show(const Rect& r)
{
    std::string text = "{";
    text += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + "}";
    return text;
}

// An expected rectangle of {} means the area is not shown.
void ExpectArea(const Rect& got, const Rect& want, const char* name)
{
    // An area that is not shown may have any empty rectangle; its coordinates are not compared, so
    // a layout need not return exact zeros for it.
    if (Empty(want)) {
        EXPECT_TRUE(Empty(got)) << name << " " << Show(got);
    } else {
        // Compared as text, so that a failure prints the four numbers of both rectangles.
        EXPECT_EQ(Show(got), Show(want)) << name;
    }
}

// One window with its mode and the rectangles wanted for it. control_left is where the 472 pixel
// wide control panel starts: the width less 472, but at least 0, so 640 gives 168 and 400 gives 0.
struct LayoutCase {
    int width, height;
    bool volume, keyboard;
    int control_left;
    Rect free_area, unit_list, unit_rows, keyboard_area, roll, grid, volume_left, volume_graph, toggle;
};

// The heights add up from the bottom. With volume and keyboard at 640 × 480, the last 16 pixels
// hold the toggle from 464, the volume graph takes 128 above it from 336, one unit row fills 128
// to 144, and the roll gets what is left from 152 to 336. The right edge stays 16 pixels short of
// the window, at 624.
TEST_F(PanelsTest, LayoutFollowsWindowSizeVolumePanelAndMode)
{
    const LayoutCase cases[] = {
        // The smallest window the composer allows.
        {472, 328, true, false, 0, {}, {0, 128, 144, 184}, {144, 128, 456, 184}, {}, {}, {144, 80, 456, 312},
         {0, 184, 144, 312}, {144, 184, 456, 312}, {0, 312, 144, 328}},
        {472, 328, true, true, 0, {}, {0, 128, 144, 144}, {144, 128, 456, 144}, {0, 152, 144, 184},
         {144, 152, 456, 184}, {144, 80, 456, 312}, {0, 184, 144, 312}, {144, 184, 456, 312}, {0, 312, 144, 328}},
        {640, 480, true, true, 168, {0, 0, 168, 80}, {0, 128, 144, 144}, {144, 128, 624, 144}, {0, 152, 144, 336},
         {144, 152, 624, 336}, {144, 80, 624, 464}, {0, 336, 144, 464}, {144, 336, 624, 464}, {0, 464, 144, 480}},
        {640, 480, false, false, 168, {0, 0, 168, 80}, {0, 128, 144, 464}, {144, 128, 624, 464}, {}, {},
         {144, 80, 624, 464}, {}, {}, {0, 464, 144, 480}},
        {1920, 1080, false, false, 1448, {0, 0, 1448, 80}, {0, 128, 144, 1064}, {144, 128, 1904, 1064}, {}, {},
         {144, 80, 1904, 1064}, {}, {}, {0, 1064, 144, 1080}},
        {1920, 1080, false, true, 1448, {0, 0, 1448, 80}, {0, 128, 144, 144}, {144, 128, 1904, 144},
         {0, 152, 144, 1064}, {144, 152, 1904, 1064}, {144, 80, 1904, 1064}, {}, {}, {0, 1064, 144, 1080}},
        {1920, 1080, true, false, 1448, {0, 0, 1448, 80}, {0, 128, 144, 936}, {144, 128, 1904, 936}, {}, {},
         {144, 80, 1904, 1064}, {0, 936, 144, 1064}, {144, 936, 1904, 1064}, {0, 1064, 144, 1080}},
        // Narrower than the control panel: it starts at the left edge and runs past the right one.
        {400, 330, true, false, 0, {}, {0, 128, 144, 186}, {144, 128, 384, 186}, {}, {}, {144, 80, 384, 314},
         {0, 186, 144, 314}, {144, 186, 384, 314}, {0, 314, 144, 330}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.volume ? " volume" : "") +
                     (c.keyboard ? " keyboard" : ""));
        // Both switches are set before the layout is computed, because Panels_Layout is handed
        // only the window's rectangle.
        Panels_SetVolumeShown(c.volume);
        Editing_SetKeyboardMode(c.keyboard);
        Panels_Layout({0, 0, c.width, c.height});
        const PanelsLayout& p = Panels_GetLayout();
        EXPECT_EQ(p.control_left, c.control_left);
        // The control panel keeps its 472 × 80 size in each case, even where the window is
        // narrower; only its left edge moves.
        ExpectArea(p.control, {c.control_left, 0, c.control_left + 472, 80}, "control");
        ExpectArea(p.free_area, c.free_area, "free area");
        ExpectArea(p.tab, {0, 80, 144, 128}, "tab");
        ExpectArea(p.unit_list, c.unit_list, "unit list");
        ExpectArea(p.unit_rows, c.unit_rows, "unit rows");
        ExpectArea(p.keyboard, c.keyboard_area, "keyboard");
        ExpectArea(p.roll, c.roll, "roll");
        ExpectArea(p.grid, c.grid, "grid");
        // The two strips depend on the width alone, so they are worked out here instead of being
        // listed in the cases.
        ExpectArea(p.marker_strip, {144, 90, c.width - 16, 106}, "marker strip");
        ExpectArea(p.selection_strip, {144, 107, c.width - 16, 121}, "selection strip");
        ExpectArea(p.volume_left, c.volume_left, "volume left");
        ExpectArea(p.volume_graph, c.volume_graph, "volume graph");
        ExpectArea(p.volume_toggle, c.toggle, "volume toggle");
    }
}

// Values that do not fit show the largest number the cells can hold: 12345 in three cells gives
// 999. A minus sign takes the cell before the first digit, and when no cell is free it goes
// outside the field, as for -5 in one cell.
TEST_F(PanelsTest, NumbersAreRightAlignedWithBlankLeadingCells)
{
    struct Case {
        int value, digits;
        const char* cells;  // one character per cell from the first: digit, '-' or ' '
        bool minus_before;  // a minus sign in the cell left of the first
    };
    const Case cases[] = {
        {0, 4, "   0", false}, {12345, 3, "999", false}, {-5, 2, "-5", false}, {-5, 1, "5", true},
        {7, 3, "  7", false},  {105, 3, "105", false},   {-42, 4, " -42", false}, {1000000, 6, "999999", false},
    };
    const Rect blank = {0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.digits));
        // Clearing first matters for the blank cells: they are recognised by pixels that are still
        // 0.
        ClearBack();
        const int x = 100, y = 50;
        Number_Draw(x, y, c.value, c.digits);
        // Starts at -1 to look also at the cell left of the field, where only an overhanging minus
        // may appear. That cell's content comes from minus_before, so cells is not read at a
        // negative index.
        for (int i = -1; i < c.digits; i++) {
            char cell = i < 0 ? (c.minus_before ? '-' : ' ') : c.cells[i];
            Rect source = cell == '-' ? Piece_Rect(TENKEY_MINUS)
                          : cell == ' ' ? blank
                                        : Piece_Rect(TENKEY_DIGIT, cell - '0');
            // A blank cell must be left undrawn, so its 8 × 8 pixels are read directly rather than
            // compared with a piece of the sheet.
            if (cell == ' ') {
                for (int py = 0; py < 8; py++)
                    for (int px = 0; px < 8; px++) ASSERT_EQ(Back(x + 8 * i + px, y + py), 0u) << "cell " << i;
            } else {
                EXPECT_TRUE(Shows(x + 8 * i, y, source, SLOT_TENKEY)) << "cell " << i << " '" << cell << "'";
            }
        }
    }
}

// Counts the pixels of a slot region that are lit, and whether every lit one has `color`.
int LitPixels(int slot, const Rect& r, uint32_t color, bool* all_in_color)
{
    // With nothing lit, all_in_color stays true, so a caller has to check the count as well as the
    // flag.
    int lit = 0;
    *all_in_color = true;
    for (int y = r.top; y < r.bottom; y++) {
        for (int x = r.left; x < r.right; x++) {
            uint32_t p = ViewFixture::Sheet(slot, x, y);
            if (p == 0) continue;
            lit++;
            if (p != color) *all_in_color = false;
        }
    }
    return lit;
}

// Setting a name does not by itself stand for a drawn one here: the render call follows each
// change before the surface is read.
TEST_F(PanelsTest, NameSurfacesHoldTheTextsInTheirColours)
{
    Song_SetName("demo song");
    ProjectName_Render();
    bool in_color = false;
    EXPECT_GT(LitPixels(SLOT_PROJECT_NAME, {0, 0, 152, 16}, Rgb(0, 240, 128), &in_color), 20);
    EXPECT_TRUE(in_color);

    // A shorter name leaves nothing of the longer one behind.
    Song_SetName("");
    ProjectName_Render();
    EXPECT_EQ(LitPixels(SLOT_PROJECT_NAME, {0, 0, 152, 16}, 0, &in_color), 0);

    // Text outside ASCII must leave visible pixels too, by the same lower bound as the Latin name.
    Song_SetName("ドルヴァク");
    ProjectName_Render();
    EXPECT_GT(LitPixels(SLOT_PROJECT_NAME, {0, 0, 152, 16}, Rgb(0, 240, 128), &in_color), 20);

    // The colour of a unit's name tells the kind of its material.
    struct UnitCase {
        int32_t kind;
        uint32_t color;
    };
    const UnitCase units[] = {{MATERIAL_PCM, Rgb(240, 240, 240)}, {MATERIAL_VOICE, Rgb(255, 255, 128)},
                              {MATERIAL_NOISE, Rgb(208, 208, 255)}};
    // Twelve units cycle through the three kinds, and they are more than the ten names that one
    // surface holds.
    for (int i = 0; i < 12; i++) ASSERT_TRUE(AddUnit("unit", 0x4500, units[i % 3].kind));
    UnitNames_Render(UNIT_NAMES_ALL);
    for (int i = 0; i < 12; i++) {
        SCOPED_TRACE(i);
        int slot;
        Rect source;
        ASSERT_TRUE(UnitNames_GetImage(i, &slot, &source));
        // The id, not the index in the list, decides where a name lies: ten names to a slot, 16
        // pixels apart. Id 11 would be in the second slot at top 16.
        EXPECT_EQ(slot, SLOT_UNIT_NAMES + Unit_Get(i)->id / 10);
        EXPECT_EQ(source.top, 16 * (Unit_Get(i)->id % 10));
        EXPECT_EQ(source.bottom - source.top, 14);
        // Scans the full 16 pixel row although the image is 14 high, so a stray pixel of another
        // colour in the two rows below it would be noticed.
        EXPECT_GT(LitPixels(slot, {0, source.top, 112, source.top + 16}, units[i % 3].color, &in_color), 10);
        EXPECT_TRUE(in_color);
    }
    int slot;
    Rect source;
    // Index 12 is one past the last unit and has no image.
    EXPECT_FALSE(UnitNames_GetImage(12, &slot, &source));
}

// The buttons stand in columns of 12 pixel rows starting at y 24, so the row is (y - 24) / 12.
TEST_F(PanelsTest, ControlPanelButtonsSetZoomAndDivision)
{
    // The panel's left edge at this width: 640 - 472 = 168.
    const int width = 640, x0 = 168;
    // The press is set before Frame, and the handler is asked within that frame. The release gets
    // a frame of its own, so that the next click begins with the button up.
    auto click = [&](int x, int y) {
        Press(MSG_LBUTTONDOWN);
        Frame(width, 480, x, y);
        bool handled = ControlPanel_Pointer(x, y);
        Press(MSG_LBUTTONUP);
        Frame(width, 480, x, y);
        return handled;
    };
    // y is 65, which falls in row 3 and so selects zoom 3.
    EXPECT_TRUE(click(x0 + 30, 24 + 12 * 3 + 5));
    EXPECT_EQ(View_GetZoom(), 3);
    EXPECT_EQ(View_GetPixelsPerBeat(), 192);
    EXPECT_TRUE(click(x0 + 39, 25));
    EXPECT_EQ(View_GetZoom(), 0);
    // Edges are outside.
    EXPECT_FALSE(click(x0 + 24, 40));
    // 72 is 24 + 12 × 4, the lower edge of the fourth row.
    EXPECT_FALSE(click(x0 + 30, 72));
    EXPECT_EQ(View_GetZoom(), 0);

    // y 61 is row 3 of the second column. The index and the divisions per beat are different
    // numbers: index 3 means 8 per beat.
    EXPECT_TRUE(click(x0 + 100, 24 + 12 * 3 + 1));
    EXPECT_EQ(View_GetDivision(), 3);
    EXPECT_EQ(View_GetDivisionsPerBeat(), 8);
    // The third column continues the index from 4, so its row 2 gives 4 + 2 = 6.
    EXPECT_TRUE(click(x0 + 150, 24 + 12 * 2 + 6));
    EXPECT_EQ(View_GetDivision(), 6);
    EXPECT_EQ(View_GetDivisionsPerBeat(), 6);
    // The empty first cell of the third column takes the click and changes nothing.
    EXPECT_TRUE(click(x0 + 150, 30));
    EXPECT_EQ(View_GetDivision(), 6);

    // Hovering presses nothing.
    Frame(width, 480, x0 + 30, 30);
    // The pointer is over a zoom button, but no button is held, so the panel reports the position
    // as not handled.
    EXPECT_FALSE(ControlPanel_Pointer(x0 + 30, 30));

    // Static so that the lambda can count without capturing anything; it is therefore set to 0 by
    // hand.
    static int project_runs;
    project_runs = 0;
    ControlPanel_SetProjectCommand([](Window*) { project_runs++; });
    Press(MSG_LBUTTONDOWN);
    Frame(width, 480, x0 + 440, 20);
    EXPECT_TRUE(ProjectButton_Pointer(x0 + 440, 20));
    EXPECT_EQ(project_runs, 1);
    EXPECT_FALSE(Input_LeftHeld());  // the dialog's clicks must not reach the next frame
    // Takes the command out again, so that it does not stay installed after the test.
    ControlPanel_SetProjectCommand(nullptr);
}

// The state is set and the name rendered first, then Frame runs at the size wanted, and only then
// are the panels drawn on a cleared back surface.
TEST_F(PanelsTest, ControlPanelShowsMarksNameNumbersAndCorners)
{
    Song_SetName("tune");
    ProjectName_Render();
    Master_Set(3, 145.9f, 480);
    Master_SetMeasNum(12);
    View_SetZoom(2);
    View_SetDivision(7);
    // Needed for the volume corner checked further down at y 936, which is 1064 - 128.
    Panels_SetVolumeShown(true);
    Frame(1920, 1080);
    ClearBack();
    ControlPanel_Draw();
    TabPanel_Draw();
    Panels_DrawCorners();
    const int x0 = 1448;
    // Zoom 2 puts the mark in row 2 of the first column, 24 pixels below its top.
    EXPECT_TRUE(ShowsOver(x0 + 24, 24 + 24, Piece_Rect(UNIT_CHECK_MARK), SLOT_UNIT));
    // Division 7 is row 3 of the third column: 24 + 12 × 3 = 60.
    EXPECT_TRUE(ShowsOver(x0 + 144, 60, Piece_Rect(UNIT_CHECK_MARK), SLOT_UNIT));
    EXPECT_TRUE(ShowsOver(x0 + 280, 12, {0, 0, 152, 16}, SLOT_PROJECT_NAME));
    // The number's last cell is 24 pixels from its start, so a single digit stands there with
    // three cells of 8 pixels before it.
    EXPECT_TRUE(ShowsOver(x0 + 276 + 24, 40, Piece_Rect(TENKEY_DIGIT, 3), SLOT_TENKEY));
    EXPECT_TRUE(ShowsOver(x0 + 276 + 8, 60, Piece_Rect(TENKEY_DIGIT, 1), SLOT_TENKEY));
    // The tempo 145.9 ends in 5: the fraction is dropped, not rounded up to 146.
    EXPECT_TRUE(ShowsOver(x0 + 276 + 24, 60, Piece_Rect(TENKEY_DIGIT, 5), SLOT_TENKEY));
    EXPECT_TRUE(ShowsOver(x0 + 412 + 16, 40, Piece_Rect(TENKEY_DIGIT, 1), SLOT_TENKEY));
    EXPECT_TRUE(ShowsOver(x0 + 412 + 24, 40, Piece_Rect(TENKEY_DIGIT, 2), SLOT_TENKEY));
    // The free area is tiled from its left edge up to the panel.
    EXPECT_TRUE(ShowsOver(0, 0, Piece_Rect(FREE_TILE), SLOT_FREE));
    // The twelfth tile starts at 1408 and is cut to the 40 pixels that remain before the panel at
    // 1448.
    EXPECT_TRUE(ShowsOver(128 * 11, 0, {0, 0, x0 - 128 * 11, 80}, SLOT_FREE));
    EXPECT_TRUE(ShowsOver(0, 80, Piece_Rect(UNIT_TAB_PANEL, 0), SLOT_UNIT));
    EXPECT_TRUE(ShowsOver(1904, 80, Piece_Rect(UNIT_CORNER_RULER), SLOT_UNIT));
    EXPECT_TRUE(ShowsOver(1904, 1064, Piece_Rect(UNIT_CORNER_SCROLL), SLOT_UNIT));
    EXPECT_TRUE(ShowsOver(1904, 936, Piece_Rect(VOLUME_CORNER), SLOT_VOLUME));

    // Keyboard mode with the hand tool.
    Editing_SetKeyboardMode(true);
    View_SetTool(VIEW_TOOL_HAND);
    ClearBack();
    TabPanel_Draw();
    EXPECT_TRUE(ShowsOver(16, 104, Piece_Rect(UNIT_HAND_PRESSED), SLOT_UNIT));
}

// The steps build on each other: each click starts from the mode, tool and current unit that the
// ones before it left.
TEST_F(PanelsTest, TabPanelSwitchesModeAndTool)
{
    for (int i = 0; i < 3; i++) ASSERT_TRUE(AddUnit("u", 0x4500));
    Editing_SelectUnit(0, true);
    auto click = [&](int x, int y) {
        Press(MSG_LBUTTONDOWN);
        Frame(640, 480, x, y);
        bool handled = TabPanel_Pointer(x, y);
        Press(MSG_LBUTTONUP);
        Frame(640, 480, x, y);
        return handled;
    };
    // X = 0, Y = 80.
    EXPECT_TRUE(click(64, 80));
    EXPECT_TRUE(Editing_IsKeyboardMode());
    // The roll has a height now, so the switch of mode has reached the layout as well.
    EXPECT_TRUE(Panels_GetLayout().roll.bottom > Panels_GetLayout().roll.top);
    EXPECT_TRUE(click(40, 104));
    EXPECT_EQ(View_GetTool(), VIEW_TOOL_HAND);
    EXPECT_TRUE(click(112, 104));
    EXPECT_EQ(Editing_GetCurrentUnit(), 1);
    // The first of these two clicks moves from unit 1 to unit 2, the second finds no further unit.
    EXPECT_TRUE(click(127, 104));
    EXPECT_TRUE(click(127, 104));
    EXPECT_EQ(Editing_GetCurrentUnit(), 2);  // stays at the last
    // The one-row list shows the current unit.
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetUnitScrollBar()), 32);
    EXPECT_TRUE(click(88, 104));
    EXPECT_EQ(Editing_GetCurrentUnit(), 1);
    EXPECT_FALSE(Unit_Get(1)->selected);  // moving the current unit selects nothing
    // x 63 is the pixel just left of the click at 64 that chose keyboard mode, so the border
    // between the two tabs lies between them.
    EXPECT_TRUE(click(63, 95));
    EXPECT_FALSE(Editing_IsKeyboardMode());
    // The hand tool was chosen in keyboard mode; going back to unit mode brings the pencil back.
    EXPECT_EQ(View_GetTool(), VIEW_TOOL_PENCIL);

    // ALL selects and plays every unit.
    Units_SetSelected(0);
    // Both flags are cleared beforehand, so that the click must set them itself.
    for (int i = 0; i < 3; i++) Unit_Get(i)->played = 0;
    EXPECT_TRUE(click(120, 110));
    for (int i = 0; i < 3; i++) EXPECT_TRUE(Unit_Get(i)->selected && Unit_Get(i)->played) << i;
    // To the left of ALL the panel does not take the click in unit mode.
    EXPECT_FALSE(click(60, 110));
}

// Rows are 16 pixels high from y 128, so row 1 is at 144 and row 2 at 160.
TEST_F(PanelsTest, UnitListShowsRowsWithIconsFrameAndNames)
{
    for (int i = 0; i < 3; i++) ASSERT_TRUE(AddUnit("unit name", 0x4500));
    UnitNames_Render(UNIT_NAMES_ALL);
    // Deselecting the units first leaves unit 1 as the only selected one, while row 2 serves as
    // the plain case.
    Units_SetSelected(0);
    Editing_SelectUnit(1, true);
    Unit_Get(2)->played = 0;
    Panels_SetVolumeShown(false);
    Frame(640, 480);
    ClearBack();
    UnitList_Draw();
    // Pixels of value 0 in the source are skipped, as whatever was drawn beneath may show there.
    // Each other pixel must be on the back surface unchanged, so a later layer that covered one
    // would fail the check.
    auto shows_over = [](int x, int y, const Rect& source, int slot) {
        for (int sy = source.top; sy < source.bottom; sy++)
            for (int sx = source.left; sx < source.right; sx++) {
                uint32_t p = Sheet(slot, sx, sy);
                if (p && Back(x + sx - source.left, y + sy - source.top) != p) return false;
            }
        return true;
    };
    // Row 1 is current and selected: row image, speaker and played icons, the frame, the name.
    EXPECT_TRUE(shows_over(16, 144, Piece_Rect(UNIT_CURRENT_FRAME), SLOT_UNIT));
    // Played mark and frame are checked at the same spot: the two overlap in place, and neither
    // may hide the other's pixels.
    EXPECT_TRUE(shows_over(16, 144, Piece_Rect(UNIT_PLAYED), SLOT_UNIT));
    int slot;
    Rect name;
    ASSERT_TRUE(UnitNames_GetImage(1, &slot, &name));
    EXPECT_TRUE(shows_over(32, 146, name, slot));
    // Row 2: not selected, not played: the plain speaker icon without the played mark.
    EXPECT_TRUE(shows_over(16, 160, Piece_Rect(UNIT_SPEAKER, 0), SLOT_UNIT));
    // Without the Mute option no icons show.
    UnitList_SetMuteShown(false);
    ClearBack();
    UnitList_Draw();
    EXPECT_TRUE(shows_over(16, 160, {16, 16, 32, 32}, SLOT_UNIT));  // the row image's icon column
    // Puts the option back on, as it was while the icons were checked.
    UnitList_SetMuteShown(true);
}

}  // namespace
