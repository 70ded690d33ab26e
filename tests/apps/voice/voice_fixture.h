// The voice editor started in fresh folders on the dummy sound driver, and the hands of a user:
// keys, clicks and drags, menu commands, and the editor state they change.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/voice/keyboard_panel.h"
#include "apps/voice/resources.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_editor.h"
#include "apps/voice/voice_file.h"
#include "framework/surface.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"
#include "platform/window.h"
#include "tests/framework/test_folder.h"

// A message the editor showed: a message box, or the text of the message dialog.
struct Shown {
    std::string text, caption;
    // The caption counts too, so the same text under another title is a different message.
    bool operator==(const Shown& other) const { return text == other.text && caption == other.caption; }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails; without it the
// report would show raw bytes.
inline void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << "{\"" << shown.text << "\", \"" << shown.caption << "\"}";
}

// Every field of a voice in the editor form, for comparisons.
struct VoiceState {
    // Thirteen single values come first, then x and y of every wave slot, then of every envelope
    // slot, so wave point i has its x at index 13 + 2 * i.
    std::vector<int32_t> fields;
    bool operator==(const VoiceState& other) const { return fields == other.fields; }
};

inline VoiceState StateOf(const Voice* v)
{
    VoiceState s;
    int32_t tuning_bits = 0;
    static_assert(sizeof(float) == sizeof(int32_t));
    // The float goes in as its bits, so tunings compare exactly and without rounding; 0.0 and -0.0
    // count as different.
    memcpy(&tuning_bits, &v->tuning, sizeof(tuning_bits));
    s.fields = {v->basic_key, v->volume, v->pan, tuning_bits, v->play_flags, v->content_flags, v->wave_type,
                v->wave_point_count, v->wave_resolution, v->env_rate, v->env_attack_count, v->env_sustain_count,
                v->env_release_count};
    // Every slot is taken, also those beyond the point counts, so a value left in an unused slot
    // makes two states differ.
    for (int i = 0; i < VOICE_WAVE_SLOTS; i++) s.fields.insert(s.fields.end(), {v->wave_points[i].x, v->wave_points[i].y});
    for (int i = 0; i < VOICE_ENVELOPE_SLOTS; i++) s.fields.insert(s.fields.end(), {v->env_points[i].x, v->env_points[i].y});
    return s;
}

// Unit 0 whole: its key and correct, then both voices.
inline std::vector<int32_t> EditorState()
{
    const UnitRecord* unit = VoiceEdit_GetUnit();
    int32_t correct_bits = 0;
    memcpy(&correct_bits, &unit->correct, sizeof(correct_bits));
    std::vector<int32_t> all = {unit->material.basic_key, correct_bits, unit->material.voice_count};
    // Both voices are read whatever voice_count says, so a change to a voice the unit does not use
    // is seen as well.
    for (int v = 0; v < 2; v++) {
        VoiceState s = StateOf(VoiceEdit_GetVoice(v));
        all.insert(all.end(), s.fields.begin(), s.fields.end());
    }
    return all;
}

// SetUp only prepares the folders and hooks. Each test calls Start itself, so it can first set
// environment variables or handlers that the editor needs while starting.
class VoiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("DORVAK_HOME", home.path().c_str(), 1);
        // The answer is read from box_answer when the box appears, so a test may change it at any
        // time before that.
        TestHook_SetMessageBoxHandler([this](const char* text, const char* caption, MessageBoxType) {
            shown.push_back({text, caption});
            return box_answer;
        });
        // Message dialogs are recorded and confirmed. Any other dialog goes to the test's
        // dialog_handler, or is cancelled if there is none, so an unexpected one is not left open.
        TestHook_SetDialogHandler([this](Window* dialog, const char* name) {
            if (std::string(name) == "DLG_MESSAGE") {
                char text[512], caption[128];
                Dialog_GetItemText(dialog, 1000, text, sizeof(text));
                Window_GetTitle(dialog, caption, sizeof(caption));
                shown.push_back({text, caption});
                TestHook_Click(dialog, IDOK);
            } else if (dialog_handler) {
                dialog_handler(dialog, name);
            } else {
                TestHook_Click(dialog, IDCANCEL);
            }
        });
    }
    void TearDown() override
    {
        // The hooks stay in place during the shutdown and are cleared after it; they capture this
        // fixture and must not outlive it.
        Voice_Shutdown();
        TestHook_Clear();
        unsetenv("DORVAK_HOME");
    }

    void Start(const std::string& command_line = "")
    {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(Voice_Start(module.path().c_str(), command_line.c_str()), VOICE_RUNNING);
        window = Voice_GetWindow();
        ASSERT_NE(window, nullptr);
    }
    static void Pump(int milliseconds = 10) { Platform_ProcessEvents(milliseconds); }
    void Key(unsigned code, bool down) { TestHook_Key(window, code, down); }
    void Tap(unsigned code)
    {
        Key(code, true);
        Key(code, false);
    }
    void CtrlTap(unsigned code)
    {
        // Ctrl goes down before the key and up after it, so the editor sees it held for the whole
        // tap.
        Key(VK_CONTROL, true);
        Tap(code);
        Key(VK_CONTROL, false);
    }
    void Mouse(unsigned message, int x, int y) { TestHook_Mouse(window, message, x, y); }
    // This goes straight to the window procedure and passes by the menu, so it arrives even when
    // the menu item is greyed out.
    void Command(unsigned command) { Window_Send(window, MSG_COMMAND, command, 0); }
    std::string Title() const
    {
        char text[512];
        Window_GetTitle(window, text, sizeof(text));
        return text;
    }
    static uint32_t Pixel(int x, int y, int slot = SURFACE_BACK_BUFFER)
    {
        int width = 0, height = 0;
        const uint32_t* pixels = Surface_GetPixels(slot, &width, &height);
        int m = Surface_GetMagnification();
        // Coordinates are unmagnified: at magnification 2, point (10, 5) reads column 20 of row
        // 10. Without pixels the result is 0xFFFFFFFF.
        return pixels ? pixels[static_cast<size_t>(y * m) * static_cast<size_t>(width) + static_cast<size_t>(x * m)]
                      : 0xFFFFFFFF;
    }
    static const KeyboardState& Keys() { return *Keyboard_GetState(); }
    static std::string Demo(const std::string& name) { return std::string(DORVAK_DEMO_DIR) + "/my_material/" + name; }

    TestFolder home, module, files;
    // Set by Start and not reset by Voice_Shutdown, so it must not be used between a shutdown and
    // the next Start.
    Window* window = nullptr;
    std::vector<Shown> shown;
    int box_answer = IDOK;
    // Asked for every dialog except DLG_MESSAGE, as long as the hook from SetUp is the one
    // installed.
    std::function<void(Window*, const char*)> dialog_handler;
};
