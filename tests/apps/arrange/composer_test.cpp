// The composer through its window procedure and the test hooks: start-up, the title, the
// hand-over from a second start, the window's limits, saving and loading with the save prompt,
// drops, Japanese mode and the sound settings.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/frame.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/resources.h"
#include "engine/audio/audio_out.h"
#include "engine/files/song_file.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/paths.h"
#include "framework/scroll_bar.h"
#include "platform/menu.h"
#include "tests/apps/arrange/composer_fixture.h"
#include "tests/apps/second_start.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file write in `folder` fails while it lives: the folder is read-only, and since the
// superuser writes there anyway, files are also limited to a few bytes.
class SavesFail {
public:
    explicit SavesFail(const std::string& folder) : folder_(folder)
    {
        chmod(folder_.c_str(), 0555);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = 16;
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SavesFail()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        chmod(folder_.c_str(), 0755);
    }

private:
    std::string folder_;
    rlimit old_{};
};

}  // namespace

TEST_F(ComposerTest, StartsWithoutAFileOnAnEmptySong)
{
    uint32_t start = Clock_GetTicks();
    Start();
    EXPECT_GE(Clock_GetTicks() - start, COMPOSER_SPLASH_MS);  // the splash stays up
    EXPECT_EQ(Title(), "dorvak Arrange [-]");
    EXPECT_TRUE(Window_IsVisible(window));
    EXPECT_EQ(Units_Count(), 0);
    EXPECT_STREQ(Project_GetPath(), "");
    EXPECT_TRUE(Frame_IsReady());
    // The first frame replaced the splash: the frames-per-second label at the top right.
    Rect client = Window_GetClientRect(window);
    EXPECT_EQ(client.right, COMPOSER_CLIENT_WIDTH);
    EXPECT_EQ(client.bottom, COMPOSER_CLIENT_HEIGHT);
    EXPECT_GT(Frame_GetRedrawCount(), 0);
    // Paints while the splash waited showed the splash again: the one frame is the one after it.
    EXPECT_EQ(Frame_GetRedrawCount(), 1);
    EXPECT_EQ(Pixel(client.right - 44 + 1, 2 + 1), Pixel(112 + 1, 96 + 1, SLOT_TENKEY));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(messages.empty());
    // A start without a file removes an earlier hand-over file.
    EXPECT_FALSE(std::filesystem::exists(std::string(Session_GetTempFolder()) + "/related_file.path"));
}

TEST_F(ComposerTest, StartsOnTheDemoAndShowsItsNameInTheTitle)
{
    std::string path = DemoCopy();
    Start("\"" + path + "\"");
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]");
    EXPECT_STREQ(Project_GetPath(), path.c_str());
    EXPECT_GT(Units_Count(), 0);
    EXPECT_FALSE(Project_IsModified());
    EXPECT_EQ(Editing_GetCurrentUnit(), 0);
    EXPECT_TRUE(messages.empty()) << messages[0].text;

    Project_SetModified(true);
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]*");
    Project_SetModified(true);
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]*");
    Project_SetModified(false);
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]");
}

TEST_F(ComposerTest, TheWindowKeepsItsMinimumClientSize)
{
    Start();
    Rect outer = Window_GetRect(window);
    Window_SetRect(window, {outer.left, outer.top, outer.left + 100, outer.top + 100}, true);
    Pump();
    Rect client = Window_GetClientRect(window);
    EXPECT_EQ(client.right, COMPOSER_MIN_CLIENT_WIDTH);
    EXPECT_EQ(client.bottom, COMPOSER_MIN_CLIENT_HEIGHT);
    // Nor larger than the work area.
    Rect work = Screen_GetWorkArea();
    Window_SetRect(window, {outer.left, outer.top, outer.left + 10000, outer.top + 10000}, true);
    Pump();
    client = Window_GetClientRect(window);
    EXPECT_LE(client.right, work.right);
    EXPECT_LE(client.bottom, work.bottom);
    EXPECT_GT(client.right, COMPOSER_CLIENT_WIDTH);
}

TEST_F(ComposerTest, SecondStartHandsItsPathOverAndEndsWithZero)
{
    Start();
    struct Case {
        std::string path, title;
        size_t messages;
    };
    // A path beyond the limit is refused whole, never cut into another file's name.
    const Case cases[] = {{DemoCopy("a song.dvarp"), "dorvak Arrange [a song.dvarp]", 0},
                          {home.File(std::string(300, 'x') + ".dvarp"), "dorvak Arrange [a song.dvarp]", 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(SecondStart_Run(module.path(), "\"" + c.path + "\""), 0);
        // The file opens once the later start has its answer.
        uint32_t start = Clock_GetTicks();
        while (Title() != c.title && Clock_GetTicks() - start < 2000) Pump(10);
        EXPECT_EQ(Title(), c.title);
        EXPECT_GT(Units_Count(), 0);
        ASSERT_EQ(messages.size(), c.messages);
    }
    EXPECT_EQ(messages.back().text, PATH_TOO_LONG_MESSAGE);
}

// The running composer answers a later start as soon as it has the path: a box about the file
// (here: it ends early) does not keep the later start waiting until the box is closed.
TEST_F(ComposerTest, ASecondStartEndsAtOnceWhileItsFileShowsAnErrorBox)
{
    Start();
    const std::string broken = home.File("broken.dvarp");
    std::ofstream(broken) << "DVARRANGE-050608";
    const pid_t pid = SecondStart_Spawn(module.path(), "\"" + broken + "\"");
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false, box_shown = false;
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        box_shown = true;
        char text[512] = "";
        Dialog_GetItemText(dialog, 1000, text, sizeof(text));
        messages.push_back({text, name});
        // The box stays open until the later start has ended (5 s at most).
        uint32_t start = Clock_GetTicks();
        while (!ended && Clock_GetTicks() - start < 5000) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            Pump(10);
        }
        TestHook_Click(dialog, IDOK);
    });
    uint32_t start = Clock_GetTicks();
    while (!box_shown && Clock_GetTicks() - start < 15000) Pump(10);
    EXPECT_TRUE(ended) << "the later start waited for the box";
    if (!ended) waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(messages, (std::vector<Shown>{{"read file.\nthe file ends early", "DLG_MESSAGE"}}));
}

// A pipe or a device chosen as the file to save to is refused with a message: it is never made a
// regular file, and no save waits for a reader of the pipe.
TEST_F(ComposerTest, ASaveToAPipeIsRefusedAndSaysWhy)
{
    Start(DemoCopy());
    Project_SetModified(true);
    const std::string fifo = home.File("pipe.dvarp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChooseFile(fifo);
    Command(CMD_SAVE_AS);
    EXPECT_EQ(messages, (std::vector<Shown>{{"open file\nnot a regular file (a device or a pipe)", "error"}}));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]*");
}

TEST_F(ComposerTest, SaveAsThenReloadGivesTheSameBytes)
{
    std::string path = DemoCopy();
    Start(path);
    std::string first = home.File("first.dvarp"), second = home.File("second.dvarp");
    ChooseFile(first);
    Command(CMD_SAVE_AS);
    EXPECT_EQ(Title(), "dorvak Arrange [first.dvarp]");
    EXPECT_STREQ(Project_GetPath(), first.c_str());
    ASSERT_TRUE(ProjectFile_Load(window, first.c_str()));
    ChooseFile(second);
    Command(CMD_SAVE_AS);
    EXPECT_FALSE(ReadFile(first).empty());
    EXPECT_EQ(ReadFile(first), ReadFile(second));
    EXPECT_EQ(ReadFile(first), ReadFile(path));
    EXPECT_EQ(file_dialogs, (std::vector<std::string>{"Save Project File..", "Save Project File.."}));
    EXPECT_TRUE(messages.empty());

    // A tune beside it; the project's path and mark stay.
    std::string tune = home.File("song.dvtune");
    ChooseFile(tune);
    Command(CMD_OUTPUT_TUNE);
    EXPECT_TRUE(SongFile_Read(tune.c_str(), nullptr, false));
    ASSERT_TRUE(ProjectFile_Load(window, second.c_str()));
    EXPECT_EQ(Title(), "dorvak Arrange [second.dvarp]");

    // Ctrl+S saves over the project's own file and clears the mark.
    Song_SetName("renamed");
    Project_SetModified(true);
    CtrlKey('S');
    EXPECT_EQ(Title(), "dorvak Arrange [second.dvarp]");
    ASSERT_TRUE(ProjectFile_Load(window, second.c_str()));
    EXPECT_STREQ(Song_GetName(), "renamed");
    // Save without a path asks for one.
    dialog_handler = [](Window* dialog, const char* name) {
        EXPECT_STREQ(name, "DLG_YESNO");
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_INITIALIZE);
    EXPECT_EQ(Title(), "dorvak Arrange [-]");
    EXPECT_EQ(Units_Count(), 0);
    ChooseFile("");
    Command(CMD_SAVE);
    EXPECT_EQ(file_dialogs.size(), 4u);
}

TEST_F(ComposerTest, AFailedSaveKeepsTheWindowTheSongAndTheOldFile)
{
    TestFolder songs;
    std::string path = songs.File("demo.dvarp");
    std::filesystem::copy_file(DemoProject(), path);
    std::string before = ReadFile(path);
    Start(path);
    Song_SetName("changed");
    Project_SetModified(true);
    {
        SavesFail fail(songs.path());
        CtrlKey('S');
        Command(CMD_SAVE);
        answer = IDYES;
        TestHook_Close(window);  // "may i save?" Yes, and the save fails: the window stays
        Pump();
    }
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].caption, "error");
    // The step that failed, and under it the system's reason (root is held back by the size limit
    // alone).
    const std::string reason = messages[0].text.substr(messages[0].text.find('\n') + 1);
    EXPECT_TRUE(reason == strerror(EFBIG) || reason == strerror(EACCES)) << messages[0].text;
    EXPECT_EQ(boxes, (std::vector<Shown>{{"may i save?", "dorvak Arrange"}}));
    ASSERT_EQ(Session_GetWindow(), window);
    EXPECT_TRUE(Window_IsVisible(window));
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]*");
    EXPECT_STREQ(Song_GetName(), "changed");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FolderNames(songs.path()), (std::vector<std::string>{"demo.dvarp"}));
    // A failed save as neither changes the project's path nor leaves a file.
    {
        SavesFail fail(songs.path());
        ChooseFile(songs.File("other.dvarp"));
        Command(CMD_SAVE_AS);
    }
    EXPECT_STREQ(Project_GetPath(), path.c_str());
    EXPECT_EQ(FolderNames(songs.path()), (std::vector<std::string>{"demo.dvarp"}));
}

// "may i save?" before close, drop and load: Yes saves and goes on, No goes on, Cancel stays.
TEST_F(ComposerTest, MayISaveBeforeCloseDropAndLoad)
{
    enum Action { CLOSE, DROP, LOAD };
    struct Case {
        Action action;
        int answer;
        bool saved, went_on;
    };
    const Case cases[] = {
        {CLOSE, IDYES, true, true}, {CLOSE, IDNO, false, true}, {CLOSE, IDCANCEL, false, false},
        {DROP, IDYES, true, true},  {DROP, IDNO, false, true},  {DROP, IDCANCEL, false, false},
        {LOAD, IDYES, true, true},  {LOAD, IDNO, false, true},  {LOAD, IDCANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", answer " << c.answer);
        std::string path = DemoCopy(), other = DemoCopy("other.dvarp");
        Start(path);
        Song_SetName("changed");
        Project_SetModified(true);
        boxes.clear();
        answer = c.answer;
        switch (c.action) {
        case CLOSE: TestHook_Close(window); break;
        case DROP: TestHook_Drop(window, {other, path}); break;
        case LOAD:
            ChooseFile(other);
            Command(CMD_LOAD);
            break;
        }
        Pump();
        EXPECT_EQ(boxes, (std::vector<Shown>{{"may i save?", "dorvak Arrange"}}));
        ASSERT_TRUE(SongFile_Read(path.c_str(), nullptr, true));
        EXPECT_EQ(std::string(Song_GetName()) == "changed", c.saved);
        if (c.action == CLOSE) {
            EXPECT_EQ(Session_GetWindow() == nullptr, c.went_on);
        } else {
            window = Session_GetWindow();
            EXPECT_EQ(Title(), c.went_on ? "dorvak Arrange [other.dvarp]" : "dorvak Arrange [demo.dvarp]*");
        }
        Composer_Shutdown();
        window = nullptr;
    }
}

TEST_F(ComposerTest, AHandOverOrDropUnderAModalDialogWaitsUntilItCloses)
{
    std::string path = DemoCopy();
    Start();
    std::string title_under_dialog;
    dialog_handler = [&](Window* dialog, const char*) {
        TestHook_Drop(window, {path});
        Pump(100);
        title_under_dialog = Title();
        TestHook_CloseDialog(dialog);
    };
    Command(CMD_ABOUT);
    EXPECT_EQ(title_under_dialog, "dorvak Arrange [-]");
    uint32_t start = Clock_GetTicks();
    while (Title() != "dorvak Arrange [demo.dvarp]" && Clock_GetTicks() - start < 2000) Pump(10);
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]");
}

TEST_F(ComposerTest, TooLongPathsAndBrokenTimingAreRefusedWithAMessage)
{
    // A project whose measure lines could not be drawn.
    std::string broken = home.File("broken.dvarp");
    ASSERT_TRUE(Song_Create());
    Master_Set(0, 120.0f, 480);
    ASSERT_TRUE(SongFile_Save(broken.c_str(), false));
    Song_Release();

    Start(broken);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "error");
    EXPECT_NE(messages[0].text.find("beats per measure"), std::string::npos);
    EXPECT_EQ(Title(), "dorvak Arrange [-]");
    EXPECT_EQ(Master_GetBeatNum(), MASTER_DEFAULT_BEAT_NUM);

    std::string path = DemoCopy();
    ASSERT_TRUE(ProjectFile_Load(window, path.c_str()));
    int units = Units_Count();
    std::string long_path = "/tmp/" + std::string(300, 'x') + ".dvarp";
    TestHook_Drop(window, {long_path});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "file path too long");
    EXPECT_EQ(Title(), "dorvak Arrange [demo.dvarp]");
    EXPECT_EQ(Units_Count(), units);
}

TEST_F(ComposerTest, JapaneseModeTranslatesTitleMenuAndPrompts)
{
    module.Write("japanese.ico", "");
    Start();
    EXPECT_EQ(Title(), "ドルヴァクアレンジ [-]");
    char text[128];
    Menu_GetItemText(Session_GetMenu(), 0, text, sizeof(text));
    EXPECT_STREQ(text, "ファイル");
    Menu_GetItemText(Menu_GetSubmenu(Session_GetMenu(), 0), 0, text, sizeof(text));
    EXPECT_STREQ(text, "読み込み");
    Project_SetModified(true);
    answer = IDCANCEL;
    TestHook_Close(window);
    EXPECT_EQ(boxes, (std::vector<Shown>{{"変更を上書きしますか？", "ドルヴァクアレンジ"}}));
    ASSERT_NE(Session_GetWindow(), nullptr);
}

TEST_F(ComposerTest, ConfigBringsSoundBackAfterAFailedStart)
{
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Start(DemoCopy());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(AudioOut_IsRunning());
    EXPECT_EQ(Unit_Get(0)->material.tones[0].data, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "initialize active tone");
    // A unit whose sound cannot be made, first in the table: it stays silent, the others play.
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
    ASSERT_TRUE(Unit_SetVoiceCount(Unit_Get(Units_Count() - 1), 1));
    Unit_Get(Units_Count() - 1)->material.voices[0].wave_type = WAVE_PCM;  // without samples
    Unit_Move(Units_Count() - 1, 0);
    dialog_handler = [](Window* dialog, const char* name) {
        EXPECT_STREQ(name, "DLG_CONFIG");
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_CONFIG);
    EXPECT_TRUE(AudioOut_IsRunning());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "unit active tone");
    EXPECT_EQ(Unit_Get(0)->material.tones[0].data, nullptr);
    Unit_Remove(0);
    // The settings were kept for the next start.
    EXPECT_TRUE(std::filesystem::exists(std::string(Session_GetTempFolder()) + "/config.bin"));
    // Loaded without sound, the units are prepared now.
    ASSERT_GT(Units_Count(), 0);
    for (int i = 0; i < Units_Count(); i++) EXPECT_NE(Unit_Get(i)->material.tones[0].data, nullptr) << i;
}

TEST_F(ComposerTest, ArrowsScrollABeatAndCtrlWheelZoomsWithinItsLevels)
{
    Start(DemoCopy());
    ScrollBar* bar = Panels_GetGridScrollBar();
    const int x = 300, y = 200;  // over the unit rows
    TestHook_Mouse(window, MSG_MOUSEMOVE, x, y);
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, false);
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, false);
    EXPECT_EQ(ScrollBar_GetOffset(bar), 2 * View_GetPixelsPerBeat());
    Key(VK_LEFT, true);
    Key(VK_LEFT, false);
    EXPECT_EQ(ScrollBar_GetOffset(bar), View_GetPixelsPerBeat());

    // Ctrl + wheel forward zooms out, backward in; nothing beyond ×½ and ×4.
    struct Case {
        int from, delta, to;
    };
    for (const Case& c : {Case{1, 120, 0}, Case{0, 120, 0}, Case{2, -120, 3}, Case{3, -120, 3}}) {
        View_SetZoom(c.from);
        Key(VK_CONTROL, true);
        TestHook_Wheel(window, c.delta, x, y);
        Key(VK_CONTROL, false);
        EXPECT_EQ(View_GetZoom(), c.to) << c.from << " " << c.delta;
    }
    // Without Ctrl the wheel scrolls the unit rows.
    ScrollBar* units = Panels_GetUnitScrollBar();
    ASSERT_EQ(ScrollBar_GetOffset(units), 0);
    TestHook_Wheel(window, -120, x, y);
    TestHook_Mouse(window, MSG_MOUSEMOVE, x + 1, y);
    EXPECT_GT(ScrollBar_GetOffset(units), 0);
}

TEST_F(ComposerTest, FramesArePacedOnATwentyMillisecondGrid)
{
    Start();
    TestHook_Mouse(window, MSG_MOUSEMOVE, 300, 200);
    int64_t redraws = Frame_GetRedrawCount();
    uint32_t start = Clock_GetTicks();
    for (int i = 0; i < 6; i++) TestHook_Mouse(window, MSG_MOUSEMOVE, 300 + i, 200);
    // Six frames in a row: each waits for its step of the grid (a lower bound only).
    EXPECT_GE(Clock_GetTicks() - start, 5 * FRAME_INTERVAL_MS);
    EXPECT_EQ(Frame_GetRedrawCount(), redraws + 6);
}
