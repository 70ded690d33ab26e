// The voice editor's start, window and commands: the default voices and the drawn layout,
// Japanese mode, copying between the voices, the basic key, Initialize, and a second start that
// hands its file over.
#include <filesystem>

#include "apps/voice/voice_focus.h"
#include "engine/audio/audio_out.h"
#include "framework/paths.h"
#include "framework/sound_config.h"
#include "platform/clock.h"
#include "platform/menu.h"
#include "tests/apps/second_start.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {
// Pixels compare as 0x00RRGGBB, so green 240 is the 0xF0 in the middle byte and blue 128 the 0x80
// in the lowest.
constexpr uint32_t WAVE_PIXEL = 0x0000F080;  // RGB(0, 240, 128), the wave's fill

std::string ItemText(Menu* menu, int position)
{
    char text[128];
    return Menu_GetItemText(menu, position, text, sizeof(text)) < 0 ? "<none>" : text;
}
}  // namespace

TEST_F(VoiceTest, StartsWithTheDefaultVoicesAndDrawsTheLayout)
{
    Start();
    EXPECT_EQ(Title(), "dorvak Voice [-]");
    const UnitRecord* unit = VoiceEdit_GetUnit();
    EXPECT_EQ(unit->material.basic_key, 0x4500);
    EXPECT_FLOAT_EQ(unit->correct, 1.0f);
    const Voice* a = VoiceEdit_GetVoice(0);
    const Voice* b = VoiceEdit_GetVoice(1);
    // The fields are gathered in one vector so that a failure prints them all together. The
    // expected points are the triangle's two corners, {50, 64} and {150, -64}; the key 0x2D00 is
    // 45 * 256.
    EXPECT_EQ((std::vector<int>{a->wave_type, a->wave_point_count, a->wave_points[1].x, a->wave_points[1].y,
                                a->wave_points[2].x, a->wave_points[2].y, a->volume, a->basic_key}),
              (std::vector<int>{WAVE_COORD, 3, 50, 64, 150, -64, 64, 0x2D00}));
    // Volume 0 is what makes voice B silent at the start, and the save tests rely on it to get a
    // file with one voice.
    EXPECT_EQ((std::vector<int>{b->wave_point_count, b->volume, b->env_points[0].y, b->env_points[8].x}),
              (std::vector<int>{1, 0, 128, 1}));
    EXPECT_EQ(VoiceEdit_GetCurrent(), 0);
    EXPECT_GT(unit->material.tones[0].smp_body, 0);  // the tones are prepared

    Mouse(MSG_MOUSEMOVE, 300, 280);
    // The monitor frame, the triangle's lowest column filled, the Fps label at the right edge,
    // and the basic key's marker on row 108 − 69 = 39 of the keyboard (offset 144).
    EXPECT_EQ(Pixel(8, 100), Pixel(8, 100, SLOT_MONITOR));
    // The canvas starts at (16, 24), and column 50 is where the corner {50, 64} stands. Row 127
    // there lies inside the fill, while row 2 still shows the bare canvas.
    EXPECT_EQ(Pixel(16 + 50, 24 + 127), WAVE_PIXEL);
    EXPECT_EQ(Pixel(16 + 50, 24 + 2), Pixel(1, 1, SLOT_WAVE_CANVAS));
    const Rect fps = Piece_Rect(TENKEY_FPS);
    int drawn = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 24; x++) {
            uint32_t p = Pixel(fps.left + x, fps.top + y, SLOT_TENKEY);
            // A zero pixel in the sheet is transparent and says nothing about the window, so it is
            // skipped. The count of the others keeps the loop from passing when it has compared
            // nothing.
            if (p == 0) continue;
            drawn++;
            EXPECT_EQ(Pixel(VOICE_WIDTH - 44 + x, 2 + y), p);
        }
    }
    EXPECT_GT(drawn, 0);
    const Rect marker = Piece_Rect(VKEYS_BASIC_KEY);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            uint32_t p = Pixel(marker.left + x, marker.top + y, SLOT_KEYBOARD);
            if (p != 0) {
                // The marker's top is content row minus scroll offset: 8 * 39 - 144 = 168.
                EXPECT_EQ(Pixel(568 + x, 8 * 39 - 144 + y), p) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(VoiceTest, JapaneseModeTranslatesTitleAndMenu)
{
    // The file is empty, so its presence alone selects Japanese. It has to be there before Start,
    // which sets up the title and the menu.
    module.Write("japanese.ico", "");
    Start();
    EXPECT_EQ(Title(), "ドルヴァクボイス [-]");
    Menu* menu = Voice_GetMenu();
    EXPECT_EQ(ItemText(menu, 0), "ファイル");
    EXPECT_EQ(ItemText(Menu_GetSubmenu(menu, 0), 1), "読み込み(*.dvvoice)");
    EXPECT_EQ(ItemText(Menu_GetSubmenu(menu, 1), 0), "１つ戻す\tCtrl+Z");
    EXPECT_EQ(ItemText(Menu_GetSubmenu(menu, 1), 3), "コピー( A -> B )");
    // Declining still records the question in `shown`, so the text can be checked without copying
    // anything.
    box_answer = IDCANCEL;
    Command(CMD_COPY_A_TO_B);
    EXPECT_EQ(shown, (std::vector<Shown>{{"A を B にコピーします", "ドルヴァクボイス"}}));
    shown.clear();
    files.Write("bad.dvvoice", "not a voice");
    // The message and its caption are translated, but the reader's reason after the line break
    // stays in English.
    TestHook_Drop(window, {files.File("bad.dvvoice")});
    EXPECT_EQ(shown, (std::vector<Shown>{{"音源の読み込みに失敗しました\nthe file ends early", "エラー"}}));
}

TEST_F(VoiceTest, CopyAToBAfterConfirmationAndVoiceSwitchShowsB)
{
    Start();
    Voice* a = VoiceEdit_GetVoice(0);
    // These values differ from the defaults, so a copy that missed one of the fields would show up
    // in the comparison.
    a->pan = 20;
    a->tuning = 1.01f;
    a->env_points[3] = {40, 70};
    box_answer = IDCANCEL;
    Command(CMD_COPY_A_TO_B);
    EXPECT_EQ(shown, (std::vector<Shown>{{"Copy A to B", "dorvak Voice"}}));
    EXPECT_FALSE(StateOf(VoiceEdit_GetVoice(1)) == StateOf(a));
    box_answer = IDOK;
    Command(CMD_COPY_A_TO_B);
    EXPECT_TRUE(StateOf(VoiceEdit_GetVoice(1)) == StateOf(a));
    // A snapshot by value: `a` points at the live voice, so comparing it with itself later would
    // prove nothing.
    const VoiceState copied = StateOf(a);
    Voice_Copy(0, 0);
    EXPECT_TRUE(StateOf(a) == copied);

    // The switch shows B: its letter over the frame, and the voice the panels use.
    Mouse(MSG_LBUTTONDOWN, 244, 12);
    EXPECT_EQ(VoiceEdit_GetCurrent(), 0);
    // The switch acts on release. After the press alone the current voice is still 0.
    Mouse(MSG_LBUTTONUP, 244, 12);
    EXPECT_EQ(VoiceEdit_GetCurrent(), 1);
    const Rect letter = Piece_Rect(VOICESW_B, LOOK_NORMAL);
    int checked = 0;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            uint32_t p = Pixel(letter.left + x, letter.top + y, SLOT_VOICESW);
            if (p == 0) continue;
            checked++;
            EXPECT_EQ(Pixel(240 + x, 8 + y), p);
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(VoiceTest, BasicKeyDialogStepsByOctavesWithinRangeAndClampsOnOk)
{
    Start();
    std::vector<std::string> seen;
    auto box = [](Window* dialog) {
        char text[32];
        Dialog_GetItemText(dialog, UNIT_KEY_EDIT, text, sizeof(text));
        return std::string(text);
    };
    // The handler plays the user while the command has its dialog open. The box starts at 69, the
    // high byte of 0x4500. Up from 100 would give 112, so it stays at 100; down gives 100 - 12 =
    // 88. The typed 5 is only corrected on OK, to the lowest note, 21.
    dialog_handler = [&](Window* dialog, const char* name) {
        ASSERT_STREQ(name, "DLG_UNIT");
        seen.push_back(box(dialog));
        TestHook_Type(dialog, UNIT_KEY_EDIT, "100");
        TestHook_Click(dialog, UNIT_KEY_UP);  // 112 would pass 108
        seen.push_back(box(dialog));
        TestHook_Click(dialog, UNIT_KEY_DOWN);
        seen.push_back(box(dialog));
        TestHook_Type(dialog, UNIT_KEY_EDIT, "5");
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_UNIT);
    EXPECT_EQ(seen, (std::vector<std::string>{"69", "100", "88"}));
    // The key is stored with the note number in the high byte, so note 21 becomes 21 * 256 =
    // 0x1500.
    EXPECT_EQ(VoiceEdit_GetUnit()->material.basic_key, 21 * 256);
    // Key index 0 is note 21, the same as the basic key just set, so the ratio between them is 1.
    EXPECT_FLOAT_EQ(Note_Ratio(0), 1.0f);  // key index 0 now plays at the voices' own pitch

    dialog_handler = [&](Window* dialog, const char*) {
        // 200 lies above the highest note, so OK stores 108, the upper end of the same range.
        TestHook_Type(dialog, UNIT_KEY_EDIT, "200");
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_UNIT);
    EXPECT_EQ(VoiceEdit_GetUnit()->material.basic_key, 108 * 256);
    dialog_handler = [&](Window* dialog, const char*) {
        // 60 is a valid note and would be stored on OK. Only Cancel can be the reason that the key
        // stays at 108.
        TestHook_Type(dialog, UNIT_KEY_EDIT, "60");
        TestHook_Click(dialog, IDCANCEL);
    };
    Command(CMD_UNIT);
    EXPECT_EQ(VoiceEdit_GetUnit()->material.basic_key, 108 * 256);
}

TEST_F(VoiceTest, SettingTheBasicKeyScrollsTheKeyboardToItsMarkAndTheDialogSaysWhatItChanges)
{
    Start();
    // Each case starts from the scroll offset the one before it left, so the order matters. The
    // marks lie at content rows 64, 696, 0 and 408, which makes the keyboard scroll up from 144,
    // then down, up and down again.
    struct Case {
        const char* typed;
        int note;
    };
    // The keyboard panel is 240 pixels high at the least height; its content 704.
    for (const Case& c : {Case{"100", 100}, Case{"21", 21}, Case{"108", 108}, Case{"57", 57}}) {
        std::string meaning;
        dialog_handler = [&](Window* dialog, const char*) {
            char text[512] = "";
            Dialog_GetItemText(dialog, UNIT_KEY_MEANING, text, sizeof(text));
            meaning = text;
            TestHook_Type(dialog, UNIT_KEY_EDIT, c.typed);
            TestHook_Click(dialog, IDOK);
        };
        Command(CMD_UNIT);
        EXPECT_NE(meaning.find("composer's unit"), std::string::npos) << meaning;
        // Note 21 is the tightest case: its row starts at 8 * 87 = 696, and the largest offset is
        // 704 - 240 = 464. The mark then stands at 232 and ends exactly at 240, the panel's lower
        // edge.
        const int mark = 8 * (108 - c.note) - Keyboard_GetScrollOffset();
        EXPECT_GE(mark, 0) << c.typed;
        EXPECT_LE(mark + 8, 240) << c.typed;
        // The marker is drawn there.
        const Rect marker = Piece_Rect(VKEYS_BASIC_KEY);
        int drawn = 0;
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                const uint32_t p = Pixel(marker.left + x, marker.top + y, SLOT_KEYBOARD);
                if (p == 0) continue;
                drawn++;
                EXPECT_EQ(Pixel(568 + x, mark + y), p) << c.typed;
            }
        }
        EXPECT_GT(drawn, 0);
    }
}

TEST_F(VoiceTest, InitializeAfterConfirmationRestoresTheDefaults)
{
    Start();
    // Taken before the bell is loaded, as the reference for what Initialize has to bring back.
    const std::vector<int32_t> defaults = EditorState();
    TestHook_Drop(window, {Demo("bell.dvvoice")});
    ASSERT_EQ(Title(), "dorvak Voice [bell.dvvoice]");
    ASSERT_NE(EditorState(), defaults);
    // Voice B is made current so that the return to voice 0 can be seen afterwards.
    VoiceEdit_SetCurrent(1);
    std::string asked;
    dialog_handler = [&](Window* dialog, const char* name) {
        asked = name;
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_INITIALIZE);
    EXPECT_EQ(asked, "DLG_YESNO");
    EXPECT_EQ(Title(), "dorvak Voice [-]");
    EXPECT_STREQ(VoiceFile_GetPath(), "");
    EXPECT_EQ(VoiceEdit_GetCurrent(), 0);
    // Voice B keeps the volume the bell gave it.
    std::vector<int32_t> now = EditorState();
    // `now` was read before this line and still holds the bell's volume for B. With the volume set
    // to 0 the state equals the defaults, so the volume was the one thing Initialize had left
    // different.
    VoiceEdit_GetVoice(1)->volume = 0;
    EXPECT_EQ(EditorState(), defaults);
    EXPECT_NE(now, defaults);
}

TEST_F(VoiceTest, ASecondStartHandsItsFileToTheRunningEditor)
{
    Start();
    // The name has a space in it, which is why the path is passed in quotes below: it must arrive
    // as one argument.
    const std::string path = files.File("handed over.dvvoice");
    std::filesystem::copy_file(Demo("organ.dvvoice"), path);
    ASSERT_EQ(SecondStart_Run(module.path(), "\"" + path + "\""), 0);
    // The later start is answered once the path is read; the file opens right after.
    uint32_t start = Clock_GetTicks();
    while (Title() != "dorvak Voice [handed over.dvvoice]" && Clock_GetTicks() - start < 2000) Pump(10);
    // The wait above gives up after two seconds, so a file that never opens fails here and does
    // not hang the test.
    EXPECT_EQ(Title(), "dorvak Voice [handed over.dvvoice]");
    EXPECT_STREQ(VoiceFile_GetPath(), path.c_str());
}

// A path one character beyond the limit whose first PATH_SIZE - 1 characters name a voice that
// exists: cut to fit, it would open that other file.
TEST_F(VoiceTest, APathTooLongToOpenWholeIsRefusedNeverCut)
{
    // Each round adds 41 characters and the loop stops at PATH_SIZE - 80 or more. That leaves room
    // for the file name while every added folder name stays short enough for the file system.
    std::string folder = files.path();
    while (folder.size() < PATH_SIZE - 80) folder += "/" + std::string(40, 'd');
    std::filesystem::create_directories(folder);
    // The name fills what is left: PATH_SIZE - 1 in all, less the folder, the slash and the 8
    // characters of ".dvvoice". This is the longest path that still fits a PATH_SIZE buffer with
    // its terminating zero.
    const std::string near = folder + "/" + std::string(PATH_SIZE - 1 - folder.size() - 1 - 8, 'v') + ".dvvoice";
    ASSERT_EQ(near.size(), static_cast<size_t>(PATH_SIZE - 1));
    std::filesystem::copy_file(Demo("organ.dvvoice"), near);
    const std::string too_long = near + "x";
    for (const char* how : {"command line", "drop", "second start"}) {
        SCOPED_TRACE(how);
        shown.clear();
        if (std::string(how) == "command line") {
            Start("\"" + too_long + "\"");
        } else {
            Start();
        }
        if (std::string(how) == "drop") TestHook_Drop(window, {too_long});
        if (std::string(how) == "second start") {
            ASSERT_EQ(SecondStart_Run(module.path(), "\"" + too_long + "\""), 0);
            // The running editor shows the message some time after the second start has returned,
            // so it is waited for. The unsigned difference stays right when the tick counter
            // wraps.
            const uint32_t start = Clock_GetTicks();
            while (shown.empty() && Clock_GetTicks() - start < 2000) Pump(10);
        }
        // Exactly one message: the refusal must not be followed by another about a file that could
        // not be opened.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, PATH_TOO_LONG_MESSAGE);
        EXPECT_EQ(Title(), "dorvak Voice [-]");
        EXPECT_STREQ(VoiceFile_GetPath(), "");
        // Each way in gets a freshly started editor, so nothing from the round before can satisfy
        // the checks.
        Voice_Shutdown();
    }
}

TEST_F(VoiceTest, ConfigRestartsTheOutputAndRebuildsTheTonesAtTheNewFormat)
{
    Start();
    // Z is held while the output is replaced, so the test also covers a note that is sounding when
    // its device goes away.
    Key('Z', true);
    ASSERT_TRUE(Keys().keys[0].playing);
    dialog_handler = [&](Window* dialog, const char* name) {
        ASSERT_STREQ(name, "DLG_CONFIG");
        TestHook_Select(dialog, 1116, 1);  // 22050 Hz
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_CONFIG);
    EXPECT_TRUE(shown.empty());
    int32_t rate = 0;
    // The rate is asked of the output itself; the file written for the next start is checked
    // separately below.
    ASSERT_TRUE(AudioOut_GetFormat(nullptr, &rate, nullptr, nullptr));
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(VoiceEdit_GetUnit()->material.tones[0].smp_body, 200);
    EXPECT_FALSE(Keys().keys[0].playing);  // the held key was let go
    EXPECT_FALSE(Keyboard_IsMarked(48));
    SoundConfig written;
    ASSERT_TRUE(SoundConfig_Read(&written, (home.path() + "/dvv_temp/config.bin").c_str()));
    EXPECT_EQ(written.operation_rate, 22050);
    // The note has already ended, but the key still counts as held on the test's side. This
    // release closes that press, so the next line is a new one.
    Key('Z', false);
    Key('Z', true);  // the keys play again on the new output
    EXPECT_GT(Keys().keys[0].serial, 0);
    Key('Z', false);
}

TEST_F(VoiceTest, AFileDroppedUnderADialogOpensWhenItCloses)
{
    Start();
    dialog_handler = [&](Window* dialog, const char*) {
        // The drop happens inside the handler, while the dialog is still open. The file has to be
        // kept until the dialog closes.
        TestHook_Drop(window, {Demo("pad.dvvoice")});
        EXPECT_EQ(Title(), "dorvak Voice [-]");  // not while the dialog is open
        TestHook_Click(dialog, IDCANCEL);
    };
    Command(CMD_UNIT);
    uint32_t start = Clock_GetTicks();
    while (Title() == "dorvak Voice [-]" && Clock_GetTicks() - start < 2000) Pump(10);
    EXPECT_EQ(Title(), "dorvak Voice [pad.dvvoice]");
    // The key comes from the file, so this shows that its contents were loaded and not just its
    // name put in the title.
    EXPECT_EQ(VoiceEdit_GetUnit()->material.basic_key, 57 * 256);
}

TEST_F(VoiceTest, AboutAndQuitAndTheWindowComesBackAsTallAsItWas)
{
    Start();
    std::string about;
    dialog_handler = [&](Window* dialog, const char* name) {
        char text[128];
        Dialog_GetItemText(dialog, 1003, text, sizeof(text));
        about = std::string(name) + ": " + text;
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_ABOUT);
    // With position 0, rfind can match only at the very start, which makes this a prefix check
    // that leaves the version number open.
    EXPECT_EQ(about.rfind("DLG_ABOUT: version.", 0), 0u) << about;
    Rect outer = Window_GetRect(window);
    Window_SetRect(window, {outer.left, outer.top, outer.right, outer.bottom + 100}, true);
    Pump(50);
    const int height = Window_GetClientRect(window).bottom;
    // Guards the rest of the test: had the window not grown, the same height after the restart
    // would prove nothing.
    ASSERT_GT(height, VOICE_HEIGHT);
    Command(CMD_QUIT);
    Pump();
    EXPECT_EQ(Voice_GetWindow(), nullptr);
    EXPECT_TRUE(home.Exists("dvv_temp/main.rect"));
    // The height has to travel through the file written on quitting, so the editor is shut down
    // fully before it starts again. The width is checked against the constant because only the
    // height is the user's to change.
    Voice_Shutdown();
    Start();
    EXPECT_EQ(Window_GetClientRect(window).bottom, height);
    EXPECT_EQ(Window_GetClientRect(window).right, VOICE_WIDTH);
}
