// The player through its window procedure and the test hooks: start-up, the controls, the
// progress marker, the menu commands, hand-over from a second start, drops and shut-down.
#include <algorithm>

#include "engine/base/resource.h"
#include "framework/paths.h"
#include "framework/sound_config.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/image.h"
#include "platform/menu.h"
#include "tests/apps/player/player_fixture.h"
#include "tests/apps/second_start.h"

namespace {
// Compared with the full 32-bit pixel, so the top byte has to be zero as well.
constexpr uint32_t MARKER_PIXEL = 0x0000F080;  // RGB(0, 240, 128)

std::string ItemText(Menu* menu, int position)
{
    char text[128];
    return Menu_GetItemText(menu, position, text, sizeof(text)) < 0 ? "<none>" : text;
}
}  // namespace

TEST_F(PlayerTest, StartsOnAQuotedPathAndPlaysIt)
{
    // The space in the name shows that the quotes hold the path together and are taken off before
    // the load.
    Fake().tunes["/music/first song.dvtune"] = {"First", "", 4, 480, 8};
    Start("\"/music/first song.dvtune\"");
    // The order matters: Ready comes before anything else, Stop clears the way for the load, and
    // the loop flag is set before Play. The Ready values are the defaults, as the home folder is
    // fresh.
    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"Ready(2,44100,16,0.10,1)", "Stop",
                                                      "Load(/music/first song.dvtune)", "SetLoop(1)", "Play(0,0)"}));
    EXPECT_EQ(Title(), "dorvak Player [first song.dvtune]");
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    // The length is beats × clocks × measures: 4 × 480 × 8 = 15360.
    EXPECT_EQ(State().song_clocks, 15360);
    EXPECT_TRUE(Window_IsVisible(window));
    // The desktop shows the player's own icon.
    ResourceBlock block;
    std::vector<uint32_t> drawn, icon;
    int width = 0, height = 0;
    ASSERT_TRUE(Resource_Find("0", "ICON", &block));
    ASSERT_TRUE(Image_Decode(block.data, block.size, &drawn, &width, &height));
    ASSERT_TRUE(TestHook_GrabIcon(window, width, &icon));
    // The decoded image has no alpha where it is drawn, but the window's icon does: pixels that
    // are 0 stay transparent, and the others are made opaque before the comparison.
    for (uint32_t& p : drawn) p = p == 0 ? 0 : p | 0xFF000000u;
    EXPECT_EQ(icon, drawn);
    // The play button shows "playing": the sheet's third image.
    EXPECT_EQ(Pixel(PLAY_X + 4, PLAY_Y + 8), Pixel(2 * 32 + 4, 72 + 8, SLOT_PLAYER));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayerTest, ReadsItsSettingsAndEndsWhenTheLibraryIsNotReady)
{
    char folder[PATH_SIZE];
    // With DORVAK_HOME set by the fixture, this gives the folder the player itself will use, so
    // the settings must be written here before the start.
    ASSERT_TRUE(Folder_MakeTemp(folder, "dvp_temp"));
    SoundConfig config;
    SoundConfig_SetDefault(&config);
    config.operation_rate = 22050;
    config.operation_channels = 1;
    config.buffer_seconds = 0.25f;
    config.device = 0;
    ASSERT_TRUE(SoundConfig_Write(&config, (std::string(folder) + "/config.bin").c_str()));
    Fake().ready_result = 0;
    std::string message;
    // The message dialog opens inside Player_Start, so its handler has to be in place beforehand;
    // it notes the text and presses OK.
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        char text[128];
        Dialog_GetItemText(dialog, 1000, text, sizeof(text));
        message = std::string(name) + ": " + text;
        TestHook_Click(dialog, IDOK);
    });
    EXPECT_EQ(Player_Start(module.path().c_str(), "/music/good.dvtune"), PLAYER_FAILED);
    EXPECT_EQ(message, "DLG_MESSAGE: ready dorvak");
    // The four changed settings arrive as arguments: one channel, 22050, 0.25 seconds and 0 for
    // the device. Nothing follows the refused Ready, so the file on the command line is never
    // loaded.
    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"Ready(1,22050,16,0.25,0)"}));
}

TEST_F(PlayerTest, MarkerFollowsThePositionAndClearsAtTheEnd)
{
    Start("/music/good.dvtune");  // 4 beats × 480 clocks × 8 measures = 15360 clocks
    struct Case {
        int32_t clock;
        Rect marker;
    };
    // Half of 15360 puts the marker at x 80 and a sixteenth (960) at x 24, both two pixels wide.
    // At the last clock it is cut to one pixel, 142 to 143, so that it stays inside the bar. The
    // clock -5 must give that same rectangle and not one left of the bar.
    for (const Case& c : {Case{7680, {80, 35, 82, 41}}, Case{15359, {142, 35, 143, 41}}, Case{-5, {142, 35, 143, 41}},
                          Case{960, {24, 35, 26, 41}}}) {
        Report(c.clock);
        const Rect& m = State().marker;
        EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}),
                  (std::vector<int>{c.marker.left, c.marker.top, c.marker.right, c.marker.bottom}))
            << c.clock;
    }
    EXPECT_TRUE(ShowsPixel(24, 36, MARKER_PIXEL));
    Report(15360, 1);
    // An empty marker is one whose left and right are equal.
    EXPECT_EQ(State().marker.left, State().marker.right);
    EXPECT_EQ(State().play_state, PLAY_STOPPED);
    // One Stop came before the load and the second answers the end report.
    EXPECT_EQ(Fake_Calls("Stop").size(), 2u);
    EXPECT_TRUE(ShowsNoPixel(24, 36, MARKER_PIXEL));
}

TEST_F(PlayerTest, ReportsFromBeforeANewStartAreDropped)
{
    Start("/music/good.dvtune");
    // The callback only queues the report. The drop is handled before the next Pump, so the report
    // reaches the window when the new tune is already playing.
    Player_PositionCallback(15360, 1);              // the old tune's end, still on its way...
    TestHook_Drop(window, {"/music/talk.dvtune"});  // ...when another tune starts
    Pump();
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    EXPECT_EQ(Fake_Calls("Stop").size(), 2u);  // one before each load, none for the stale end
    // Dropping old reports must not block those of the new tune: 7680 of 15360 clocks is half way,
    // x 80 again.
    Report(7680);
    EXPECT_EQ(State().marker.left, 80);
    // The library no longer plays: the marker goes.
    Fake().playing = false;
    // The clock 7700 still lies within the tune, so it is the library's answer to IsPlaying that
    // removes the marker.
    Report(7700);
    EXPECT_EQ(State().marker.left, State().marker.right);
}

TEST_F(PlayerTest, PlayButtonAndSpaceBarPlayAndFadeOut)
{
    Start("/music/good.dvtune");
    Press(PLAY_X + 4, PLAY_Y + 4);
    // Pressing changes the picture alone; the action waits for the release.
    EXPECT_EQ(State().play_state, PLAY_PLAYING_PRESSED);
    Release(PLAY_X + 4, PLAY_Y + 4);
    EXPECT_EQ(State().play_state, PLAY_STOPPED);
    EXPECT_EQ(Fake_Calls("Fadeout"), (std::vector<std::string>{"Fadeout(500)"}));

    Fake().calls.clear();
    // The space bar goes through the same two steps as the mouse: pressed on key down, action on
    // key up.
    TestHook_Key(window, VK_SPACE, true);
    EXPECT_EQ(State().play_state, PLAY_STOPPED_PRESSED);
    TestHook_Key(window, VK_SPACE, false);
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    // The tune is still loaded, so playing again needs neither Stop nor Load; it starts from 0
    // with the current loop flag.
    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"SetLoop(1)", "Play(0,0)"}));

    // Both buttons held: the press is dropped and nothing happens.
    Fake().calls.clear();
    Press(PLAY_X + 4, PLAY_Y + 4);
    // The second button arrives while the first is down, which cancels the press. Neither release
    // may then start a fade, as the empty log below shows.
    Press(PLAY_X + 4, PLAY_Y + 4, MSG_RBUTTONDOWN);
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    Release(PLAY_X + 4, PLAY_Y + 4);
    Release(PLAY_X + 4, PLAY_Y + 4, MSG_RBUTTONUP);
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    EXPECT_TRUE(Fake().calls.empty());

    // A tune the library cannot start leaves the button stopped.
    Fake().play_result = 0;
    Fake().playing = false;
    // The first click turns the playing state into stopped; the second asks for Play, which the
    // fake now refuses.
    Click(PLAY_X + 4, PLAY_Y + 4);
    Click(PLAY_X + 4, PLAY_Y + 4);
    EXPECT_EQ(State().play_state, PLAY_STOPPED);
}

TEST_F(PlayerTest, LoopToggleTakesEffectAtOnce)
{
    Start("/music/good.dvtune");
    // The tune starts with the loop on, so this pixel is the reference for the "on" picture in the
    // checks below.
    uint32_t with_loop = Pixel(LOOP_X + 8, LOOP_Y + 8);
    Press(LOOP_X + 15, LOOP_Y + 11);
    // Checked before the release: unlike the play button, the loop switch acts on the press.
    EXPECT_EQ(Fake_Calls("SetLoop").back(), "SetLoop(0)");
    EXPECT_EQ(State().loop, 0);
    Release(LOOP_X + 15, LOOP_Y + 11);
    Pump();
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    // Drawing is paced, so the new picture may come a little later than the state; the helper
    // waits for it.
    EXPECT_TRUE(ShowsNoPixel(LOOP_X + 8, LOOP_Y + 8, with_loop));
    // The area ends at y 61: below it nothing toggles.
    Click(LOOP_X + 4, LOOP_Y + 12);
    EXPECT_EQ(State().loop, 0);
    // The top left corner belongs to the area, and so does row LOOP_Y + 11 used above; row LOOP_Y
    // + 12 does not.
    Click(LOOP_X, LOOP_Y);
    EXPECT_EQ(State().loop, 1);
    EXPECT_TRUE(ShowsPixel(LOOP_X + 8, LOOP_Y + 8, with_loop));
    // A later start uses the flag.
    Click(LOOP_X, LOOP_Y);
    // The log is cleared after the click, so the one SetLoop found below comes from the dropped
    // tune.
    Fake().calls.clear();
    TestHook_Drop(window, {"/music/talk.dvtune"});
    EXPECT_EQ(Fake_Calls("SetLoop"), (std::vector<std::string>{"SetLoop(0)"}));
}

TEST_F(PlayerTest, CommentButtonOnlyWhenTheTuneHasAComment)
{
    Start("/music/good.dvtune");
    Pump();
    const int x = COMMENT_X + 8, y = COMMENT_Y + 8;
    // Without a comment the window shows the sheet's own pixel at the same place, which means no
    // button is drawn over it.
    EXPECT_EQ(Pixel(x, y), Pixel(x, y, SLOT_PLAYER));
    Click(x, y);
    EXPECT_EQ(State().comment_state, 0);
    EXPECT_TRUE(boxes.empty());

    TestHook_Drop(window, {"/music/talk.dvtune"});
    Pump();
    // The button's picture starts at (144, 72) in the sheet; the same offset of 8 is added on both
    // sides of the comparison.
    EXPECT_TRUE(ShowsPixel(x, y, Pixel(144 + 8, 72 + 8, SLOT_PLAYER)));
    Press(x, y);
    EXPECT_EQ(State().comment_state, 1);
    Release(x, y);
    // The box opens on the release, and the button is back in its normal state once the box has
    // been answered.
    EXPECT_EQ(boxes, (std::vector<Box>{{"a comment", "comment"}}));
    EXPECT_EQ(State().comment_state, 0);
}

TEST_F(PlayerTest, FileThatCannotBeLoadedLeavesThePlayerStoppedWithThePreviousTitle)
{
    Start("/music/good.dvtune");
    std::vector<uint32_t> name_before;
    // Row 7 of the name's surface serves as a sample. It has to contain drawn pixels, or the
    // comparison after the failed load would hold for an empty surface too.
    for (int x = 0; x < NAME_WIDTH; x++) name_before.push_back(Pixel(x, 7, SLOT_NAME));
    ASSERT_LT(std::count(name_before.begin(), name_before.end(), 0u), NAME_WIDTH);  // the name is drawn
    // Just the first of several dropped files is tried: the second one could be loaded, yet the
    // title stays with the previous tune.
    TestHook_Drop(window, {"/music/broken.dvtune", "/music/talk.dvtune"});
    EXPECT_EQ(boxes, (std::vector<Box>{{"error\nunknown format", "dorvak Player"}}));
    EXPECT_EQ(Title(), "dorvak Player [good.dvtune]");
    EXPECT_EQ(State().play_state, PLAY_STOPPED);
    std::vector<uint32_t> name_after;
    for (int x = 0; x < NAME_WIDTH; x++) name_after.push_back(Pixel(x, 7, SLOT_NAME));
    EXPECT_EQ(name_after, name_before);

    // From the file dialog the library's reason is shown; the dialog starts in the last folder.
    boxes.clear();
    std::vector<std::string> asked;
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        asked.push_back(request->title);
        asked.push_back(request->initial_folder ? request->initial_folder : "");
        // The filter is a list of strings separated by zero bytes, so a fixed stretch is copied
        // and cut at the first zero, which leaves the first label.
        std::string filter(request->filter, 60);
        asked.push_back(filter.substr(0, filter.find('\0')));
        // Three entries are added per call. The first call sees a size of 3 and picks the broken
        // file; the second sees 6 and picks the good one.
        snprintf(request->path, request->size, "%s", asked.size() > 3 ? "/music/good.dvtune" : "/tmp/broken.dvtune");
        return true;
    });
    Click(LOAD_X + 4, LOAD_Y + 4);
    // From the dialog the reason stands alone, without the "error" line that a dropped file gets.
    EXPECT_EQ(boxes, (std::vector<Box>{{"unknown format", "dorvak Player"}}));
    EXPECT_EQ(State().load_state, 0);
    Command(CMD_LOAD);
    // Two calls with three entries each: index 1 is the folder offered first, and index 4 the one
    // offered after the failed choice.
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0], "select tune file");
    EXPECT_EQ(asked[2], "dvtune {*.dvtune;*.dvarp}");
    EXPECT_EQ(asked[4], "/tmp");  // "tune.path" remembers the folder of the last choice
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    EXPECT_EQ(Title(), "dorvak Player [good.dvtune]");
}

TEST_F(PlayerTest, ConfigIsRefusedWhilePlayingAndResetsSamplingAfterOk)
{
    Start("/music/good.dvtune");
    std::vector<std::string> dialogs;
    std::string message;
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        dialogs.push_back(name);
        // One handler serves both dialogs: it reads and confirms a message, and fills in the
        // settings dialog before pressing OK.
        if (std::string(name) == "DLG_MESSAGE") {
            char text[128];
            Dialog_GetItemText(dialog, 1000, text, sizeof(text));
            message = text;
            TestHook_Click(dialog, IDOK);
        } else {
            TestHook_Select(dialog, 1116, 1);  // 22050 Hz
            TestHook_Type(dialog, 1118, "0.2");
            TestHook_Click(dialog, IDOK);
        }
    });
    Command(CMD_CONFIG);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"DLG_MESSAGE"}));
    EXPECT_EQ(message, "Playing Now..");

    // The player's own state is left alone here; what opens the settings is that the library no
    // longer reports playing.
    Fake().playing = false;
    Fake().calls.clear();
    Command(CMD_CONFIG);
    EXPECT_EQ(dialogs.back(), "DLG_CONFIG");
    // The typed "0.2" comes back as 0.20 and the chosen rate as 22050. The sampling is reset
    // without another Ready, and the tune is not restarted.
    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"ResetSampling(2,22050,16,0.20,1)"}));
    char folder[PATH_SIZE];
    ASSERT_TRUE(Folder_MakeTemp(folder, "dvp_temp"));
    SoundConfig written;
    ASSERT_TRUE(SoundConfig_Read(&written, (std::string(folder) + "/config.bin").c_str()));
    EXPECT_EQ(written.operation_rate, 22050);
    // The build rate is expected at half the chosen rate: 22050 / 2 = 11025.
    EXPECT_EQ(written.build_rate, 11025);

    // When the library refuses the reset, the same command shows the settings dialog first and
    // then the message.
    Fake().reset_result = 0;
    Command(CMD_CONFIG);
    EXPECT_EQ(message, "reset sampling");
}

TEST_F(PlayerTest, JapaneseModeTranslatesTitleMenuAndMessages)
{
    // The mere presence of this file beside the program switches the language, as it is empty. It
    // must be there before the start.
    module.Write("japanese.ico", "");
    Start();
    EXPECT_EQ(Title(), "ドルヴァクプレイヤー");
    Menu* menu = Player_GetMenu();
    EXPECT_EQ(ItemText(menu, 0), "ファイル");
    EXPECT_EQ(ItemText(Menu_GetSubmenu(menu, 0), 0), "読み込み");
    Menu* etc = Menu_GetSubmenu(menu, 1);
    EXPECT_EQ(ItemText(menu, 1), "その他");
    std::vector<std::string> items;
    for (int i = 0; i < Menu_GetItemCount(etc); i++) items.push_back(ItemText(etc, i));
    // The empty entry is the separator; a fade-out item must not appear in this menu.
    EXPECT_EQ(items, (std::vector<std::string>{"環境設定", "音量", "", "情報"}));

    std::string message;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        char text[128];
        Dialog_GetItemText(dialog, 1000, text, sizeof(text));
        message = text;
        TestHook_Click(dialog, IDOK);
    });
    // The drop starts a tune, which the refusal below needs: its message appears only while
    // something plays.
    TestHook_Drop(window, {"/music/good.dvtune"});
    EXPECT_EQ(Title(), "ドルヴァクプレイヤー [good.dvtune]");
    Command(CMD_CONFIG);
    EXPECT_EQ(message, "再生中です");
}

TEST_F(PlayerTest, EnglishMenuHasNoFadeoutAboutShowsTheVersionQuitCloses)
{
    Start();
    Menu* menu = Player_GetMenu();
    // Removing the command must fail, which proves that the start has left no such item in the
    // menu.
    EXPECT_FALSE(Menu_RemoveCommand(menu, CMD_FADEOUT));
    EXPECT_EQ(ItemText(Menu_GetSubmenu(menu, 0), 0), "Load");
    EXPECT_EQ(Title(), "dorvak Player");
    std::string about;
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        char text[128];
        Dialog_GetItemText(dialog, 1003, text, sizeof(text));
        about = std::string(name) + ": " + text;
        TestHook_Click(dialog, IDOK);
    });
    Command(CMD_ABOUT);
    // Only the beginning is compared; the text after the dash is left open.
    EXPECT_EQ(about.rfind("DLG_ABOUT: version.0.5.1.0 - ", 0), 0u) << about;
    // The window is moved without a change of size, so there is a position to keep when quitting
    // writes main.rect.
    Window_SetRect(window, {40, 30, 0, 0}, false);
    Command(CMD_QUIT);
    Pump();
    EXPECT_EQ(Player_GetWindow(), nullptr);
    EXPECT_TRUE(home.Exists("dvp_temp/main.rect"));
    // No tune was loaded in this test, so the single Stop belongs to quitting.
    EXPECT_EQ(Fake_Calls("Stop").size(), 1u);
    // Called here to see that Release is the last call. TearDown shuts down once more, so a second
    // call has to be harmless.
    Player_Shutdown();
    EXPECT_EQ(Fake().calls.back(), "Release");
}

// A second start hands its quoted path to this one and ends; this one plays the new file.
TEST_F(PlayerTest, SecondStartHandsItsPathOver)
{
    // The measures differ from the other tunes on purpose: 3 × 96 × 4 = 1152 clocks cannot be
    // mistaken for the 15360 of the tune played before.
    Fake().tunes["/music/a song.dvtune"] = {"Handed Over", "", 3, 96, 4};
    Start("/music/good.dvtune");
    ASSERT_EQ(SecondStart_Run(module.path(), "\"/music/a song.dvtune\""), 0);
    // The path was taken when the later start was answered; it opens right after.
    uint32_t start = Clock_GetTicks();
    while (Title() != "dorvak Player [a song.dvtune]" && Clock_GetTicks() - start < 2000) Pump(10);
    EXPECT_EQ(Fake_Calls("Load").back(), "Load(/music/a song.dvtune)");
    EXPECT_EQ(Title(), "dorvak Player [a song.dvtune]");
    EXPECT_EQ(State().song_clocks, 3 * 96 * 4);
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
}

// Without a working folder (DORVAK_HOME names a file) the player runs on defaults and keeps no
// file anywhere: none of its files lands in "/".
TEST_F(PlayerTest, WithoutAWorkingFolderItRunsOnDefaultsAndWritesNoFile)
{
    const char* const files[] = {"/config.bin", "/main.rect", "/tune.path", "/related_file.path"};
    for (const char* file : files) {
        // The test removes these files at its end, so it must not run where they already exist.
        if (std::filesystem::exists(file)) GTEST_SKIP() << file << " exists already";
    }
    home.Write("not-a-folder", "x");
    // This replaces the folder set by the fixture and has to come before the start. A folder
    // cannot be made below a regular file, so the player finds no place for its files.
    setenv("DORVAK_HOME", home.File("not-a-folder").c_str(), 1);
    Start("/music/good.dvtune");
    EXPECT_EQ(Fake().calls.front(), "Ready(2,44100,16,0.10,1)");
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    TestHook_SetDialogHandler([](Window* dialog, const char*) { TestHook_Click(dialog, IDOK); });
    Fake().playing = false;
    // The settings, the chosen path and the window's position are each given a reason to be
    // written: this command, the load below and the close.
    Command(CMD_CONFIG);
    TestHook_SetFileBoxHandler([](const FileBoxRequest* request) {
        snprintf(request->path, request->size, "%s", "/music/talk.dvtune");
        return true;
    });
    Command(CMD_LOAD);
    EXPECT_EQ(Title(), "dorvak Player [talk.dvtune]");
    TestHook_Close(window);
    Pump();
    for (const char* file : files) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
        // Removed even when the check above has failed, or the next run would be skipped.
        std::filesystem::remove(file);
    }
}

// A single-instance lock that cannot be taken for another reason than a running player ends the
// start with the reason, on standard error and in a box, and a failure status; it is never taken
// for a hand-over.
TEST_F(PlayerTest, ALockThatCannotBeTakenIsSaidAndFails)
{
    // XDG_RUNTIME_DIR must be set for this test, as the path of the lock is built from it.
    std::string lock = std::string(getenv("XDG_RUNTIME_DIR")) + "/dvplayer.lock";
    // An earlier start in this process left its (released) lock file there.
    std::filesystem::remove(lock);
    ASSERT_TRUE(std::filesystem::create_directory(lock));  // a lock file cannot be made there
    testing::internal::CaptureStderr();
    int result = Player_Start(module.path().c_str(), "/music/good.dvtune");
    std::string err = testing::internal::GetCapturedStderr();
    // The folder goes before any check can end the test, because it would block the start of every
    // later player test.
    std::filesystem::remove(lock);
    EXPECT_EQ(result, PLAYER_FAILED);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "error");
    EXPECT_NE(boxes[0].text.find(lock), std::string::npos) << boxes[0].text;
    // This is the system's text for opening a folder as a file to write, so the reason comes from
    // the attempt itself.
    EXPECT_NE(boxes[0].text.find("Is a directory"), std::string::npos) << boxes[0].text;
    EXPECT_NE(err.find(boxes[0].text), std::string::npos) << err;
    EXPECT_TRUE(Fake_Calls("Load").empty());
}

// A file named on the command line that cannot be loaded: the "error" box, and the file and the
// library's reason on standard error. A tune that loads with a delay left silent says so.
TEST_F(PlayerTest, AFileThatCannotBeLoadedIsNamedOnStandardError)
{
    // The capture spans the start alone, since the reason is printed while the command line is
    // being handled.
    testing::internal::CaptureStderr();
    Start("/music/broken.dvtune");
    std::string err = testing::internal::GetCapturedStderr();
    // "error", and under it why: the last line of the library's text.
    EXPECT_EQ(boxes, (std::vector<Box>{{"error\nunknown format", "dorvak Player"}}));
    EXPECT_NE(err.find("dvPlayer: cannot load '/music/broken.dvtune': unknown format"), std::string::npos) << err;

    Fake().tunes["/music/echo.dvarp"] = {"Echo", "", 4, 480, 8};
    // The fake gives this text as the last error although the load succeeds, so the player must
    // look at the error after a good load too.
    Fake().warnings["/music/echo.dvarp"] = "ready delay tone";
    std::vector<std::string> messages;
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        char text[128];
        Dialog_GetItemText(dialog, 1000, text, sizeof(text));
        messages.push_back(std::string(name) + ": " + text);
        TestHook_Click(dialog, IDOK);
    });
    TestHook_Drop(window, {"/music/echo.dvarp"});
    // A warning uses the player's own dialog, not the message box of a failed load, and the tune
    // plays all the same.
    EXPECT_EQ(messages, (std::vector<std::string>{"DLG_MESSAGE: ready delay tone"}));
    EXPECT_EQ(State().play_state, PLAY_PLAYING);
    EXPECT_EQ(Title(), "dorvak Player [echo.dvarp]");
}

// --help and --version are answered, not opened as files.
TEST(PlayerOptionTest, HelpAndVersionArePrintedNotOpened)
{
    testing::internal::CaptureStdout();
    // 0 means the option was answered and the program can end with that status; -1 means the text
    // is no option and is to be opened as a file.
    EXPECT_EQ(Player_CommandLineOption("--help"), 0);
    EXPECT_EQ(Player_CommandLineOption("--version"), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Usage: dvPlayer [FILE]", 0), 0u) << out;
    // The line break in front makes sure that the version starts a line of its own after the usage
    // text.
    EXPECT_NE(out.find("\ndvPlayer 0.5.1.0\n"), std::string::npos) << out;
    EXPECT_EQ(Player_CommandLineOption("song.dvtune"), -1);
    // A file that is really called --help can still be opened by putting its folder in front.
    EXPECT_EQ(Player_CommandLineOption("./--help"), -1);
}
