// The browser's preview through the operation sounds on a running output (the dummy device): it
// starts on selection, the timer releases it after half a second unless "Fold" keeps a WAV to its
// end, and nothing sounds once another file is chosen or the dialog closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "engine/audio/audio_out.h"
#include "engine/audio/op_sound.h"
#include "engine/materials/pcm.h"
#include "engine/materials/wav.h"
#include "framework/dialogs_browser.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"
#include "tests/framework/test_folder.h"

namespace {
enum { FILES = 1080, FOLD = 1140 };

void WriteWav(const std::string& path, int32_t frames)
{
    PcmData pcm;
    ASSERT_TRUE(Pcm_Create(&pcm, 1, 44100, 16, frames));
    for (int32_t i = 0; i < frames; i++) {
        int16_t v = static_cast<int16_t>(i % 100 < 50 ? 8000 : -8000);
        pcm.data[2 * i] = static_cast<uint8_t>(v & 0xFF);
        pcm.data[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    ASSERT_TRUE(Pcm_WriteWav(path.c_str(), &pcm, nullptr));
}

int IndexOf(Window* dialog, const char* name)
{
    for (int i = 0; i < Dialog_ListGetCount(dialog, FILES); i++) {
        char text[260];
        Dialog_ListGetText(dialog, FILES, i, text, sizeof(text));
        if (std::string(text) == name) return i;
    }
    return -1;
}

// Keeps the dialog answering until no operation sound is active or `limit_ms` passed; returns
// the milliseconds it took.
int WaitForSilence(int limit_ms)
{
    uint32_t start = Clock_GetTicks();
    while (OpSound_CountActive() > 0 && static_cast<int>(Clock_GetTicks() - start) < limit_ms) {
        Platform_ProcessEvents(10);
    }
    return static_cast<int>(Clock_GetTicks() - start);
}

class BrowserPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        MarkerFile_SetFolder(markers.path().c_str());
        AudioConfig config;
        config.buffer_frames = 1024;
        ASSERT_TRUE(AudioOut_Start(&config, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT));
        WriteWav(folder.File("click.wav"), 44);        // 1 ms: one cycle that loops
        WriteWav(folder.File("long.wav"), 44100 * 3);  // 3 s
        std::filesystem::copy_file(std::string(DORVAK_DEMO_DIR) + "/my_material/lead.dvvoice",
                                   folder.File("lead.dvvoice"));
        std::filesystem::copy_file(std::string(DORVAK_DEMO_DIR) + "/my_material/kick.dvnoise",
                                   folder.File("kick.dvnoise"));
        request.flags = BROWSER_LIST_WAV | BROWSER_LIST_DVVOICE | BROWSER_LIST_DVNOISE;
        snprintf(request.path, sizeof(request.path), "%s", folder.path().c_str());
    }
    void TearDown() override
    {
        TestHook_Clear();
        AudioOut_Stop();
    }
    TestFolder folder, markers;
    BrowserRequest request{};
};
}  // namespace

TEST_F(BrowserPreviewTest, SelectionSoundsAndTheTimerReleasesIt)
{
    // The drum is shorter than the timer: it ends by itself.
    for (auto [name, at_least] : {std::pair<const char*, int>{"long.wav", 450}, {"lead.dvvoice", 450},
                                  {"kick.dvnoise", 0}}) {
        SCOPED_TRACE(name);
        int active = -1, waited = -1;
        TestHook_SetDialogHandler([&](Window* dialog, const char*) {
            TestHook_Select(dialog, FILES, IndexOf(dialog, name));
            active = OpSound_CountActive();
            waited = WaitForSilence(5000);
            TestHook_Click(dialog, IDCANCEL);
        });
        BrowserDialog_Run(nullptr, &request);
        EXPECT_EQ(active, 1);
        EXPECT_GE(waited, at_least);
        EXPECT_LT(waited, 5000);
    }
}

TEST_F(BrowserPreviewTest, FoldPlaysALongWavOnButAShortLoopStillStops)
{
    MarkerFile_Create("fold.trg");
    int long_active = -1, click_waited = -1, after_cancel = -1;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        EXPECT_TRUE(Dialog_GetCheck(dialog, FOLD));
        TestHook_Select(dialog, FILES, IndexOf(dialog, "long.wav"));
        Platform_ProcessEvents(1200);
        long_active = OpSound_CountActive();
        // A new selection silences the old sound at once.
        TestHook_Select(dialog, FILES, IndexOf(dialog, "click.wav"));
        click_waited = WaitForSilence(5000);
        TestHook_Select(dialog, FILES, IndexOf(dialog, "long.wav"));
        TestHook_Click(dialog, IDCANCEL);
    });
    BrowserDialog_Run(nullptr, &request);
    after_cancel = OpSound_CountActive();
    EXPECT_EQ(long_active, 1);
    EXPECT_GE(click_waited, 450);
    EXPECT_LT(click_waited, 5000);
    EXPECT_EQ(after_cancel, 0);
}

TEST_F(BrowserPreviewTest, OkSilencesThePreview)
{
    int active = -1;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        TestHook_Select(dialog, FILES, IndexOf(dialog, "lead.dvvoice"));
        active = OpSound_CountActive();
        TestHook_Click(dialog, IDOK);
    });
    ASSERT_EQ(BrowserDialog_Run(nullptr, &request), 1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(OpSound_CountActive(), 0);
    EXPECT_EQ(std::string(request.path), folder.File("lead.dvvoice"));
}
