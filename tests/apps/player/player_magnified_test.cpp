// The player on a dense screen, run with DORVAK_SCALE=2 (the test "dorvak_player_magnified"):
// every pixel, text included, shows as a 2 × 2 block, and a click on either device pixel of a
// client pixel lands on that pixel, so the edges of clickable areas stay where they were.
#include "tests/apps/player/player_fixture.h"

namespace {
class PlayerMagnifiedTest : public PlayerTest {
protected:
    void SetUp() override
    {
        if (Screen_GetPixelRatio() != 2) GTEST_SKIP() << "runs under DORVAK_SCALE=2";
        PlayerTest::SetUp();
    }
    void TearDown() override
    {
        if (Screen_GetPixelRatio() == 2) PlayerTest::TearDown();
    }
    void DeviceClick(int x, int y)
    {
        TestHook_MouseDevice(window, MSG_LBUTTONDOWN, x, y);
        TestHook_MouseDevice(window, MSG_LBUTTONUP, x, y);
        Pump();
    }
};
}  // namespace

TEST_F(PlayerMagnifiedTest, EveryPixelShowsAsATwoByTwoBlock)
{
    Start("/music/talk.dvtune");
    ASSERT_EQ(Surface_GetMagnification(), 2);
    Rect client = Window_GetClientRect(window);
    EXPECT_EQ(client.right, PLAYER_WIDTH);
    EXPECT_EQ(client.bottom, PLAYER_HEIGHT);
    Pump();
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(TestHook_GrabClient(window, &shown, &width, &height));
    ASSERT_EQ(width, 2 * PLAYER_WIDTH);
    ASSERT_EQ(height, 2 * PLAYER_HEIGHT);
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; };
    int mismatches = 0;
    for (int y = 0; y < PLAYER_HEIGHT; y++) {
        for (int x = 0; x < PLAYER_WIDTH; x++) {
            const uint32_t pixel = Pixel(x, y) & 0x00FFFFFFu;
            for (int d = 0; d < 4; d++) {
                if (at(2 * x + d % 2, 2 * y + d / 2) != pixel) mismatches++;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The tune's name is text in the program's green: it is there, in whole blocks.
    int text_pixels = 0;
    for (int y = NAME_Y; y < NAME_Y + NAME_HEIGHT; y++) {
        for (int x = NAME_X; x < NAME_X + NAME_WIDTH; x++) {
            if (at(2 * x, 2 * y) == 0x0000F080u) text_pixels++;
        }
    }
    EXPECT_GT(text_pixels, 20);
}

TEST_F(PlayerMagnifiedTest, ClicksAreDividedBackExactly)
{
    Start("/music/good.dvtune");
    ASSERT_EQ(State().loop, 1);
    // The device pixel just left of the loop area belongs to the client pixel left of it.
    DeviceClick(2 * LOOP_AREA.left - 1, 2 * LOOP_AREA.top + 1);
    EXPECT_EQ(State().loop, 1);
    DeviceClick(2 * LOOP_AREA.left, 2 * LOOP_AREA.top);
    EXPECT_EQ(State().loop, 0);
    // Both device pixels of the area's last row and column are inside it; the next are not.
    DeviceClick(2 * LOOP_AREA.right - 1, 2 * LOOP_AREA.bottom - 1);
    EXPECT_EQ(State().loop, 1);
    DeviceClick(2 * LOOP_AREA.right - 1, 2 * LOOP_AREA.bottom);
    EXPECT_EQ(State().loop, 1);

    DeviceClick(2 * (PLAY_X + 4) + 1, 2 * (PLAY_Y + 4) + 1);
    EXPECT_EQ(State().play_state, PLAY_STOPPED);
    EXPECT_EQ(Fake_Calls("Fadeout"), (std::vector<std::string>{"Fadeout(500)"}));
}
