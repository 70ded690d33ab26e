// Edge detection of keys, buttons and the wheel, the mouse capture, and the frame counter.
#include <gtest/gtest.h>

#include "framework/app_info.h"
#include "framework/input.h"
#include "platform/window.h"

// Feeds window messages into the global input state and calls Input_Update once for each frame,
// then checks what that frame reports. Held is the state at the update, pressed is its change
// since the update before, while the capture follows the messages at once. The remaining tests
// cover the frame counter, driven by made-up tick values, and the version and build date.
class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        Input_Reset();
        // Reset keeps the wheel count, so scrolling left over from an earlier test shows in the
        // first update and is gone by the second.
        Input_Update();
        Input_Update();
    }
    void TearDown() override
    {
        // Releasing through messages also ends a capture that a failed test may have left behind.
        Input_OnMessage(nullptr, MSG_LBUTTONUP, 0);
        Input_OnMessage(nullptr, MSG_RBUTTONUP, 0);
        Input_Reset();
    }
};

TEST_F(InputTest, HeldKeyIsPressedInItsFirstFrameOnly)
{
    Input_OnMessage(nullptr, MSG_KEYDOWN, 'Z');
    Input_Update();
    EXPECT_TRUE(Input_KeyPressed('Z'));
    EXPECT_TRUE(Input_KeyHeld('Z'));
    // A second key-down without a key-up between them must not count as a new press.
    Input_OnMessage(nullptr, MSG_KEYDOWN, 'Z');  // auto-repeat
    Input_Update();
    EXPECT_FALSE(Input_KeyPressed('Z'));
    EXPECT_TRUE(Input_KeyHeld('Z'));
    Input_OnMessage(nullptr, MSG_KEYUP, 'Z');
    Input_Update();
    EXPECT_FALSE(Input_KeyHeld('Z'));
    // Codes beyond the table are ignored.
    Input_OnMessage(nullptr, MSG_KEYDOWN, 300);
    EXPECT_FALSE(Input_KeyHeld(300));
}

TEST_F(InputTest, PressAndReleaseBetweenFramesIsLost)
{
    Input_OnMessage(nullptr, MSG_LBUTTONDOWN, 0);
    Input_OnMessage(nullptr, MSG_LBUTTONUP, 0);
    // The update samples the state once, and by then the release has already undone the press.
    Input_Update();
    EXPECT_FALSE(Input_LeftPressed());
    EXPECT_FALSE(Input_LeftHeld());
}

TEST_F(InputTest, CaptureLastsWhileEitherButtonIsHeld)
{
    Input_OnMessage(nullptr, MSG_LBUTTONDOWN, 0);
    EXPECT_TRUE(Input_IsCapturing());
    Input_OnMessage(nullptr, MSG_RBUTTONDOWN, 0);
    Input_Update();
    EXPECT_TRUE(Input_LeftPressed());
    EXPECT_TRUE(Input_RightPressed());
    // The first of the two releases must not end the capture, since the right button is still
    // down.
    Input_OnMessage(nullptr, MSG_LBUTTONUP, 0);
    EXPECT_TRUE(Input_IsCapturing());
    Input_OnMessage(nullptr, MSG_RBUTTONUP, 0);
    EXPECT_FALSE(Input_IsCapturing());
    EXPECT_EQ(Window_GetCapture(), nullptr);
}

// The window lost the keyboard and the pointer mid-drag: keys are released at once; the buttons
// read as both held (the cancel) for one frame without a press, then as released, and a new
// press after that counts.
TEST_F(InputTest, CancelReleasesKeysAndShowsHeldButtonsAsTheBothButtonCancelOnce)
{
    Input_OnMessage(nullptr, MSG_KEYDOWN, 'Z');
    Input_OnMessage(nullptr, MSG_LBUTTONDOWN, 0);
    Input_Update();
    Input_OnMessage(nullptr, MSG_CANCELMODE, 0);
    Input_Update();
    EXPECT_FALSE(Input_KeyHeld('Z'));
    // Only the left button was down, yet the right one reads as held too.
    EXPECT_TRUE(Input_LeftHeld() && Input_RightHeld());
    EXPECT_FALSE(Input_LeftPressed() || Input_RightPressed());
    // No button-up message arrives; the update itself drops the buttons after their one frame.
    Input_Update();
    EXPECT_FALSE(Input_LeftHeld() || Input_RightHeld());
    EXPECT_FALSE(Input_IsCapturing());
    Input_OnMessage(nullptr, MSG_RBUTTONDOWN, 0);
    Input_Update();
    EXPECT_TRUE(Input_RightPressed());
    EXPECT_FALSE(Input_LeftHeld());
    // With nothing held a cancel shows nothing.
    Input_OnMessage(nullptr, MSG_RBUTTONUP, 0);
    Input_Update();
    Input_OnMessage(nullptr, MSG_CANCELMODE, 0);
    Input_Update();
    EXPECT_FALSE(Input_LeftHeld() || Input_RightHeld());
}

TEST_F(InputTest, WheelDirectionIsTheSignOfTheChange)
{
    // Three steps in one frame still give 1, because only the sign is reported.
    for (int i = 0; i < 3; i++) Input_OnWheel(MakeLong(0, 120));
    Input_Update();
    EXPECT_EQ(Input_WheelDirection(), 1);
    Input_Update();
    EXPECT_EQ(Input_WheelDirection(), 0);
    Input_OnWheel(MakeLong(0, -120));
    Input_OnWheel(MakeLong(0, -240));
    // The sum counts, not the last step: -120 - 240 + 120 = -240, hence -1.
    Input_OnWheel(MakeLong(0, 120));
    Input_Update();
    EXPECT_EQ(Input_WheelDirection(), -1);
    // Reset keeps the wheel count.
    Input_Reset();
    Input_Update();
    EXPECT_EQ(Input_WheelDirection(), 0);
}

TEST(FrameCounterTest, FiftyFramesPerSecondAtTwentyMilliseconds)
{
    FrameCounter_Reset();
    uint32_t start = 0xFFFFF000u;  // across the tick count's wrap
    int result = -1;
    // The counter returns 0 until a full second has been measured.
    for (uint32_t t = 0; t < 1000; t += 20) {
        result = FrameCounter_TickAt(start + t);
        EXPECT_EQ(result, 0);
    }
    for (uint32_t t = 1000; t <= 3000; t += 20) {
        result = FrameCounter_TickAt(start + t);
        // A tick every 20 ms makes 1000 / 20 = 50 frames. Results between 1000 and 1980 ms are
        // left unchecked.
        if (t >= 2000) {
            EXPECT_EQ(result, 50) << t;
        }
    }
}

TEST(AppInfoTest, BuildDateAndVersion)
{
    struct Case {
        const char* text;
        int year, month, day;
    } cases[] = {{"Nov 22 2005", 2005, 11, 22}, {"Jan  2 2024", 2024, 1, 2}, {"Dec 31 1999", 1999, 12, 31}};
    for (const Case& c : cases) {
        int year, month, day;
        App_ParseBuildDate(c.text, &year, &month, &day);
        EXPECT_EQ(year, c.year) << c.text;
        EXPECT_EQ(month, c.month) << c.text;
        EXPECT_EQ(day, c.day) << c.text;
    }
    int a, b, c, d;
    EXPECT_EQ(App_GetFileVersion(&a, &b, &c, &d), 1);
    EXPECT_EQ((a * 1000 + b * 100 + c * 10 + d), 510);
    int year, month, day;
    App_GetBuildDate(&year, &month, &day);
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(month >= 1 && month <= 12);
}
