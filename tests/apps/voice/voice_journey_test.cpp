// A user's hands on the real program: dvVoice on a virtual X server, keys typed through X, and
// the sound that reached SDL's disk driver. Skipped where xvfb-run or xdotool is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/framework/test_folder.h"

extern char** environ;

namespace {

bool OnPath(const char* program)
{
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

// Waits for the window, gives it the keyboard, and holds Z until a second of sound more
// has reached the disk file; every wait polls with a limit.
const char* const kScript = R"script(
out="$SDL_DISKAUDIOFILE"
"$DVVOICE" & pid=$!
poll() { for i in $(seq 1 400); do kill -0 $pid 2>/dev/null || return 1; eval "$1" && return 0; sleep 0.05; done; return 1; }
poll '[ -n "$(xdotool search --name "dorvak Voice" 2>/dev/null)" ]' || { kill $pid; exit 3; }
xdotool windowfocus "$(xdotool search --name "dorvak Voice" | head -1)"
poll '[ -s "$out" ]' || { kill $pid; exit 4; }
target=$(( $(stat -c %s "$out") + 176400 ))
xdotool keydown z
poll '[ $(stat -c %s "$out") -ge $target ]'
xdotool keyup z
kill $pid
wait $pid
exit 0
)script";

}  // namespace

TEST(VoiceJourney, TypedNoteReachesTheSoundDeviceAtItsPitch)
{
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    TestFolder folder;
    const std::string raw = folder.File("out.raw");
    // The child runs on the real X platform and the disk driver, whatever the tests run on.
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw,
                                    "DORVAK_HOME=" + folder.path(), "XDG_RUNTIME_DIR=" + folder.path(),
                                    std::string("DVVOICE=") + DVVOICE_PATH};
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "SDL_AUDIODRIVER" && name != "DORVAK_HOME" &&
            name != "XDG_RUNTIME_DIR" && name != "DISPLAY") {
            env.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Servers of other test runs on this machine start at 99: begin elsewhere, and let -a move on
    // from a number in use.
    std::string xvfb = "xvfb-run", auto_flag = "-a", number_flag = "-n", number = std::to_string(100 + getpid() % 800),
                server_flag = "-s", server = "-screen 0 1024x768x24", sh = "sh", c = "-c", script = kScript;
    char* argv[] = {xvfb.data(), auto_flag.data(), number_flag.data(), number.data(), server_flag.data(), server.data(),
                    sh.data(), c.data(), script.data(), nullptr};
    // Its own process group, so that a journey that hangs ends with everything it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, xvfb.c_str(), nullptr, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    uint32_t start = Clock_GetTicks();
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock_GetTicks() - start > 60000) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the journey did not end within a minute";
        }
        Clock_Sleep(20);
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // 44100 Hz, 16 bits, stereo (the default settings): the left channel from the note's start.
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> left;
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof(frame))) left.push_back(frame[0]);
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 1000) first++;
    ASSERT_LT(first + 11025, left.size()) << "no quarter second of sound after the key went down";
    int rising = 0;
    for (size_t i = first; i + 1 < first + 11025; i++) rising += left[i] < 0 && left[i + 1] >= 0;
    // Z plays note 69: the default voice's basic key 45 two octaves up, 441 Hz on this table.
    EXPECT_NEAR(rising * 4.0, 441.0, 6.0);
}
