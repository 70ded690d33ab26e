// Entry of the composer tests: a private runtime folder (so the single-instance lock of these
// tests meets no running composer), the toolkit offscreen, and the second start of the hand-over
// test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "apps/arrange/composer.h"
#include "platform/window.h"

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool second_start = argc == 4 && strcmp(argv[1], "--second-start") == 0;
    std::string runtime;
    if (!second_start) {
        char pattern[] = "/tmp/dvarrange_test_run_XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", pattern, 1);
    }
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    if (!Platform_Init(&toolkit_argc, toolkit_argv)) return 2;
    if (second_start) {
        // argv: --second-start <module folder> <command line>
        int result = Composer_Start(argv[2], argv[3]);
        Composer_Shutdown();
        return result == COMPOSER_HANDED_OVER ? 0 : 3;
    }
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code error;
    std::filesystem::remove_all(runtime, error);
    return result;
}
