// Journeys of real input: a bash script that drives a program through xdotool in the X session
// of x_journey.sh (a private server, key repeat on), run in its own process group with a time limit.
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

// What every journey needs on the machine; a test skips itself without it.
inline bool XJourney_Available()
{
    return XJourney_OnPath("Xvfb") && XJourney_OnPath("xdotool") && XJourney_OnPath("xset");
}

// Runs `script` with bash after `xj_start` on a screen of `screen_size` ("1024x768"): the session's
// functions (xj_wait, xj_window, xj_focus, xj_client, xj_at, xj_click, xj_settle, xj_shot) are
// defined, DISPLAY is the private server's. `env` comes first; of this process's environment the
// platform, sound, home and display variables are left out, so the child runs on the real X
// platform whatever the tests run on. Returns the script's exit status (90 when the session could
// not start), −1 when it could not be started, did not end within `limit_ms` (everything it
// started is killed) or ended by a signal.
inline int XJourney_Run(const std::string& script, std::vector<std::string> env, uint32_t limit_ms,
                        const std::string& screen_size = "1024x768")
{
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "SDL_AUDIODRIVER" && name != "DORVAK_HOME" &&
            name != "XDG_RUNTIME_DIR" && name != "DISPLAY") {
            env.push_back(entry);
        }
    }
    env.push_back(std::string("XJOURNEY_SH=") + XJOURNEY_SH);
    env.push_back("XJOURNEY_SCREEN=" + screen_size);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string shell = "bash", c = "-c",
                text = ". \"$XJOURNEY_SH\" && xj_start \"$XJOURNEY_SCREEN\" || exit 90\n" + script;
    char* argv[] = {shell.data(), c.data(), text.data(), nullptr};
    // Its own process group, so that a journey that hangs ends with everything it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, shell.c_str(), nullptr, &attributes, argv, envp.data());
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
