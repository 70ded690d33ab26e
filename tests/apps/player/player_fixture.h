// The player started on the fake library in fresh folders, and the hands of a user: clicks, keys,
// drops, menu commands, and what the window shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/player/dorvak_link.h"
#include "apps/player/player.h"
#include "apps/player/resources.h"
#include "framework/surface.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"
#include "platform/window.h"
#include "tests/apps/player/fake_dorvak.h"
#include "tests/framework/test_folder.h"

// A message box the player showed.
struct Box {
    std::string text, caption;
    bool operator==(const Box& other) const { return text == other.text && caption == other.caption; }
};

inline void PrintTo(const Box& box, std::ostream* out)
{
    *out << "{\"" << box.text << "\", \"" << box.caption << "\"}";
}

class PlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("DORVAK_HOME", home.path().c_str(), 1);
        Fake_Reset();
        DorvakLink_Use(Fake_Api());
        Fake().tunes["/music/good.dvtune"] = {"Good Song", "", 4, 480, 8};
        Fake().tunes["/music/talk.dvtune"] = {"Talking", "a comment", 4, 480, 8};
        TestHook_SetMessageBoxHandler([this](const char* text, const char* caption, MessageBoxType) {
            boxes.push_back({text, caption});
            return IDOK;
        });
    }
    void TearDown() override
    {
        Player_Shutdown();
        TestHook_Clear();
        DorvakLink_Release();
        unsetenv("DORVAK_HOME");
    }

    void Start(const std::string& command_line = "")
    {
        ASSERT_EQ(Player_Start(module.path().c_str(), command_line.c_str()), PLAYER_RUNNING);
        window = Player_GetWindow();
        ASSERT_NE(window, nullptr);
    }
    static void Pump(int milliseconds = 30) { Platform_ProcessEvents(milliseconds); }
    void Press(int x, int y, unsigned message = MSG_LBUTTONDOWN) { TestHook_Mouse(window, message, x, y); }
    void Release(int x, int y, unsigned message = MSG_LBUTTONUP) { TestHook_Mouse(window, message, x, y); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
        Pump();
    }
    void Command(unsigned command) { Window_Send(window, MSG_COMMAND, command, 0); }
    // A report of the library's playback thread, carried to the window and drawn.
    static void Report(int32_t clock, int32_t end = 0)
    {
        Player_PositionCallback(clock, end);
        Pump();
    }
    std::string Title() const
    {
        char text[512];
        Window_GetTitle(window, text, sizeof(text));
        return text;
    }
    // The back buffer's pixel at client (x, y).
    static uint32_t Pixel(int x, int y, int slot = SURFACE_BACK_BUFFER)
    {
        int width = 0, height = 0;
        const uint32_t* pixels = Surface_GetPixels(slot, &width, &height);
        int m = Surface_GetMagnification();
        return pixels ? pixels[static_cast<size_t>(y * m) * static_cast<size_t>(width) + static_cast<size_t>(x * m)] : 0xFFFFFFFF;
    }
    // Whether the pixel at (x, y) passes `test` once the paced frame after a change is shown
    // (waits at most a second for it).
    template <typename Test>
    static bool Shows(int x, int y, Test test)
    {
        uint32_t start = Clock_GetTicks();
        while (!test(Pixel(x, y))) {
            if (Clock_GetTicks() - start > 1000) return false;
            Pump(5);
        }
        return true;
    }
    static bool ShowsPixel(int x, int y, uint32_t pixel)
    {
        return Shows(x, y, [pixel](uint32_t p) { return p == pixel; });
    }
    static bool ShowsNoPixel(int x, int y, uint32_t pixel)
    {
        return Shows(x, y, [pixel](uint32_t p) { return p != pixel; });
    }
    const PlayerState& State() const { return *Player_GetState(); }

    TestFolder home, module;
    Window* window = nullptr;
    std::vector<Box> boxes;
};
