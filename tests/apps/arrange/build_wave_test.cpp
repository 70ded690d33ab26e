// Output [*.wav] through the window procedure: the file dialog, the progress dialog with the main
// window hidden, the file it writes (the same bytes as `dvtool render`), Cancel and a failed
// build leaving an earlier file as it was.
#include <spawn.h>
#include <sys/wait.h>

#include "apps/arrange/dialogs_project.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/session.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "tests/apps/arrange/composer_fixture.h"

extern char** environ;

namespace {

class BuildWaveTest : public ComposerTest {
protected:
    // The progress dialog is left to run (or cancelled at once with `cancel`); what it showed is
    // noted.
    void WatchBuild(bool cancel = false)
    {
        dialog_handler = [this, cancel](Window* dialog, const char* name) {
            if (std::string(name) != "DLG_BUILDPROGRESS") {
                TestHook_CloseDialog(dialog);
                return;
            }
            builds++;
            main_visible_during_build = Window_IsVisible(window);
            char title[64] = "";
            Window_GetTitle(dialog, title, sizeof(title));
            build_title = title;
            if (cancel) TestHook_Click(dialog, IDCANCEL);
        };
    }
    void SetBuildFormat(int32_t rate, int32_t bits, int32_t channels)
    {
        Session_GetShell()->config.build_rate = rate;
        Session_GetShell()->config.build_bits = bits;
        Session_GetShell()->config.build_channels = channels;
    }
    // `dvtool render` of `in` at the format into `out`; its exit status.
    static int Render(const std::string& in, const std::string& out, int32_t rate, int32_t bits, int32_t channels)
    {
        std::vector<std::string> args = {DVTOOL_PATH, "render", in, out, "--quiet", "--rate", std::to_string(rate),
                                         "--bits", std::to_string(bits), "--channels", std::to_string(channels)};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int builds = 0;
    bool main_visible_during_build = true;
    std::string build_title;
};

TEST_F(BuildWaveTest, WritesTheBytesOfDvtoolRenderInEveryFormat)
{
    Start(DemoCopy());
    WatchBuild();
    struct Format {
        int32_t rate, bits, channels;
    };
    for (const Format& f : {Format{44100, 16, 2}, Format{22050, 8, 1}, Format{11025, 16, 1}}) {
        SCOPED_TRACE(std::to_string(f.rate) + " " + std::to_string(f.bits) + " " + std::to_string(f.channels));
        SetBuildFormat(f.rate, f.bits, f.channels);
        messages.clear();
        ChooseFile(home.File("song.wav"));
        Command(CMD_BUILD_WAVE);
        ASSERT_EQ(Render(DemoProject(), home.File("tool.wav"), f.rate, f.bits, f.channels), 0);
        ASSERT_TRUE(home.Exists("song.wav"));
        EXPECT_TRUE(home.Read("song.wav") == home.Read("tool.wav"));
        EXPECT_EQ(messages, (std::vector<Shown>{{"Build Completed -> song.wav", "dorvak Arrange"}}));
    }
    EXPECT_EQ(builds, 3);
    EXPECT_FALSE(main_visible_during_build);
    EXPECT_TRUE(Window_IsVisible(window));
    EXPECT_EQ(build_title, "Building..");
    // The file dialog proposes the song's name; the next one starts in the folder just used.
    ASSERT_FALSE(file_dialogs.empty());
    EXPECT_EQ(file_dialogs.back(), "Build WAVE..");
    SampleRequest request;
    Project_FillRequest(&request);
    EXPECT_EQ(request.output_path, home.File("Harbour Lights.wav"));
    EXPECT_FLOAT_EQ(request.tempo, Master_GetBeatTempo());
    EXPECT_EQ(request.end_meas, Master_GetPlayMeas());
    EXPECT_EQ(request.repeat_meas, Master_GetRepeatMeas());
    EXPECT_EQ(request.samples_per_second, 11025);
}

TEST_F(BuildWaveTest, CancelAndFailureLeaveTheEarlierFileAsItWas)
{
    Start(DemoCopy());
    // Long enough that Cancel comes long before the end.
    Master_SetMeasNum(4000);
    Master_SetLastMeas(0);
    const std::string earlier = "the user's earlier take";
    home.Write("take.wav", earlier);
    WatchBuild(true);
    ChooseFile(home.File("take.wav"));
    Command(CMD_BUILD_WAVE);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(home.Read("take.wav"), earlier);
    EXPECT_TRUE(messages.empty());  // cancelled silently
    EXPECT_TRUE(Window_IsVisible(window));

    // A folder that cannot be written: "build", and nothing left behind.
    Master_SetMeasNum(1);
    WatchBuild();
    ChooseFile(home.File("missing/take.wav"));
    Command(CMD_BUILD_WAVE);
    EXPECT_EQ(messages, (std::vector<Shown>{{"build", "error"}}));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_EQ(home.Read("take.wav"), earlier);
}

// A project handed over (or dropped) while the build thread reads the song waits for no one: it
// is refused, and the build goes on.
TEST_F(BuildWaveTest, NoProjectLoadsWhileBuilding)
{
    Start(DemoCopy());
    Master_SetMeasNum(4000);
    Master_SetLastMeas(0);
    const std::string other = DemoCopy("other.dvarp");
    bool loaded = true;
    dialog_handler = [this, &loaded, &other](Window* dialog, const char* name) {
        if (std::string(name) != "DLG_BUILDPROGRESS") return;
        loaded = ProjectFile_Load(window, other.c_str());
        TestHook_Click(dialog, IDCANCEL);
    };
    ChooseFile(home.File("long.wav"));
    Command(CMD_BUILD_WAVE);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(messages, (std::vector<Shown>{{"Building Now..", "dorvak Arrange"}}));
    EXPECT_EQ(Master_GetMeasNum(), 4000);
    EXPECT_FALSE(home.Exists("long.wav"));
}

TEST_F(BuildWaveTest, JapaneseTitleAndMessage)
{
    module.Write("japanese.ico", "");
    Start(DemoCopy());
    WatchBuild();
    ChooseFile(home.File("曲.wav"));
    Command(CMD_BUILD_WAVE);
    EXPECT_EQ(build_title, "ビルド中…");
    EXPECT_EQ(messages, (std::vector<Shown>{{"ビルドが完了しました -> 曲.wav", "ドルヴァクアレンジ"}}));
    EXPECT_TRUE(home.Exists("曲.wav"));
}

TEST_F(BuildWaveTest, CancelledFileDialogBuildsNothing)
{
    Start(DemoCopy());
    WatchBuild();
    ChooseFile("");
    Command(CMD_BUILD_WAVE);
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(home.Exists("build.path"));
}

// A song edited through the dialogs, saved and loaded again, builds as dvtool renders the saved
// file.
TEST_F(BuildWaveTest, EditedSavedAndReloadedSongBuildsAsTheToolRendersIt)
{
    Start(DemoCopy());
    dialog_handler = [](Window* dialog, const char* name) {
        if (std::string(name) == "DLG_DELAY") {
            TestHook_Select(dialog, 1074, 0);
            TestHook_Type(dialog, 1023, "2");
            TestHook_Type(dialog, 1068, "40");
            TestHook_Type(dialog, 1119, "1");
        } else if (std::string(name) == "DLG_PROJECT") {
            TestHook_Type(dialog, 1010, "100");
        }
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_DELAY_1);
    ProjectDialog_Edit(window);
    ASSERT_TRUE(ProjectFile_Save(window));
    const std::string saved = Project_GetPath();
    ASSERT_TRUE(ProjectFile_Load(window, saved.c_str()));
    float rate = 0.0f;
    Delay_Get(1, nullptr, nullptr, &rate, nullptr);
    EXPECT_EQ(rate, 40.0f);
    SetBuildFormat(44100, 16, 2);
    WatchBuild();
    ChooseFile(home.File("edited.wav"));
    Command(CMD_BUILD_WAVE);
    ASSERT_EQ(Render(saved, home.File("tool.wav"), 44100, 16, 2), 0);
    EXPECT_TRUE(home.Read("edited.wav") == home.Read("tool.wav"));
    EXPECT_GT(home.Read("edited.wav").size(), 1000000u);
}

}  // namespace
