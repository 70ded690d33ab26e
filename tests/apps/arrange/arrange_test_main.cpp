// Entry of the composer tests: a private runtime folder (so the single-instance lock of these
// tests meets no running composer), the toolkit offscreen and sound on the dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/window.h"

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/dvarrange_test_run_XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    std::string runtime = pattern;
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    if (!Platform_Init(&toolkit_argc, toolkit_argv)) return 2;
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code error;
    std::filesystem::remove_all(runtime, error);
    return result;
}
