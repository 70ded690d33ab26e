// Placement records fitted to the work area, and centring.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/placement.h"
#include "platform/window.h"
#include "tests/framework/test_folder.h"

namespace {
// The tests write placement records of five 32-bit values (left, top, right, bottom, show command)
// into a test folder, restore them onto a real window and read its rectangle back. Others save the
// window and check the bytes, or centre it. Positions are given relative to the work area of the
// screen, so the expected values hold for any screen size. The folder has to be set before a
// record is restored or saved, which the fixture does before it makes the window.
std::string Record(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t show, size_t size = 20)
{
    int32_t values[5] = {left, top, right, bottom, show};
    std::string bytes(reinterpret_cast<const char*>(values), 20);  // little-endian machine
    return bytes.substr(0, size);
}

class PlacementTest : public testing::Test {
protected:
    void SetUp() override
    {
        Placement_SetFolder(folder.path().c_str());
        WindowDesc desc{"placed", 300, 200, true, nullptr, nullptr};
        window = Window_Create(&desc);
        work = Screen_GetWorkArea();
        metrics = Screen_GetMetrics();
    }
    void TearDown() override { Window_Destroy(window); }
    TestFolder folder;
    Window* window = nullptr;
    Rect work{};
    ScreenMetrics metrics{};
};
}  // namespace

TEST_F(PlacementTest, MissingOrShortRecordRestoresNothing)
{
    EXPECT_EQ(Placement_Restore(window, "main.rect", 1), 0);
    // 15 of the 20 bytes break off inside the fourth value, so the record is refused as a whole.
    folder.Write("main.rect", Record(10, 10, 200, 200, 1, 15));
    EXPECT_EQ(Placement_Restore(window, "main.rect", 1), 0);
}

TEST_F(PlacementTest, TooWideIsCutAndLeftOfTheWorkAreaIsShifted)
{
    // 100 more than the width of a maximised window, so the restored width must be cut by exactly
    // that much.
    int too_wide = metrics.maximized_width + 100;
    folder.Write("main.rect", Record(work.left - 50, work.top + 10, work.left - 50 + too_wide, work.top + 110, 1));
    ASSERT_EQ(Placement_Restore(window, "main.rect", 1), 1);
    Rect r = Window_GetRect(window);
    EXPECT_EQ(r.right - r.left, metrics.maximized_width);
    // Shifted right to the work area, then back left so the right edge fits: the right shift wins.
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(Window_GetShowState(window), SHOW_NORMAL);

    folder.Write("main.rect", Record(work.left - 30, work.top + 20, work.left + 170, work.top + 120, 1));
    // The record runs from 30 left of the work area to 170 inside it. A shift of 30 brings it to 0
    // to 200, with the width unchanged.
    ASSERT_EQ(Placement_Restore(window, "main.rect", 1), 1);
    r = Window_GetRect(window);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.right - r.left, 200);  // shifted, not cut
    EXPECT_EQ(r.top, work.top + 20);
}

TEST_F(PlacementTest, PositionOnlyKeepsTheSize)
{
    folder.Write("main.rect", Record(work.left + 5, work.top + 6, work.left + 55, work.top + 56, SHOW_NORMAL));
    Rect before = Window_GetRect(window);
    // With 0 as the last argument only the position is taken: the record is 50 wide, and the
    // window keeps the width it had.
    ASSERT_EQ(Placement_Restore(window, "main.rect", 0), 1);
    Rect after = Window_GetRect(window);
    EXPECT_EQ(after.left, work.left + 5);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(PlacementTest, SaveWritesRectangleAndShowCommand)
{
    Window_Show(window, SHOW_NORMAL);
    Window_SetRect(window, {work.left + 20, work.top + 30, 0, 0}, false);
    ASSERT_EQ(Placement_Save(window, "main.rect"), 1);
    std::string bytes = folder.Read("main.rect");
    ASSERT_EQ(bytes.size(), 20u);
    // Same order as in Record: index 0 is left, 2 is right and 4 is the show command.
    int32_t values[5];
    memcpy(values, bytes.data(), 20);
    Rect r = Window_GetRect(window);
    EXPECT_EQ(values[0], r.left);
    EXPECT_EQ(values[2], r.right);
    EXPECT_EQ(values[4], SHOW_NORMAL);

    // A maximised window comes back maximised.
    folder.Write("max.rect", Record(work.left + 10, work.top + 10, work.left + 310, work.top + 210, SHOW_MAXIMIZED));
    ASSERT_EQ(Placement_Restore(window, "max.rect", 1), 1);
    EXPECT_EQ(Window_GetShowState(window), SHOW_MAXIMIZED);
    ASSERT_EQ(Placement_Save(window, "max.rect"), 1);
    // The string from Read is a temporary, but it lives until the end of this statement, so memcpy
    // still copies from valid memory.
    memcpy(values, folder.Read("max.rect").data(), 20);
    EXPECT_EQ(values[4], SHOW_MAXIMIZED);
}

TEST_F(PlacementTest, CenterStaysInsideTheWorkArea)
{
    Window_Center(window);
    Rect r = Window_GetRect(window);
    int width = r.right - r.left;
    // Half of the free width goes on the left: with a work area from 0 to 1920 and a window 300
    // wide, left is 810.
    EXPECT_EQ(r.left, work.left + (work.right - work.left - width) / 2);
    // The test never shows the window itself, so centring has to do it.
    EXPECT_TRUE(Window_IsVisible(window));

    // The window is 200 wider than the work area and cannot fit. With its right edge on the
    // border, all 200 stick out on the left.
    Window_SetRect(window, {0, 0, work.right - work.left + 200, 100}, true);
    Window_Center(window);
    r = Window_GetRect(window);
    EXPECT_EQ(r.right, work.right);  // wider than the work area: the right edge wins
}
