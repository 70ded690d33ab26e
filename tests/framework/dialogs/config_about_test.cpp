// The About box and both versions of the sound configuration dialog, driven through the dialog
// hook: what they show, what "Ok" stores, the buffer limits and "Default".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/app_info.h"
#include "framework/dialogs_about.h"
#include "framework/dialogs_config.h"
#include "framework/language.h"
#include "framework/text_tables.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"

namespace {
// Control numbers of the player's (and voice editor's) dialog, then the composer's.
enum { P_CHANNEL = 1114, P_BITS = 1115, P_RATE = 1116, P_DEVICE = 1120, P_BUFFER = 1118, P_DEFAULT = 1122 };
// The two sets overlap: 1114 is the channel list in one dialog and the buffer field in the other,
// and 1116 is the rate list or the device list. A constant with the wrong prefix therefore reaches
// a different control instead of none.
enum {
    A_CHANNEL = 1110, A_BITS = 1111, A_RATE = 1112, A_DEVICE = 1116, A_BUFFER = 1114, A_DEFAULT = 1129,
    A_BUILD_CHANNEL = 1103, A_BUILD_BITS = 1104, A_BUILD_RATE = 1105,
};

struct Message {
    std::string text, caption;
};

// Collects message boxes in place of showing them, so that a test can check their text and does
// not wait for a user. The handler keeps a pointer to the fixture and has to be removed before the
// fixture goes.
class ConfigDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestHook_SetMessageBoxHandler([this](const char* text, const char* caption, MessageBoxType) {
            messages.push_back({text, caption});
            return IDOK;
        });
    }
    void TearDown() override
    {
        TestHook_Clear();
        // Language and tables are global, so without this the Japanese test would change the
        // labels seen by the tests after it.
        Language_Set(0);
        Language_SetTables(nullptr);
    }
    std::vector<Message> messages;
};

std::string Text(Window* dialog, int id)
{
    char text[256];
    Dialog_GetItemText(dialog, id, text, sizeof(text));
    return text;
}

// The arguments set the operation group, the buffer and the device. The build group is fixed at
// values that differ from the dialog's defaults, so a test can tell an untouched build field from
// a reset one.
SoundConfig Record(int32_t rate, int32_t bits, int32_t channels, float buffer, int32_t device)
{
    SoundConfig c{};
    c.operation_rate = rate;
    c.operation_bits = bits;
    c.operation_channels = channels;
    c.buffer_seconds = buffer;
    c.device = device;
    c.build_rate = 22050;
    c.build_bits = 8;
    c.build_channels = 1;
    return c;
}
}  // namespace

TEST_F(ConfigDialogTest, ShowsTheRecordAndStoresWhatOkFinds)
{
    SoundConfig config = Record(22050, 8, 1, 0.25f, 0);
    std::vector<int> shown;
    std::string buffer_text;
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        EXPECT_STREQ(name, "DLG_CONFIG");
        // Items stand in rising order: rates 11025, 22050, 44100, bits 8, 16 and channels 1, 2.
        // The record's 22050 is thus item 1, and its 8 bits, one channel and device 0 are each
        // item 0.
        for (int id : {P_DEVICE, P_CHANNEL, P_BITS, P_RATE}) shown.push_back(Dialog_ListGetSelection(dialog, id));
        buffer_text = Text(dialog, P_BUFFER);
        EXPECT_EQ(Dialog_ListGetCount(dialog, P_RATE), 3);
        TestHook_Select(dialog, P_CHANNEL, 1);
        TestHook_Select(dialog, P_RATE, 2);
        TestHook_Type(dialog, P_BUFFER, "0.5");
        TestHook_Click(dialog, IDOK);
    });
    ASSERT_EQ(ConfigDialog_Run(nullptr, &config, DIALOG_PLAYER), 1);
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(buffer_text, "0.25");
    EXPECT_EQ(config.device, 0);
    EXPECT_EQ(config.operation_channels, 2);
    EXPECT_EQ(config.operation_bits, 8);
    EXPECT_EQ(config.operation_rate, 44100);
    EXPECT_FLOAT_EQ(config.buffer_seconds, 0.5f);
    // No build group here: the build fields take the values nobody uses.
    EXPECT_EQ(config.build_channels, 1);
    EXPECT_EQ(config.build_bits, 8);
    // The record came in with 22050, so this field shows that "Ok" really overwrites the build
    // group; channels and bits already had the values expected here.
    EXPECT_EQ(config.build_rate, 11025);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigDialogTest, RecordValuesOutsideTheListsShowAsTheirFallbackItems)
{
    // None of these values has an item. The lists fall back to device item 1, channel item 0
    // (mono), bits item 1 (16) and rate item 0 (11025).
    SoundConfig config = Record(48000, 24, 6, 0.1f, 7);
    std::vector<int> shown;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        for (int id : {P_DEVICE, P_CHANNEL, P_BITS, P_RATE}) shown.push_back(Dialog_ListGetSelection(dialog, id));
        TestHook_Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ConfigDialog_Run(nullptr, &config, DIALOG_VOICE), 0);
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0}));
    // The fallback is display only until "Ok": after "Cancel" the record still holds 48000.
    EXPECT_EQ(config.operation_rate, 48000);
}

TEST_F(ConfigDialogTest, BufferOutsideItsLimitsKeepsTheDialogOpen)
{
    struct Case {
        const char* typed;
        bool accepted;
        float stored;
    };
    // Both limits are inclusive, and 0.005 is refused, not rounded up to 0.01. Text that is no
    // number, empty text included, is not an error but stores 0.1. `stored` is unused for refused
    // entries.
    const Case cases[] = {
        {"0.005", false, 0}, {"1.5", false, 0}, {"-1", false, 0}, {"0.01", true, 0.01f},
        {"1.00", true, 1.0f}, {"abc", true, 0.1f}, {"", true, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // All cases share the fixture's list, so messages of the previous case would spoil the
        // count.
        messages.clear();
        SoundConfig config = Record(44100, 16, 2, 0.2f, 1);
        bool open_after_ok = false;
        TestHook_SetDialogHandler([&](Window* dialog, const char*) {
            TestHook_Type(dialog, P_BUFFER, c.typed);
            TestHook_Click(dialog, IDOK);
            // Taken before the click on "Cancel", since both cases end with a closed dialog. It
            // holds only if the refusal showed its one message and left the controls in place.
            open_after_ok = Dialog_HasItem(dialog, P_BUFFER) && messages.size() == 1;
            // Closes the dialog after a refused entry. After an accepted one it is already closed,
            // and the result of 1 checked below shows that this click does not undo the "Ok".
            TestHook_Click(dialog, IDCANCEL);
        });
        int result = ConfigDialog_Run(nullptr, &config, DIALOG_PLAYER);
        EXPECT_EQ(result, c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_TRUE(messages.empty());
            EXPECT_FLOAT_EQ(config.buffer_seconds, c.stored);
        } else {
            EXPECT_TRUE(open_after_ok);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, "Sound Buffer :\r\nmin 0.01sec / max 1.00sec");
            EXPECT_EQ(messages[0].caption, "error");
            // A refused entry leaves the record's own 0.2 in place.
            EXPECT_FLOAT_EQ(config.buffer_seconds, 0.2f);
        }
    }
}

TEST_F(ConfigDialogTest, DefaultShowsTheDefaultsAndCancelKeepsTheRecord)
{
    SoundConfig config = Record(11025, 8, 1, 0.5f, 0);
    const SoundConfig before = config;
    std::vector<int> shown;
    std::string buffer_text;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        // "Default" changes the controls only. The selections below stand for device 1, two
        // channels, 16 bits and 44100 in both groups, none of which the record held.
        TestHook_Click(dialog, A_DEFAULT);
        for (int id : {A_DEVICE, A_CHANNEL, A_BITS, A_RATE, A_BUILD_CHANNEL, A_BUILD_BITS, A_BUILD_RATE}) {
            shown.push_back(Dialog_ListGetSelection(dialog, id));
        }
        buffer_text = Text(dialog, A_BUFFER);
        TestHook_Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ConfigDialog_Run(nullptr, &config, DIALOG_ARRANGE), 0);
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 2, 1, 1, 2}));
    EXPECT_EQ(buffer_text, "0.02");
    // Compares the whole record at once, so any field changed despite "Cancel" is noticed.
    EXPECT_EQ(memcmp(&config, &before, sizeof(config)), 0);
}

// The device list names the back ends as they are here, and the delay follows the buffer text
// as it is typed, in both versions of the dialog.
TEST_F(ConfigDialogTest, NamesTheBackEndsAndShowsTheDelayOfTheTypedBuffer)
{
    // The delay text has the same number in both versions of the dialog, unlike the device list
    // and the buffer field.
    constexpr int DELAY = 1130;
    for (int program : {DIALOG_ARRANGE, DIALOG_VOICE}) {
        // The A_ and P_ constants belong to two different unnamed enums; the casts give both
        // branches the common type int.
        const int device = program == DIALOG_ARRANGE ? static_cast<int>(A_DEVICE) : static_cast<int>(P_DEVICE);
        const int buffer = program == DIALOG_ARRANGE ? static_cast<int>(A_BUFFER) : static_cast<int>(P_BUFFER);
        SoundConfig config = Record(44100, 16, 2, 0.25f, 1);
        std::vector<std::string> names, delays;
        TestHook_SetDialogHandler([&](Window* dialog, const char*) {
            char text[64];
            for (int item = 0; item < Dialog_ListGetCount(dialog, device); item++) {
                Dialog_ListGetText(dialog, device, item, text, sizeof(text));
                names.push_back(text);
            }
            // The first entry is read before anything is typed and comes from the record: 0.25 s
            // gives "delay 250 ms".
            delays.push_back(Text(dialog, DELAY));
            // 0.01 gives 10 ms and 1 gives 1000 ms. Below the minimum, and for text that is no
            // number, the delay is blank, although "Ok" would accept "abc" as 0.1.
            for (const char* typed : {"0.01", "1", "0.005", "abc"}) {
                TestHook_Type(dialog, buffer, typed);
                delays.push_back(Text(dialog, DELAY));
            }
            TestHook_Click(dialog, IDCANCEL);
        });
        ConfigDialog_Run(nullptr, &config, program);
        EXPECT_EQ(names, (std::vector<std::string>{"SDL buffer queue", "SDL ring buffer"}));
        EXPECT_EQ(delays, (std::vector<std::string>{"delay 250 ms", "delay 10 ms", "delay 1000 ms", "", ""}));
    }
}

TEST_F(ConfigDialogTest, ComposerTakesTheBuildGroup)
{
    SoundConfig config = Record(44100, 16, 2, 0.1f, 1);
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        // Record put 22050 and 8 bits into the build group, which are items 1 and 0.
        EXPECT_EQ(Dialog_ListGetSelection(dialog, A_BUILD_RATE), 1);
        EXPECT_EQ(Dialog_ListGetSelection(dialog, A_BUILD_BITS), 0);
        TestHook_Select(dialog, A_BUILD_CHANNEL, 1);
        TestHook_Select(dialog, A_BUILD_BITS, 1);
        TestHook_Select(dialog, A_BUILD_RATE, 0);
        TestHook_Select(dialog, A_DEVICE, 0);
        TestHook_Click(dialog, IDOK);
    });
    ASSERT_EQ(ConfigDialog_Run(nullptr, &config, DIALOG_ARRANGE), 1);
    EXPECT_EQ(config.build_channels, 2);
    EXPECT_EQ(config.build_bits, 16);
    EXPECT_EQ(config.build_rate, 11025);
    EXPECT_EQ(config.device, 0);
    // The build rate was set to 11025, so an unchanged 44100 shows that the two rate lists are not
    // mixed up.
    EXPECT_EQ(config.operation_rate, 44100);
}

TEST_F(ConfigDialogTest, JapaneseModeTranslatesLabelsAndChannelNames)
{
    // Tables and language are both set before the dialog opens, because the handler reads the
    // labels of a dialog that is already built.
    Language_SetTables(&PLAYER_TEXTS);
    Language_Set(1);
    SoundConfig config = Record(44100, 16, 2, 0.1f, 1);
    std::string group, mono, bits;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        // In the player's dialog 1110 is the label of a group; the composer uses the same number
        // for its channel list.
        group = Text(dialog, 1110);
        char text[64];
        Dialog_ListGetText(dialog, P_CHANNEL, 0, text, sizeof(text));
        mono = text;
        Dialog_ListGetText(dialog, P_BITS, 1, text, sizeof(text));
        bits = text;
        TestHook_Click(dialog, IDCANCEL);
    });
    ConfigDialog_Run(nullptr, &config, DIALOG_PLAYER);
    EXPECT_EQ(group, "編集音質");
    EXPECT_EQ(mono, "モノラル");
    // The bit depth reads the same in Japanese mode; only words are translated.
    EXPECT_EQ(bits, "16bit");
}

TEST(AboutDialogTest, ShowsProductVersionAndBuildDate)
{
    int a, b, c, d, year, month, day;
    // The expected text is built from the same functions that supply the version and date, so the
    // loop checks layout and placement. The version number itself is pinned after the loop.
    App_GetFileVersion(&a, &b, &c, &d);
    App_GetBuildDate(&year, &month, &day);
    char expected[96];
    snprintf(expected, sizeof(expected), "version.%d.%d.%d.%d - %04d/%02d/%02d", a, b, c, d, year, month, day);
    struct Case {
        int program, version_control;
        const char* product;
    };
    for (const Case& k : {Case{DIALOG_ARRANGE, 1033, "dorvak Arrange"}, Case{DIALOG_VOICE, 1003, "dorvak Voice"},
                          Case{DIALOG_PLAYER, 1003, "dorvak Player"}}) {
        std::vector<std::string> texts;
        TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
            EXPECT_STREQ(name, "DLG_ABOUT");
            for (int id : {k.version_control, 1000}) texts.push_back(Text(dialog, id));
            bool product = false, maker = false;
            // Product and maker are looked for across the whole number range, so the test does not
            // depend on which controls hold them. The text must match exactly.
            for (int id = 1000; id < 1300; id++) {
                if (Text(dialog, id) == k.product) product = true;
                if (Text(dialog, id) == "Ombrel") maker = true;
            }
            EXPECT_TRUE(product && maker);
            TestHook_Click(dialog, IDOK);
        });
        AboutDialog_Run(nullptr, k.program);
        EXPECT_EQ(texts, (std::vector<std::string>{expected, "beta test"}));
    }
    // Only the part before the date is fixed, as the date changes with the build.
    EXPECT_EQ(std::string(expected).rfind("version.0.5.1.0 - ", 0), 0u);
    // This test has no fixture to clean up, and its handler refers to locals of the loop, so it
    // removes the hook itself.
    TestHook_Clear();
}
