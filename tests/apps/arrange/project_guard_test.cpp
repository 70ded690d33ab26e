// The composer's safety net: a killed composer's song recovered from its autosave (or kept
// aside), the autosave's end with a save, and File › Recent Projects.
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "apps/arrange/panels.h"
#include "apps/arrange/project.h"
#include "apps/arrange/resources.h"
#include "engine/files/song_file.h"
#include "platform/clock.h"
#include "platform/menu.h"
#include "tests/apps/arrange/composer_fixture.h"

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A note written with the mouse in unit 0's row.
void WriteNote(Window* window)
{
    const Rect rows = Panels_GetLayout().unit_rows;
    const int x = rows.left + 12 * 3 + 2, y = rows.top + 8;
    TestHook_Mouse(window, MSG_MOUSEMOVE, x, y);
    TestHook_Mouse(window, MSG_LBUTTONDOWN, x, y);
    TestHook_Mouse(window, MSG_MOUSEMOVE, x + 24, y);
    TestHook_Mouse(window, MSG_LBUTTONUP, x + 24, y);
}

bool WaitFor(const std::string& path, uint32_t ms)
{
    uint32_t start = Clock_GetTicks();
    while (!std::filesystem::exists(path) && Clock_GetTicks() - start < ms) Platform_ProcessEvents(20);
    return std::filesystem::exists(path);
}

// The recent list as the menu shows it.
std::vector<std::string> RecentMenu()
{
    Menu* file = Menu_GetSubmenu(Session_GetMenu(), 0);
    Menu* recent = Menu_GetSubmenu(file, 1);
    std::vector<std::string> texts;
    for (int i = 0; i < Menu_GetItemCount(recent); i++) {
        char text[1024];
        Menu_GetItemText(recent, i, text, sizeof(text));
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

// The child of the crash test: opens the project it is given, writes a note, leaves the edited
// song in the second path, waits for the autosave and dies as a crash would.
int ComposerCrashChild(int argc, char** argv)
{
    if (argc != 5) return 2;
    TestHook_SetMessageBoxHandler([](const char*, const char*, MessageBoxType) { return IDOK; });
    if (Composer_Start(argv[2], argv[3]) != COMPOSER_RUNNING) return 3;
    // On a busy machine the first gesture can come before the window has laid out its panels.
    for (int attempt = 0; attempt < 5 && !Project_IsModified(); attempt++) {
        Platform_ProcessEvents(100);
        WriteNote(Session_GetWindow());
    }
    if (!Project_IsModified() || !SongFile_Save(argv[4], false)) return 4;
    if (!WaitFor(std::string(getenv("DORVAK_HOME")) + "/dva_temp/autosave.dvarp", 20000)) return 5;
    raise(SIGKILL);
    return 6;
}

TEST_F(ComposerTest, AKilledComposersSongIsRecoveredOrKeptAside)
{
    setenv("DORVAK_AUTOSAVE_SECONDS", "1", 1);
    const std::string project = DemoCopy("my song.dvarp");
    const std::string autosave = home.File("dva_temp/autosave.dvarp");
    for (int reply : {IDYES, IDNO}) {
        SCOPED_TRACE(reply == IDYES ? "recovered" : "kept aside");
        const std::string edited = home.File("edited.dvarp");
        std::string self = "/proc/self/exe", flag = "--child", folder = module.path(), line = project, out = edited;
        char* argv[] = {self.data(), flag.data(), folder.data(), line.data(), out.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        ASSERT_TRUE(std::filesystem::exists(autosave));

        answer = reply;
        Start();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text.rfind("Recover the unsaved changes of my song.dvarp from ", 0), 0u) << boxes[0].text;
        if (reply == IDYES) {
            // The edited song, unsaved, event for event, and Ctrl+S goes to the project's own file.
            EXPECT_EQ(Title(), "dorvak Arrange [my song.dvarp]*");
            EXPECT_STREQ(Project_GetPath(), project.c_str());
            const std::string now = home.File("now.dvarp");
            ASSERT_TRUE(SongFile_Save(now.c_str(), false));
            EXPECT_EQ(Bytes(now), Bytes(edited));
            CtrlKey('S');
            EXPECT_EQ(Bytes(project), Bytes(edited));
            EXPECT_FALSE(std::filesystem::exists(autosave));  // saved: nothing left to recover
        } else {
            EXPECT_EQ(Title(), "dorvak Arrange [-]");
            EXPECT_FALSE(std::filesystem::exists(autosave));
            int kept = 0;
            for (const auto& entry : std::filesystem::directory_iterator(home.File("dva_temp/autosave_kept"))) {
                EXPECT_EQ(Bytes(entry.path()), Bytes(edited));
                kept++;
            }
            EXPECT_EQ(kept, 1);
        }
        Composer_Shutdown();
        boxes.clear();
    }
    unsetenv("DORVAK_AUTOSAVE_SECONDS");
}

// After a crash the project is opened again from the file manager (its path on the command line)
// and its recovery accepted: the recovered work stays and the older file is not read over it. A
// different file on the command line asks "may i save?" first; No loads that file and keeps the
// recovered work aside, never deletes it.
TEST_F(ComposerTest, RecoveredWorkSurvivesTheFileOnTheCommandLine)
{
    setenv("DORVAK_AUTOSAVE_SECONDS", "1", 1);
    const std::string project = DemoCopy("my song.dvarp");
    const std::string other = DemoCopy("other.dvarp");
    const std::string autosave = home.File("dva_temp/autosave.dvarp");
    const std::string kept = home.File("dva_temp/autosave_kept");
    for (const std::string& opened : {project, other}) {
        SCOPED_TRACE(opened);
        std::filesystem::remove(autosave);
        std::filesystem::remove_all(kept);
        const std::string edited = home.File("edited.dvarp");
        std::string self = "/proc/self/exe", flag = "--child", folder = module.path(), line = project, out = edited;
        char* argv[] = {self.data(), flag.data(), folder.data(), line.data(), out.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);

        // Yes to the recovery, No to "may i save?".
        TestHook_SetMessageBoxHandler([this](const char* text, const char* caption, MessageBoxType) {
            boxes.push_back({text, caption});
            return std::string(text).rfind("Recover", 0) == 0 ? IDYES : IDNO;
        });
        Start(opened);
        const std::string now = home.File("now.dvarp");
        ASSERT_TRUE(SongFile_Save(now.c_str(), false));
        if (opened == project) {
            ASSERT_EQ(boxes.size(), 1u) << boxes.back().text;
            EXPECT_EQ(Title(), "dorvak Arrange [my song.dvarp]*");
            EXPECT_EQ(Bytes(now), Bytes(edited));
            EXPECT_TRUE(std::filesystem::exists(autosave));
        } else {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, "may i save?");
            EXPECT_EQ(Title(), "dorvak Arrange [other.dvarp]");
            EXPECT_FALSE(std::filesystem::exists(autosave));
            int found = 0;
            for (const auto& entry : std::filesystem::directory_iterator(kept)) found += Bytes(entry.path()) == Bytes(edited);
            EXPECT_EQ(found, 1);
        }
        answer = IDNO;
        Composer_Shutdown();
        boxes.clear();
    }
    unsetenv("DORVAK_AUTOSAVE_SECONDS");
}

// A full disk or a folder that cannot be written: the failure is said once in the title, not in a
// box in the middle of work, and the title says again when the autosave works again.
TEST_F(ComposerTest, AFailingAutosaveIsSaidOnceInTheTitleAndAgainWhenItWorks)
{
    setenv("DORVAK_AUTOSAVE_SECONDS", "1", 1);
    Start(DemoCopy());
    const std::string autosave = home.File("dva_temp/autosave.dvarp");
    // A folder where the file should go: the write cannot end (also as root).
    std::filesystem::create_directory(autosave);
    WriteNote(window);
    auto wait_title = [this](const std::string& title) {
        uint32_t start = Clock_GetTicks();
        while (Title() != title && Clock_GetTicks() - start < 5000) Platform_ProcessEvents(20);
        return Title();
    };
    EXPECT_EQ(wait_title("dorvak Arrange [demo.dvarp] (autosave failed: Is a directory)*"),
              "dorvak Arrange [demo.dvarp] (autosave failed: Is a directory)*");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(boxes.empty());
    std::filesystem::remove(autosave);
    EXPECT_EQ(wait_title("dorvak Arrange [demo.dvarp] (autosave works again)*"),
              "dorvak Arrange [demo.dvarp] (autosave works again)*");
    EXPECT_TRUE(std::filesystem::is_regular_file(autosave));
    EXPECT_EQ(wait_title("dorvak Arrange [demo.dvarp]*"), "dorvak Arrange [demo.dvarp]*");
    answer = IDNO;
    TestHook_Close(window);
    unsetenv("DORVAK_AUTOSAVE_SECONDS");
}

TEST_F(ComposerTest, TheAutosaveWaitsForChangesAndGoesWithAnAcceptedClose)
{
    setenv("DORVAK_AUTOSAVE_SECONDS", "1", 1);
    Start(DemoCopy());
    const std::string autosave = home.File("dva_temp/autosave.dvarp");
    EXPECT_FALSE(WaitFor(autosave, 1500));  // nothing unsaved, nothing written
    WriteNote(window);
    ASSERT_TRUE(WaitFor(autosave, 5000));
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]*");  // the project itself is untouched
    answer = IDNO;  // "may i save?": give the changes up
    TestHook_Close(window);
    EXPECT_FALSE(std::filesystem::exists(autosave));
    unsetenv("DORVAK_AUTOSAVE_SECONDS");
}

TEST_F(ComposerTest, RecentProjectsListTheLastOpenedNewestFirstAndDropWhatIsGone)
{
    Start();
    EXPECT_EQ(RecentMenu()[0], "(none)");
    const std::string a = DemoCopy("a.dvarp"), b = DemoCopy("b.dvarp");
    for (const std::string& path : {a, b, a}) {
        ChooseFile(path);
        Command(CMD_LOAD);
    }
    std::vector<std::string> menu = RecentMenu();
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[0], "1  " + a);
    EXPECT_EQ(menu[1], "2  " + b);

    // Opening from the list goes through the load, and so through "may i save?".
    WriteNote(window);
    answer = IDCANCEL;
    Command(CMD_RECENT_FIRST + 1);
    EXPECT_EQ(Title(), "dorvak Arrange [a.dvarp]*");
    answer = IDNO;
    Command(CMD_RECENT_FIRST + 1);
    EXPECT_EQ(Title(), "dorvak Arrange [b.dvarp]");
    EXPECT_EQ(RecentMenu()[0], "1  " + b);

    std::filesystem::remove(a);
    Command(CMD_RECENT_FIRST + 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "file not found\n" + a);
    EXPECT_EQ(Title(), "dorvak Arrange [b.dvarp]");
    EXPECT_EQ(RecentMenu()[0], "1  " + b);
    EXPECT_FALSE(Menu_Activate(Session_GetMenu(), CMD_RECENT_FIRST + 1));  // hidden now

    // The list survives the run.
    Composer_Shutdown();
    Start();
    EXPECT_EQ(RecentMenu()[0], "1  " + b);
}
