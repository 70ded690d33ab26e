// Setting › Volume: the desktop's mixer starts when one is installed; without one a message says
// what to install.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "framework/app_info.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"
#include "tests/framework/test_folder.h"

// Points PATH at an empty temporary folder, opens the volume control and expects a message, then
// puts a fake mixer script there and expects it to run without one. The dialog handler records the
// message text and presses OK.
TEST(VolumeControlTest, TheFirstMixerOnThePathStartsElseAMessageNamesWhatToInstall)
{
    TestFolder folder;
    const char* old_path = getenv("PATH");
    // Copied before setenv, which may invalidate the pointer from getenv.
    const std::string saved = old_path ? old_path : "";
    setenv("PATH", folder.path().c_str(), 1);
    std::string shown;
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        char text[512];
        Dialog_GetItemText(dialog, 1000, text, sizeof(text));
        shown = std::string(name) + ": " + text;
        TestHook_Click(dialog, IDOK);
    });

    EXPECT_EQ(VolumeControl_Open(nullptr), 0);
    EXPECT_NE(shown.find("DLG_MESSAGE: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("pavucontrol"), std::string::npos) << shown;

    // A mixer that leaves a mark when it runs.
    folder.Write("pwvucontrol", "#!/bin/sh\n: > \"$0.started\"\n");
    // Without the execute permission the script could not be started as a program.
    chmod(folder.File("pwvucontrol").c_str(), 0755);
    shown.clear();
    EXPECT_EQ(VolumeControl_Open(nullptr), 1);
    EXPECT_EQ(shown, "");
    // The mixer runs as a separate process, so its mark may appear late: poll for up to five
    // seconds.
    const uint32_t start = Clock_GetTicks();
    while (!folder.Exists("pwvucontrol.started") && Clock_GetTicks() - start < 5000) Clock_Sleep(20);
    EXPECT_TRUE(folder.Exists("pwvucontrol.started"));

    setenv("PATH", saved.c_str(), 1);
    TestHook_Clear();
}
