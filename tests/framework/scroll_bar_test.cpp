// The scroll bar's layout and state machine: paging, dragging, arrow repeat and the limits.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/resource.h"
#include "framework/input.h"
#include "framework/surface.h"
#include "framework/scroll_bar.h"
#include "platform/window.h"
#include "tests/framework/make_bmp.h"

namespace {
// A horizontal view of 232 pixels: the bar lies below it, (0,100)-(232,116).
const Rect kView = {0, 0, 232, 100};

class ScrollBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        Input_Reset();
        Input_Update();
        ScrollBar_Init(&bar);
        ScrollBar_SetSurface(&bar, 3, 0);
        ScrollBar_SetLength(&bar, 1000);
        ScrollBar_SetSteps(&bar, 16, 100);
    }
    void TearDown() override
    {
        Input_OnMessage(nullptr, MSG_LBUTTONUP, 0);
        Input_Reset();
    }
    // One frame with the mouse at (x, y) and the left button held or not.
    int Frame(int x, int y, bool left, const Rect& view = kView)
    {
        if (left != Input_LeftHeld()) Input_OnMessage(nullptr, left ? MSG_LBUTTONDOWN : MSG_LBUTTONUP, 0);
        Input_Update();
        ScrollBar_Layout(&bar, view);
        return ScrollBar_Update(&bar, view, x, y);
    }
    ScrollBar bar{};
};
}  // namespace

TEST_F(ScrollBarTest, LayoutPlacesArrowsAndThumb)
{
    ScrollBar_SetOffset(&bar, 500);
    ScrollBar_Layout(&bar, kView);
    // T = 232 × 200 / 1000 = 46, P = 200 × 500 / 1000 = 100.
    EXPECT_EQ(bar.arrow1.left, 0);
    EXPECT_EQ(bar.arrow1.top, 100);
    EXPECT_EQ(bar.arrow2.left, 216);
    EXPECT_EQ(bar.thumb.left, 115);
    EXPECT_EQ(bar.thumb.right, 163);

    ScrollBar vertical{};
    ScrollBar_Init(&vertical);
    ScrollBar_SetSurface(&vertical, 3, 1);
    ScrollBar_SetLength(&vertical, 0);
    ScrollBar_Layout(&vertical, {10, 20, 110, 220});
    EXPECT_EQ(vertical.arrow1.left, 110);
    EXPECT_EQ(vertical.arrow2.bottom, 220);
    EXPECT_EQ(vertical.thumb.bottom - vertical.thumb.top, 2);  // no thumb length
}

TEST_F(ScrollBarTest, ShortContentOrShortViewNeverTakesTheMouse)
{
    ScrollBar_SetLength(&bar, 200);
    ScrollBar_SetOffset(&bar, 50);
    EXPECT_EQ(Frame(8, 108, true), 0);
    EXPECT_EQ(bar.offset, 0);
    EXPECT_EQ(bar.look, 0);
    ScrollBar_SetLength(&bar, 1000);
    const Rect narrow = {0, 0, 32, 100};
    EXPECT_EQ(Frame(8, 108, false, narrow), 0);
    EXPECT_EQ(Frame(8, 108, true, narrow), 0);
    EXPECT_EQ(bar.state, SCROLLBAR_IDLE);
}

TEST_F(ScrollBarTest, ArrowsStepWithinTheLimits)
{
    Frame(8, 108, false);
    EXPECT_EQ(Frame(8, 108, true), 1);  // arrow 1 at offset 0 stays 0
    EXPECT_EQ(bar.offset, 0);
    Frame(8, 108, false);
    ScrollBar_SetOffset(&bar, 760);
    Frame(220, 108, false);
    EXPECT_EQ(Frame(220, 108, true), 1);
    EXPECT_EQ(bar.offset, 768);  // length − view length
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAndStopsWhenLeft)
{
    Frame(220, 108, false);
    Frame(220, 108, true);
    EXPECT_EQ(bar.offset, 16);
    int steps_at[40];
    for (int frame = 1; frame < 40; frame++) {
        Frame(220, 108, true);
        steps_at[frame] = bar.offset / 16;
    }
    EXPECT_EQ(steps_at[20], 1);
    EXPECT_EQ(steps_at[21], 2);  // again on the 21st frame after the press
    EXPECT_EQ(steps_at[23], 2);
    EXPECT_EQ(steps_at[24], 3);  // then every third frame
    EXPECT_EQ(steps_at[27], 4);
    int before = bar.offset;
    Frame(100, 108, true);  // off the arrow: the repetition ends
    for (int frame = 0; frame < 30; frame++) Frame(220, 108, true);
    EXPECT_EQ(bar.offset, before);
    EXPECT_EQ(bar.state, SCROLLBAR_READY);
}

TEST_F(ScrollBarTest, TrackClicksPageTowardTheMouse)
{
    ScrollBar_SetOffset(&bar, 500);
    Frame(0, 0, false);
    // The thumb is (115..163); a press on its near edge is the thumb, not a page.
    EXPECT_EQ(Frame(115, 108, true), 1);
    EXPECT_EQ(bar.state, SCROLLBAR_DRAGGING);
    EXPECT_EQ(bar.offset, 500);
    Frame(115, 108, false);
    Frame(114, 108, true);
    EXPECT_EQ(bar.offset, 400);
    Frame(200, 108, false);
    Frame(200, 108, true);
    EXPECT_EQ(bar.offset, 500);
    Frame(150, 50, false);
    EXPECT_EQ(Frame(150, 50, true), 0);  // outside the bar
}

TEST_F(ScrollBarTest, DraggingTheThumbByTheTrackLengthMovesByTheContentLength)
{
    ScrollBar_SetOffset(&bar, 100);
    Frame(0, 0, false);
    ScrollBar_Layout(&bar, kView);
    int x = bar.thumb.left + 5;
    Frame(x, 108, true);
    Frame(x + 20, 108, true);
    EXPECT_EQ(bar.offset, 100 + 20 * 1000 / 200);
    Frame(x + 200, 300, true);  // still dragging off the bar
    EXPECT_EQ(bar.offset, 768);
    EXPECT_EQ(Frame(x, 300, false), 1);
    EXPECT_EQ(bar.state, SCROLLBAR_READY);
}

TEST_F(ScrollBarTest, WheelAndScrollBy)
{
    ScrollBar_SetWheel(&bar, 2.0f);  // idle: ignored
    Frame(0, 0, false);
    EXPECT_EQ(bar.offset, 0);
    ScrollBar_SetWheel(&bar, 1.5f);
    Frame(0, 0, false);
    EXPECT_EQ(bar.offset, 24);
    EXPECT_EQ(bar.wheel, 0.0f);
    ScrollBar_ScrollBy(&bar, 232, -0.9f);
    EXPECT_EQ(bar.offset, 10);  // 16 × −0.9 = −14.4, truncated to −14
    ScrollBar_ScrollBy(&bar, 232, 100.0f);
    EXPECT_EQ(bar.offset, 768);
    ScrollBar_SetOffset(&bar, -5);
    EXPECT_EQ(bar.offset, 0);
}

namespace {
// A scroll bar sheet of 200 × 64 whose 16-pixel cells have the colour row × 16 + column + 1.
std::vector<unsigned char> CellSheet()
{
    return MakeBmp(200, 64, [](int x, int y) { return static_cast<uint32_t>((y / 16) * 16 + x / 16 + 1); });
}
const std::vector<unsigned char> kCells = CellSheet();
}  // namespace

TEST_F(ScrollBarTest, DrawsTrackThumbAndArrowsOfTheLook)
{
    Resource_Register("SCROLL_CELLS", "BITMAP", kCells.data(), kCells.size());
    ASSERT_EQ(Surface_Init(nullptr, nullptr), 1);
    ASSERT_EQ(Surface_CreateScreen(nullptr, 300, 140, 1), 1);
    ASSERT_EQ(Surface_LoadResource("SCROLL_CELLS", 3, 0), 1);
    ScrollBar_SetOffset(&bar, 500);
    Frame(0, 0, false);  // ready: look 1
    ScrollBar_Layout(&bar, kView);
    ScrollBar_Draw(&bar);
    int width = 0, height = 0;
    const uint32_t* p = Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y * width + x)]; };
    EXPECT_EQ(at(0, 100), 1u * 16 + 0 + 1);     // arrow 1, look 1: cell (0, 1)
    EXPECT_EQ(at(216, 100), 1u * 16 + 1 + 1);   // arrow 2, look 1: cell (1, 1)
    EXPECT_EQ(at(16, 100), 0u * 16 + 3 + 1);    // track: cell (3, 0)
    EXPECT_EQ(at(116, 100), 1u * 16 + 3 + 1);   // thumb, look 1, one pixel in from its edge
    EXPECT_EQ(at(115, 100), 0u * 16 + 9 + 1);   // the thumb's edge pixel keeps the track (x 147 of the sheet)
    Surface_End(nullptr);
}
