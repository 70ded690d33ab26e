// The hand-over tests' later start: this test program run again as "--second-start <module
// folder> <command line>" (AppTests_Main), while the running program's windows keep answering.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "platform/clock.h"
#include "platform/window.h"

extern char** environ;

// Starts the later start: its process id, or -1 when it could not be started.
inline pid_t SecondStart_Spawn(const std::string& module_folder, const std::string& command_line)
{
    std::string self = "/proc/self/exe", flag = "--second-start", folder = module_folder, line = command_line;
    char* argv[] = {self.data(), flag.data(), folder.data(), line.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// Keeps the windows answering until it ends (30 s at most): its exit code, or -1 when it did not
// end by itself in time.
inline int SecondStart_Wait(pid_t pid)
{
    int status = 0;
    const uint32_t start = Clock_GetTicks();
    while (waitpid(pid, &status, WNOHANG) == 0 && Clock_GetTicks() - start < 30000) Platform_ProcessEvents(10);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both: the exit code of a later start on `command_line`, -1 when it failed to start or end.
inline int SecondStart_Run(const std::string& module_folder, const std::string& command_line)
{
    const pid_t pid = SecondStart_Spawn(module_folder, command_line);
    return pid < 0 ? -1 : SecondStart_Wait(pid);
}
