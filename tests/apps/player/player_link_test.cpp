// Loading the engine library: a missing or foreign library is refused with a reason, the program
// without its library ends with a message instead of a crash, and with the real library the
// player plays the demo tune.
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "tests/apps/player/player_fixture.h"

TEST(DorvakLinkTest, MissingOrForeignLibraryIsRefusedWithAReason)
{
    char error[1024];
    EXPECT_FALSE(DorvakLink_LoadFile("/nonexistent/libdorvak.so.0", error, sizeof(error)));
    EXPECT_NE(std::string(error).find("/nonexistent/libdorvak.so.0"), std::string::npos) << error;
    EXPECT_EQ(Dorvak(), nullptr);
    // The math library opens without trouble, so the refusal must come from the symbol lookup.
    // Dorvak() has to stay null after it, or callers would take a half-filled table for a usable
    // one.
    EXPECT_FALSE(DorvakLink_LoadFile("libm.so.6", error, sizeof(error)));
    EXPECT_NE(std::string(error).find("has no dorvak_Ready"), std::string::npos) << error;
    EXPECT_EQ(Dorvak(), nullptr);
    // With LD_LIBRARY_PATH set, the loader could find an engine library outside the empty folder,
    // and the expected failure would say nothing.
    if (!getenv("LD_LIBRARY_PATH")) {
        TestFolder empty;
        EXPECT_FALSE(DorvakLink_Load(empty.path().c_str(), error, sizeof(error)));
        std::string text = error;
        EXPECT_NE(text.find("libdorvak.so.0"), std::string::npos) << text;
        EXPECT_NE(text.find(empty.path()), std::string::npos) << text;
    }
}

// A library that is there but cannot be loaded is reported with the loader's reason, never as
// one that was not found; installed, the library is found in the library folder.
TEST(DorvakLinkTest, ALibraryFoundButBrokenGivesTheLoadersReason)
{
    TestFolder folder;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the loader opens the file.
    std::ofstream(folder.File("libdorvak.so.0")) << "not a library";
    char error[1024];
    EXPECT_FALSE(DorvakLink_Load(folder.path().c_str(), error, sizeof(error)));
    std::string text = error;
    EXPECT_NE(text.find(folder.File("libdorvak.so.0")), std::string::npos) << text;
    EXPECT_EQ(text.find("found neither"), std::string::npos) << text;
    EXPECT_EQ(Dorvak(), nullptr);

    // Another library under the name: the operation it lacks is named.
    Dl_info math{};
    // The address of cos leads to the file of the math library that this process has loaded,
    // wherever the system keeps it. The cast picks the double overload, since <cmath> declares
    // several.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &math), 0);
    // copy_file reports an error when the target exists, so the text file has to go first.
    std::filesystem::remove(folder.File("libdorvak.so.0"));
    std::filesystem::copy_file(math.dli_fname, folder.File("libdorvak.so.0"));
    EXPECT_FALSE(DorvakLink_Load(folder.path().c_str(), error, sizeof(error)));
    EXPECT_NE(std::string(error).find("has no dorvak_Ready"), std::string::npos) << error;

#ifdef DORVAK_LIBRARY_FILE
    // The installed layout is rebuilt in a temporary folder: the program's folder is bin, and the
    // library folder is given relative to it. Only bin is passed to the load, which must find the
    // rest.
    TestFolder installed;
    std::string bin = installed.File("bin"), lib = installed.path() + "/bin/" + DORVAK_TEST_LIBRARY_FOLDER;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(lib);
    std::filesystem::copy_file(DORVAK_LIBRARY_FILE, lib + "/libdorvak.so.0");
    EXPECT_TRUE(DorvakLink_Load(bin.c_str(), error, sizeof(error))) << error;
    EXPECT_NE(Dorvak(), nullptr);
    // These tests have no fixture to clean up after them, so the library is released here and
    // later tests start without it.
    DorvakLink_Release();
#endif
}

TEST(DorvakLinkTest, PlayerWithoutItsLibraryEndsWithAMessage)
{
    TestFolder folder;
    std::string program = folder.File("dvPlayer");
    // The program runs as a copy in a folder of its own, so that no library lies at a place
    // relative to it.
    std::filesystem::copy_file(DVPLAYER_PATH, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::string err = folder.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string home = "HOME=" + folder.path(), dorvak_home = "DORVAK_HOME=" + folder.path();
    // The child gets these two variables and nothing else: no LD_LIBRARY_PATH that could lead to a
    // library, and no display. The strings own the memory behind the pointers and must live until
    // the spawn returns.
    char* envp[] = {home.data(), dorvak_home.data(), nullptr};
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal does not count as exited, so a crash stops the test here, before
    // the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    EXPECT_NE(text.str().find("dvPlayer: The dorvak engine library (libdorvak.so.0)"), std::string::npos) << text.str();
}

// The program answers --version before it looks for its library or a display.
TEST(DorvakLinkTest, VersionIsAnsweredWithoutLibraryOrDisplay)
{
    TestFolder folder;
    std::string out = folder.File("stdout.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = DVPLAYER_PATH, option = "--version";
    char* argv[] = {program.data(), option.data(), nullptr};
    // The empty environment takes away the display and the library path together.
    char* envp[] = {nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    // The whole output is compared, so an extra line on standard output would also fail the test.
    EXPECT_EQ(text.str(), "dvPlayer 0.5.1.0\n");
}

TEST_F(PlayerTest, RealLibraryPlaysTheDemoTune)
{
#ifndef DORVAK_LIBRARY_FILE
    GTEST_SKIP() << "built without the engine library";
#else
    char error[1024];
    // SetUp has put the fake in place; the real library must take over before Start, because the
    // player makes its first calls there.
    ASSERT_TRUE(DorvakLink_LoadFile(DORVAK_LIBRARY_FILE, error, sizeof(error))) << error;
    std::string demo = std::string(DORVAK_DEMO_DIR) + "/demo.dvtune";
    Start(demo);
    EXPECT_EQ(Title(), "dorvak Player [demo.dvtune]");
    ASSERT_EQ(State().play_state, PLAY_PLAYING);
    EXPECT_GT(State().song_clocks, 0);
    // Real playback moves the marker, so events are pumped until it has passed x 20, for 10
    // seconds at most. The unsigned difference stays right when the tick counter wraps.
    uint32_t start = Clock_GetTicks();
    while (State().marker.left <= 20 && Clock_GetTicks() - start < 10000) Pump(20);
    EXPECT_GT(State().marker.left, 20);
    EXPECT_GT(State().last_position, 0);
    // Loop off while it plays, then stop it with the button: it fades out.
    Click(LOOP_X + 2, LOOP_Y + 2);
    EXPECT_EQ(State().loop, 0);
    Click(PLAY_X + 4, PLAY_Y + 4);
    // The player counts as stopped as soon as the button is released, while the library is still
    // fading; the next loop waits for that end.
    EXPECT_EQ(State().play_state, PLAY_STOPPED);
    start = Clock_GetTicks();
    while (Dorvak()->Tune_IsPlaying() && Clock_GetTicks() - start < 10000) Pump(20);
    EXPECT_FALSE(Dorvak()->Tune_IsPlaying());
    // The library is silent by now; these events let the player notice it and empty the marker,
    // which shows as left equal to right.
    Pump(300);
    EXPECT_EQ(State().marker.left, State().marker.right);
#endif
}
