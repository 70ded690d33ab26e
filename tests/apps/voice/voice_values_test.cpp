// Exact values through the window procedure: a double click on each slider and on an envelope
// point opens its field, what is typed is stored within the slider's limits, refused values keep
// the field open with the reason, and the correct slider takes semitones.
#include <cmath>
#include <functional>

#include "apps/voice/voice_history.h"
#include "apps/voice/envelope_editor.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {

std::string ItemText(Window* dialog, int id)
{
    char text[256] = "";
    Dialog_GetItemText(dialog, id, text, sizeof(text));
    return text;
}

}  // namespace

class VoiceValuesTest : public VoiceTest {
protected:
    void DoubleClick(int x, int y)
    {
        for (int i = 0; i < 2; i++) {
            Mouse(MSG_LBUTTONDOWN, x, y);
            Mouse(MSG_LBUTTONUP, x, y);
        }
    }
    // Double-clicks at (x, y) and types `first` (and `second`) into the field, then Ok; returns
    // what the field showed when it opened.
    std::vector<std::string> Type(int x, int y, const std::string& first, const std::string& second = "")
    {
        std::vector<std::string> opened;
        dialog_handler = [&](Window* dialog, const char* name) {
            ASSERT_STREQ(name, "DLG_VALUE");
            opened = {ItemText(dialog, VALUE_EDIT_1), ItemText(dialog, VALUE_EDIT_2)};
            TestHook_Type(dialog, VALUE_EDIT_1, first.c_str());
            if (!second.empty()) TestHook_Type(dialog, VALUE_EDIT_2, second.c_str());
            TestHook_Click(dialog, IDOK);
        };
        DoubleClick(x, y);
        dialog_handler = nullptr;
        return opened;
    }
    Voice* A() { return VoiceEdit_GetVoice(0); }
};

TEST_F(VoiceValuesTest, TypedValuesAreStoredAsTheSlidersStoreThem)
{
    Start();
    Voice* a = A();
    struct Case {
        const char* name;
        int x, y;
        std::string first, second;
        std::vector<std::string> opened;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {"volume, on its number", 248, 148, "40", "", {"64", ""}, [&] { return a->volume == 40; }},
        {"pan, beside its knob", 300, 210, "100", "", {"64", ""}, [&] { return a->pan == 100; }},
        {"release in seconds", 300, 180, "2.5", "", {"0.01", ""},
         [&] { return a->env_points[VOICE_RELEASE_SLOT].x == 250; }},
        {"correct: an octave", 300, 240, "12", "0", {"0", "0"}, [&] { return a->tuning == 2.0f; }},
        {"correct: a fifth down, a little sharp", 300, 240, "-7", "5", {"12", "0"},
         [&] { return a->tuning == static_cast<float>(std::exp2(-7 / 12.0) * 1.0005); }},
        {"correct: back to the slider's own", 300, 240, "0", "-128", {"-7", "5"},
         [&] { return a->tuning == static_cast<float>(1.0 - 128 / 10000.0); }},
        {"the first envelope point", 280, 24, "0.5", "100", {"0.00", "128"},
         [&] { return a->env_points[0].x == 50 && a->env_points[0].y == 100; }},
        {"the point where it now is", 280 + 50, 152 - 100, "1.25", "7", {"0.50", "100"},
         [&] { return a->env_points[0].x == 125 && a->env_points[0].y == 7; }},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> before = EditorState();
        EXPECT_EQ(Type(c.x, c.y, c.first, c.second), c.opened) << c.name;
        EXPECT_TRUE(c.stored()) << c.name;
        // One step each.
        Command(CMD_UNDO);
        EXPECT_EQ(EditorState(), before) << c.name;
        Command(CMD_REDO);
        EXPECT_TRUE(c.stored()) << c.name;
        Mouse(MSG_MOUSEMOVE, 10, 280);  // away: the next double click starts afresh
    }

    // A harmonic of an overtone voice: row 3 of the list.
    Mouse(MSG_LBUTTONDOWN, 100, 10);
    Mouse(MSG_LBUTTONUP, 100, 10);
    ASSERT_EQ(a->wave_type, WAVE_OVERTONE);
    Mouse(MSG_MOUSEMOVE, 10, 280);
    EXPECT_EQ(Type(40, 168 + 2 * 24 + 10, "-100"), (std::vector<std::string>{"0", ""}));
    EXPECT_EQ(a->wave_points[2].y, -100);

    // Six seconds typed into the envelope's second point: the view shows it whole.
    a->env_points[1] = {100, 60};
    Mouse(MSG_MOUSEMOVE, 10, 281);
    Type(280 + 100, 152 - 60, "2", "60");
    EXPECT_EQ(a->env_points[1].x, 200);
    a->env_points[2] = {200, 30};
    a->env_points[3] = {200, 0};
    EXPECT_EQ(Envelope_Scale(*a), 4);
}

TEST_F(VoiceValuesTest, RefusedValuesKeepTheFieldOpenWithTheReason)
{
    Start();
    struct Case {
        const char* name;
        int x, y;
        int field;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"volume above 64", 248, 148, VALUE_EDIT_1, "65", "Out of range: 0 to 64."},
        {"volume below 0", 248, 148, VALUE_EDIT_1, "-1", "Out of range: 0 to 64."},
        {"pan: no number", 300, 210, VALUE_EDIT_1, "-", "Type a number."},
        {"pan: empty", 300, 210, VALUE_EDIT_1, "", "Type a number."},
        {"pan: a fraction", 300, 210, VALUE_EDIT_1, "12.5", "Whole numbers only."},
        {"release of 0", 300, 180, VALUE_EDIT_1, "0", "Out of range: 0.01 to 10.00."},
        {"release beyond ten seconds", 300, 180, VALUE_EDIT_1, "10.01", "Out of range: 0.01 to 10.00."},
        {"release in thousandths", 300, 180, VALUE_EDIT_1, "1.234", "Hundredths of a second at most."},
        {"three octaves", 300, 240, VALUE_EDIT_1, "36", "Semitones: Out of range: -24 to 24."},
        {"fine beyond the slider", 300, 240, VALUE_EDIT_2, "129", "Fine: Out of range: -128 to 128."},
        {"envelope level", 280, 24, VALUE_EDIT_2, "129", "Level: Out of range: 0 to 128."},
        {"envelope segment beyond two seconds", 280, 24, VALUE_EDIT_1, "2.01",
         "Seconds from the point before: Out of range: 0.00 to 2.00."},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> before = EditorState();
        std::string reason;
        dialog_handler = [&](Window* dialog, const char*) {
            TestHook_Type(dialog, c.field, c.text);
            TestHook_Click(dialog, IDOK);
            reason = ItemText(dialog, VALUE_REASON);
            TestHook_Click(dialog, IDCANCEL);
        };
        DoubleClick(c.x, c.y);
        // The Ok did not close it: the Cancel after it leaves the material as it was.
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(EditorState(), before) << c.name;
        Mouse(MSG_MOUSEMOVE, 10, 280);
    }
    // A later envelope point cannot be given the length 0: it would be no point.
    VoiceEdit_GetVoice(0)->env_points[1] = {50, 64};
    Mouse(MSG_MOUSEMOVE, 10, 281);
    std::string reason;
    dialog_handler = [&](Window* dialog, const char*) {
        TestHook_Type(dialog, VALUE_EDIT_1, "0");
        TestHook_Click(dialog, IDOK);
        reason = ItemText(dialog, VALUE_REASON);
        TestHook_Click(dialog, IDCANCEL);
    };
    DoubleClick(280 + 50, 152 - 64);
    EXPECT_EQ(reason, "Seconds from the point before: Out of range: 0.01 to 2.00.");
}

TEST_F(VoiceValuesTest, TheFirstClickOfADoubleClickOnAKnobLeavesNoTrace)
{
    Start();
    Voice* a = A();
    // Correct at e 5 (between two pixels of the knob): a click on the knob sets 4, but the
    // field opens at 5 and a cancel leaves 5 with nothing to undo.
    a->tuning = static_cast<float>(1.0 + 5 / 10000.0);
    const float tuning = a->tuning;
    Mouse(MSG_MOUSEMOVE, 10, 280);
    std::vector<std::string> opened;
    dialog_handler = [&](Window* dialog, const char*) {
        opened = {ItemText(dialog, VALUE_EDIT_1), ItemText(dialog, VALUE_EDIT_2)};
        TestHook_Click(dialog, IDCANCEL);
    };
    const bool before_undo = VoiceHistory_CanUndo();
    DoubleClick(264 + 2 + 144 + 8, 240);
    EXPECT_EQ(opened, (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(a->tuning, tuning);
    EXPECT_EQ(VoiceHistory_CanUndo(), before_undo);
    // Two clicks apart, or with the mouse moved between, are two clicks.
    opened.clear();
    Mouse(MSG_LBUTTONDOWN, 300, 210);
    Mouse(MSG_LBUTTONUP, 300, 210);
    Mouse(MSG_MOUSEMOVE, 320, 210);
    Mouse(MSG_LBUTTONDOWN, 300, 210);
    Mouse(MSG_LBUTTONUP, 300, 210);
    EXPECT_TRUE(opened.empty());
}
