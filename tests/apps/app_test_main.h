// The entry the programs' window tests share: a private runtime folder (so the single-instance
// lock of the tests meets no running program), the toolkit offscreen on the dummy sound driver,
// and the second start that the hand-over tests run as a child: "--second-start <module folder>
// <command line>". Include it from the test program's main file only: it defines the leak
// checker's suppressions, which the checker finds by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/window.h"

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

// `second_start` starts the program on (module folder, command line), shuts it down and returns
// whether the start handed over. `child`, when given, runs a test's own child process started as
// "--child <arguments…>" (for example a run that is killed) and returns its exit code. Returns the
// process's exit code.
inline int AppTests_Main(int argc, char** argv, const char* program, bool (*second_start)(const char*, const char*),
                         int (*child)(int, char**) = nullptr)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool second = argc == 4 && strcmp(argv[1], "--second-start") == 0;
    bool in_child = child && argc >= 2 && strcmp(argv[1], "--child") == 0;
    std::string runtime;
    if (!second && !in_child) {
        std::string pattern = std::string("/tmp/") + program + "_test_run_XXXXXX";
        if (!mkdtemp(pattern.data())) return 2;
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    if (!Platform_Init(&toolkit_argc, toolkit_argv)) return 2;
    if (second) return second_start(argv[2], argv[3]) ? 0 : 3;
    if (in_child) return child(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code error;
    std::filesystem::remove_all(runtime, error);
    return result;
}
