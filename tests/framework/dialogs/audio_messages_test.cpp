// The audio output's messages reach the user through the message box: a queued-buffer device that
// will not close shows "release WAVEMAPPER" with the caption "fatal", and the stop still completes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_out.h"
#include "framework/audio_messages.h"
#include "platform/audio_device.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"

TEST(AudioMessagesTest, ADeviceThatWillNotCloseShowsTheFatalBox)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    TestHook_SetMessageBoxHandler([&boxes](const char* text, const char* caption, MessageBoxType) {
        boxes.push_back({text, caption});
        return IDOK;
    });
    AudioMessages_Install();
    AudioConfig c;
    c.use_direct_sound = 0;
    c.buffer_frames = AudioOut_BufferFrames(c.samples_per_second, 0.01f);
    ASSERT_TRUE(AudioOut_Start(&c, 0, 0));
    AudioQueue_FailNextClose();
    EXPECT_TRUE(AudioOut_Stop());
    EXPECT_FALSE(AudioOut_IsRunning());
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{"release WAVEMAPPER", "fatal"}}));

    // A device that closes says nothing.
    boxes.clear();
    ASSERT_TRUE(AudioOut_Start(&c, 0, 0));
    EXPECT_TRUE(AudioOut_Stop());
    EXPECT_TRUE(boxes.empty());
    AudioOut_SetMessageHandler(nullptr);
    TestHook_Clear();
}
