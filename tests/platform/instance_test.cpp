// The single-instance guard across processes: a second start hands its path to the first and
// ends; after the first releases the guard, a start may run.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "framework/instance.h"
#include "framework/paths.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "tests/framework/test_folder.h"

extern char** environ;

namespace {
std::string g_handed_over;
int g_handovers = 0;

intptr_t FirstInstanceProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    if (message == MSG_USER) {
        g_handovers++;
        char path[PATH_SIZE];
        g_handed_over = RelatedFile_Read(path) ? path : "<none>";
        return 0;
    }
    return Window_DefaultProc(window, message, wparam, lparam);
}

// Runs this test program as a second start and keeps the first one's window answering meanwhile.
int RunSecondStart(const std::string& folder, const std::string& path, const std::string& lock,
                   const std::string& socket)
{
    std::string self = "/proc/self/exe";
    std::string flag = "--instance-child";
    char* argv[] = {self.data(), flag.data(), const_cast<char*>(folder.c_str()), const_cast<char*>(path.c_str()),
                    const_cast<char*>(lock.c_str()), const_cast<char*>(socket.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) return -1;
    uint32_t start = Clock_GetTicks();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock_GetTicks() - start > 30000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        Platform_ProcessEvents(10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}
}  // namespace

TEST(InstanceTest, SecondStartHandsItsPathToTheFirst)
{
    TestFolder folder;
    LastFolder_SetFolder(folder.path().c_str());
    std::string lock = "dvtest_" + std::to_string(getpid());
    std::string socket = "map_" + lock;
    g_handovers = 0;

    InstanceGuard guard{};
    ASSERT_EQ(Instance_Check(&guard, lock.c_str(), socket.c_str(), MSG_USER), INSTANCE_MAY_START);
    WindowDesc desc{"first", 160, 72, false, nullptr, FirstInstanceProc};
    Window* window = Window_Create(&desc);
    ASSERT_EQ(Instance_Publish(&guard, lock.c_str(), socket.c_str(), window), 1);

    // Hidden (as while a WAV file is built): the second start still ends, and nothing is handed over.
    EXPECT_EQ(RunSecondStart(folder.path(), "/music/early.dvtune", lock, socket), 0);
    EXPECT_EQ(g_handovers, 0);
    EXPECT_FALSE(Window_IsVisible(window));
    Window_Show(window, SHOW_MINIMIZED);

    EXPECT_EQ(RunSecondStart(folder.path(), "/music/a song.dvtune", lock, socket), 0);
    EXPECT_EQ(g_handovers, 1);
    EXPECT_EQ(g_handed_over, "/music/a song.dvtune");
    EXPECT_TRUE(Window_IsVisible(window));  // brought to the front

    // Without a path the hand-over file is gone: the first instance only comes to the front.
    EXPECT_EQ(RunSecondStart(folder.path(), "", lock, socket), 0);
    EXPECT_EQ(g_handovers, 2);
    EXPECT_EQ(g_handed_over, "<none>");

    Instance_Release(&guard);
    Window_Destroy(window);
    EXPECT_EQ(RunSecondStart(folder.path(), "", lock, socket), 3);
}

TEST(InstanceTest, ReleaseIsSafeOnAnEmptyGuardAndNamesCannotLeaveTheFolder)
{
    InstanceGuard guard{};
    Instance_Release(&guard);
    EXPECT_EQ(Instance_Check(&guard, "../escape", "map", 0), INSTANCE_FAILED);
    EXPECT_EQ(guard.mutex, nullptr);
}
