// Journeys of real input: a shell script that drives a program through xdotool on a private
// virtual X server, run in its own process group with a time limit.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"

extern char** environ;

inline bool XJourney_OnPath(const char* program)
{
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

// Runs `script` with `shell` under xvfb-run on a screen of `screen_size` ("1024x768"). `env` comes first; of this process's environment the
// platform, sound, home and display variables are left out, so the child runs on the real X
// platform whatever the tests run on. Returns the script's exit status, −1 when it could not be
// started, did not end within `limit_ms` (everything it started is killed) or ended by a signal.
inline int XJourney_Run(const std::string& shell, const std::string& script, std::vector<std::string> env,
                        uint32_t limit_ms, const std::string& screen_size = "1024x768")
{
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
                server_flag = "-s", server = "-screen 0 " + screen_size + "x24", sh = shell, c = "-c", text = script;
    char* argv[] = {xvfb.data(), auto_flag.data(), number_flag.data(), number.data(), server_flag.data(), server.data(),
                    sh.data(), c.data(), text.data(), nullptr};
    // Its own process group, so that a journey that hangs ends with everything it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, xvfb.c_str(), nullptr, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return -1;
    int status = 0;
    uint32_t start = Clock_GetTicks();
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock_GetTicks() - start > limit_ms) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        Clock_Sleep(20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
