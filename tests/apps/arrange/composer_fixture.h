// The composer started in fresh folders, and the hands of a user: keys, the wheel, drops, menu
// commands, dialogs answered through the test hooks, and what the window shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/arrange/composer.h"
#include "apps/arrange/project.h"
#include "apps/arrange/project_file.h"
#include "apps/arrange/session.h"
#include "framework/surface.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"
#include "platform/window.h"
#include "tests/framework/test_folder.h"

// A message the composer showed: a message box or the message dialog.
struct Shown {
    std::string text, caption;
    bool operator==(const Shown& other) const { return text == other.text && caption == other.caption; }
};

inline void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << "{\"" << shown.text << "\", \"" << shown.caption << "\"}";
}

inline std::string DemoProject()
{
    return std::string(DORVAK_DEMO_DIR) + "/demo.dvarp";
}

class ComposerTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("DORVAK_HOME", home.path().c_str(), 1);
        // Message boxes answer `answer`; the message dialog is read and closed.
        TestHook_SetMessageBoxHandler([this](const char* text, const char* caption, MessageBoxType) {
            boxes.push_back({text, caption});
            return answer;
        });
        TestHook_SetDialogHandler([this](Window* dialog, const char* name) { OnDialog(dialog, name); });
    }
    void TearDown() override
    {
        Composer_Shutdown();
        TestHook_Clear();
        unsetenv("DORVAK_HOME");
    }

    // Dialogs other than the message dialog are handed to `dialog_handler` when it is set, else
    // closed.
    void OnDialog(Window* dialog, const char* name)
    {
        if (std::string(name) == "DLG_MESSAGE") {
            char text[512] = "", caption[256] = "";
            Dialog_GetItemText(dialog, 1000, text, sizeof(text));
            Window_GetTitle(dialog, caption, sizeof(caption));
            messages.push_back({text, caption});
            TestHook_Click(dialog, IDOK);
        } else if (dialog_handler) {
            dialog_handler(dialog, name);
        } else {
            TestHook_CloseDialog(dialog);
        }
    }

    void Start(const std::string& command_line = "")
    {
        ASSERT_EQ(Composer_Start(module.path().c_str(), command_line.c_str()), COMPOSER_RUNNING);
        window = Session_GetWindow();
        ASSERT_NE(window, nullptr);
    }
    // A copy of the demo project in the home folder, to load and save over.
    std::string DemoCopy(const std::string& name = "demo.dvarp")
    {
        std::filesystem::copy_file(DemoProject(), home.File(name), std::filesystem::copy_options::overwrite_existing);
        return home.File(name);
    }
    static void Pump(int milliseconds = 30) { Platform_ProcessEvents(milliseconds); }
    void Command(unsigned command) { Window_Send(window, MSG_COMMAND, command, 0); }
    void Key(unsigned key, bool down) { TestHook_Key(window, key, down); }
    // Ctrl + `key`, pressed and released.
    void CtrlKey(unsigned key)
    {
        Key(VK_CONTROL, true);
        Key(key, true);
        Key(key, false);
        Key(VK_CONTROL, false);
    }
    std::string Title() const
    {
        char text[1024];
        Window_GetTitle(window, text, sizeof(text));
        return text;
    }
    // The file dialogs choose `path` (or are cancelled when it is empty) and note their titles.
    void ChooseFile(const std::string& path)
    {
        TestHook_SetFileBoxHandler([this, path](const FileBoxRequest* request) {
            file_dialogs.push_back(request->title ? request->title : "");
            if (path.empty()) return false;
            snprintf(request->path, request->size, "%s", path.c_str());
            return true;
        });
    }
    // The back buffer's pixel at client (x, y), or of a slot.
    static uint32_t Pixel(int x, int y, int slot = SURFACE_BACK_BUFFER)
    {
        int width = 0, height = 0;
        const uint32_t* pixels = Surface_GetPixels(slot, &width, &height);
        int m = Surface_GetMagnification();
        if (!pixels || x * m >= width || y * m >= height) return 0xFFFFFFFF;
        return pixels[static_cast<size_t>(y * m) * static_cast<size_t>(width) + static_cast<size_t>(x * m)];
    }

    TestFolder home, module;
    Window* window = nullptr;
    int answer = IDOK;
    std::vector<Shown> boxes;     // message boxes
    std::vector<Shown> messages;  // the message dialog
    std::vector<std::string> file_dialogs;
    std::function<void(Window*, const char*)> dialog_handler;
};
