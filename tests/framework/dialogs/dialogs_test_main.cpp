// Entry of the shared dialog tests: the toolkit starts (offscreen unless a platform is chosen)
// before the tests run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window.h"

// Leaks inside the font library the toolkit loads are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    if (!Platform_Init(&toolkit_argc, toolkit_argv)) return 2;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
