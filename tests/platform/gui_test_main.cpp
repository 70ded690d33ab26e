// Entry of the GUI tests: starts the toolkit (offscreen unless a platform is chosen) before the
// tests run, and doubles as the second process of the single-instance test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "framework/instance.h"
#include "framework/paths.h"
#include "platform/window.h"

// argv: --instance-child <temp folder> <path or ""> <lock name> <socket name>
static int InstanceChild(char** argv)
{
    LastFolder_SetFolder(argv[2]);
    RelatedFile_Write(argv[3]);
    InstanceGuard guard{};
    int may_start = Instance_Check(&guard, argv[4], argv[5], MSG_USER);
    Instance_Release(&guard);
    return may_start == INSTANCE_MAY_START ? 3 : may_start == INSTANCE_HANDED_OVER ? 0 : 4;
}

// Leaks inside the font library the toolkit loads are not ours; the leak checker of sanitizer
// builds asks for this list.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    if (!Platform_Init(&toolkit_argc, toolkit_argv)) return 2;
    if (argc == 6 && strcmp(argv[1], "--instance-child") == 0) return InstanceChild(argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
