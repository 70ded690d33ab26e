// The programs' start-up skeleton: the working folder and its files, the command line's hand-over,
// the language, the splash, the title, and paths that arrive from later starts and drops, at once
// or after a modal dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "framework/app_shell.h"
#include "framework/language.h"
#include "framework/surface.h"
#include "framework/text_tables.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/test_hook.h"
#include "platform/window.h"
#include "tests/framework/test_folder.h"

namespace {
// The window procedure is a plain function without a context argument, so the shell and the list
// of opened paths have to be globals.
AppShell g_shell;
std::vector<std::string> g_opened;

// A program's window procedure reduced to the shell's part of it.
intptr_t ShellProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    // The three cases that can open a file share this buffer. Each shell call returns true only
    // when path holds something to open now; a path that has to wait comes out of a later timer
    // message.
    char path[PATH_SIZE];
    switch (message) {
    case MSG_CREATE:
        Window_AcceptFiles(window, true);
        return 0;
    case MSG_USER:
        if (AppShell_OnHandOver(&g_shell, path)) g_opened.push_back(path);
        return 0;
    case MSG_DROPFILES:
        if (AppShell_OnDrop(&g_shell, reinterpret_cast<const DroppedFiles*>(wparam), path)) g_opened.push_back(path);
        return 0;
    case MSG_TIMER:
        if (AppShell_OnTimer(&g_shell, wparam, path)) g_opened.push_back(path);
        return 0;
    default:
        return Window_DefaultProc(window, message, wparam, lparam);
    }
}

// The entry with a null text ends the list.
const MenuTemplateItem kMenu[] = {
    {0, 0, "File"}, {1, 40021, "Load"}, {1, 40002, "Quit"}, {0, 0, nullptr},
};

const ControlTemplate kControls[] = {{CONTROL_BUTTON, IDOK, "Ok", 10, 10, 40, 14, CONTROL_DEFAULT}};
const DialogTemplate kDialog = {"DLG_TEST", "Test", 80, 40, kControls, 1};

// Handles nothing, so a dialog run with it ends only when the test's dialog handler calls
// Dialog_End.
intptr_t EmptyDialogProc(Window*, unsigned, uintptr_t, intptr_t) { return 0; }

class AppShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Puts the working folder below a temporary home, so the tests do not touch the user's own
        // files.
        setenv("DORVAK_HOME", home.path().c_str(), 1);
        g_opened.clear();
    }
    void TearDown() override
    {
        // The shell, the hooks and the language outlive a single test, so each is put back here
        // for the next one. The shell may already have been released by the test itself.
        AppShell_Release(&g_shell);
        TestHook_Clear();
        Language_SetTables(nullptr);
        Language_Set(0);
        unsetenv("DORVAK_HOME");
    }
    // The start of a program up to its shown window.
    void StartWindow(const char* command_line = "")
    {
        // The order matters. The folder must exist before the command line is taken, because the
        // path is written into it, and the language must be chosen before the menu and the title
        // are made, because both take their texts from it. The window in turn needs the loaded
        // menu.
        AppShell_Init(&g_shell, module.path().c_str());
        ASSERT_TRUE(AppShell_MakeFolders(&g_shell, "dvx_temp"));
        AppShell_TakeCommandLine(&g_shell, command_line, true);
        AppShell_ChooseLanguage(&g_shell, &PLAYER_TEXTS);
        ASSERT_NE(AppShell_LoadMenu(&g_shell, kMenu), nullptr);
        WindowDesc desc{Language_GetTitle(), 200, 120, true, g_shell.menu, ShellProc};
        ASSERT_NE(AppShell_CreateWindow(&g_shell, &desc), nullptr);
        AppShell_RestorePlacement(&g_shell, true);
    }
    void HandOver(const char* path)
    {
        // Does what a later start of the program does: leaves its path in the hand-over file, then
        // wakes the running window. The file must be written first, since the message carries no
        // path.
        RelatedFile_Write(path);
        Window_Send(g_shell.window, MSG_USER, 0, 0);
    }
    // Pumps until something more has been opened (at most a second).
    static bool WaitForOpen(size_t count)
    {
        // The unsigned difference of ticks stays right even when the counter wraps around during
        // the wait.
        uint32_t start = Clock_GetTicks();
        while (g_opened.size() < count && Clock_GetTicks() - start < 1000) Platform_ProcessEvents(10);
        return g_opened.size() >= count;
    }
    std::string Title() const
    {
        char text[512];
        Window_GetTitle(g_shell.window, text, sizeof(text));
        return text;
    }

    TestFolder home, module;
};
}  // namespace

TEST_F(AppShellTest, StartStepsKeepTheirFilesInTheWorkingFolder)
{
    // The mere presence of this file in the module folder selects Japanese; it is empty.
    module.Write("japanese.ico", "");
    // The quotes keep the space inside the path and are dropped themselves. What follows the
    // closing quote is not part of the path.
    StartWindow("\"/music/a song.dvarp\" --ignored");
    const std::string temp = home.File("dvx_temp");
    EXPECT_EQ(std::string(g_shell.temp_folder), temp);
    EXPECT_EQ(std::string(g_shell.command_path), "/music/a song.dvarp");
    EXPECT_EQ(home.Read("dvx_temp/related_file.path"), "/music/a song.dvarp");
    EXPECT_EQ(Language_IsJapanese(), 1);
    EXPECT_EQ(Title(), "ドルヴァクプレイヤー");
    char text[64];
    Menu_GetItemText(g_shell.menu, 0, text, sizeof(text));
    EXPECT_STREQ(text, "ファイル");

    // An empty command line removes an older hand-over, so a later start without a path loads nothing.
    AppShell_TakeCommandLine(&g_shell, "", true);
    EXPECT_FALSE(home.Exists("dvx_temp/related_file.path"));
    EXPECT_STREQ(g_shell.command_path, "");

    // Nothing has been saved yet, so the read reports false but still leaves usable defaults in
    // the config.
    EXPECT_FALSE(AppShell_ReadConfig(&g_shell));
    EXPECT_EQ(g_shell.config.operation_rate, 44100);
    SoundConfig config = g_shell.config;
    config.operation_rate = 22050;
    EXPECT_TRUE(AppShell_WriteConfig(&g_shell, &config));
    EXPECT_EQ(home.Read("dvx_temp/config.bin").size(), 48u);
    // Overwrites the value in memory, so the 22050 below can only have come from the file.
    g_shell.config.operation_rate = 0;
    EXPECT_TRUE(AppShell_ReadConfig(&g_shell));
    EXPECT_EQ(g_shell.config.operation_rate, 22050);

    ASSERT_TRUE(AppShell_OpenLog(&g_shell));
    Log_Write("line");
    EXPECT_NE(home.Read("dvx_temp/debug.txt").find(",line"), std::string::npos);
    EXPECT_TRUE(AppShell_SavePlacement(&g_shell));
    EXPECT_EQ(home.Read("dvx_temp/main.rect").size(), 20u);
    // Releasing also closes the log and clears the window pointer, which is what lets the second
    // call find nothing left to do.
    AppShell_Release(&g_shell);
    EXPECT_FALSE(Log_IsOpen());
    EXPECT_EQ(g_shell.window, nullptr);
    AppShell_Release(&g_shell);  // twice is harmless
}

TEST_F(AppShellTest, WithoutAWorkingFolderNothingIsKept)
{
    // A plain file stands where the home folder should be, so no folder can be made below it.
    home.Write("not_a_folder", "");
    setenv("DORVAK_HOME", home.File("not_a_folder").c_str(), 1);
    // With an empty folder name, joining it to the file name would give a path in the root folder.
    // The state is compared before and after because such a file may already exist on the machine.
    bool root_file_before = std::filesystem::exists("/related_file.path");
    AppShell_Init(&g_shell, module.path().c_str());
    EXPECT_FALSE(AppShell_MakeFolders(&g_shell, "dvx_temp"));
    AppShell_TakeCommandLine(&g_shell, "/music/song.dvarp", true);
    // The path is still taken from the command line; only writing it to the hand-over file is left
    // out.
    EXPECT_STREQ(g_shell.command_path, "/music/song.dvarp");
    EXPECT_EQ(std::filesystem::exists("/related_file.path"), root_file_before);
    EXPECT_FALSE(AppShell_ReadConfig(&g_shell));
    EXPECT_EQ(g_shell.config.device, 1);
    EXPECT_FALSE(AppShell_WriteConfig(&g_shell, &g_shell.config));
    EXPECT_FALSE(AppShell_OpenLog(&g_shell));
}

TEST_F(AppShellTest, TitleShowsTheFileNameOrADash)
{
    StartWindow();
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/music/a song.dvarp", "dorvak Player [a song.dvarp]"},
        {"song.dvtune", "dorvak Player [song.dvtune]"},
        {"/music/", "dorvak Player [-]"},
        {"", "dorvak Player [-]"},
        {nullptr, "dorvak Player [-]"},
    };
    // The title shows the part after the last slash, so "/music/" has no file name and gives the
    // dash, like an empty or null path.
    for (const auto& c : cases) {
        AppShell_SetTitleFile(&g_shell, c.path);
        EXPECT_EQ(Title(), c.title) << (c.path ? c.path : "(none)");
    }
}

TEST_F(AppShellTest, HandOverAndDropsOpenTheFirstPath)
{
    StartWindow();
    // A handed path is taken at once (the later start is answered) and opened from the next poll.
    HandOver("/music/one.dvarp");
    ASSERT_TRUE(WaitForOpen(1));
    HandOver("");  // a later start without a path only brings the window forward
    TestHook_Drop(g_shell.window, {"/music/two.dvarp", "/music/three.dvarp"});
    // The slash and PATH_SIZE letters make PATH_SIZE + 1 characters, which cannot fit the buffer
    // with its ending zero. The path is dropped rather than cut, since a cut path would name
    // another file.
    TestHook_Drop(g_shell.window, {"/" + std::string(PATH_SIZE, 'x')});  // too long to be opened whole
    // Expected to run out its full second, which is why the result is not checked. It gives a
    // wrongly accepted third path time to show up.
    WaitForOpen(3);
    EXPECT_EQ(g_opened, (std::vector<std::string>{"/music/one.dvarp", "/music/two.dvarp"}));
}

TEST_F(AppShellTest, PathsArrivingUnderAModalDialogWaitUntilItCloses)
{
    StartWindow();
    // Starts at a value the list cannot have, so the check for 0 also proves that the dialog
    // handler ran.
    size_t opened_inside = 99;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        HandOver("/music/first.dvarp");
        HandOver("/music/second.dvarp");  // the later one replaces the waiting one
        // Lets several polls go by while the dialog is open, so the waiting path has every chance
        // to be opened too early.
        Platform_ProcessEvents(3 * APPSHELL_DEFER_POLL_MS);
        opened_inside = g_opened.size();
        Dialog_End(dialog, IDOK);
    });
    EXPECT_EQ(Dialog_Run(g_shell.window, &kDialog, EmptyDialogProc, 0), IDOK);
    EXPECT_EQ(opened_inside, 0u);
    ASSERT_TRUE(WaitForOpen(1));
    // Waits on after the first opening, in case the replaced path had been queued as well instead
    // of dropped.
    Platform_ProcessEvents(3 * APPSHELL_DEFER_POLL_MS);
    EXPECT_EQ(g_opened, std::vector<std::string>{"/music/second.dvarp"});

    // A program holds paths back while it is not ready for them.
    AppShell_Hold(&g_shell, true);
    // Holds are counted. After two of them the first release still keeps the path back, so the
    // list stays at one entry, and only the second lets it through.
    AppShell_Hold(&g_shell, true);
    TestHook_Drop(g_shell.window, {"/music/held.dvarp"});
    AppShell_Hold(&g_shell, false);
    Platform_ProcessEvents(3 * APPSHELL_DEFER_POLL_MS);
    EXPECT_EQ(g_opened.size(), 1u);
    AppShell_Hold(&g_shell, false);
    ASSERT_TRUE(WaitForOpen(2));
    EXPECT_EQ(g_opened.back(), "/music/held.dvarp");
}

TEST_F(AppShellTest, SplashShowsTheLogoCentredOnBlack)
{
    StartWindow();
    ASSERT_EQ(Surface_Init(g_shell.window, nullptr), 1);
    ASSERT_EQ(Surface_CreateScreen(g_shell.window, 400, 300, 1), 1);
    AppShell_ShowSplash(&g_shell);
    Rect client = Window_GetClientRect(g_shell.window);
    // The logo is 128 by 16 pixels, so its top left corner lies 64 left of and 8 above the middle
    // of the client area.
    int left = client.right / 2 - 64, top = client.bottom / 2 - 8;
    int width = 0, height = 0;
    const uint32_t* pixels = Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
    ASSERT_NE(pixels, nullptr);
    // Rows are as wide as the back buffer, so the index uses the width reported with the pixels,
    // not the client's.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; };
    // The underline of the logo: grey bar from x 6 to 121 with blue edges 2 pixels wide.
    EXPECT_EQ(at(left + 60, top + 15), 0x00F0F0F0u);
    EXPECT_EQ(at(left + 4, top + 15), 0x000000F0u);
    EXPECT_EQ(at(left + 123, top + 15), 0x000000F0u);
    // One row above the logo and the far corner must both be black, so the splash has cleared the
    // whole picture.
    EXPECT_EQ(at(left + 60, top - 1), 0u);
    EXPECT_EQ(at(0, 0), 0u);
    // The wait is measured from the moment the splash was shown, not from the call, so time
    // already spent on start-up counts towards the 60 ms.
    uint32_t start = g_shell.splash_tick;
    AppShell_WaitSplash(&g_shell, 60);
    EXPECT_GE(Clock_GetTicks() - start, 60u);
    Surface_End(g_shell.window);
}
