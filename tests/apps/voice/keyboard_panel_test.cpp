// Audition through the window procedure: the computer keys and the octave shift, the on-screen
// keyboard with its glide and autoscroll, the space bar, the octave column and the velocity.
#include "engine/audio/op_sound.h"
#include "framework/scroll_bar.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {
constexpr int KEY_X = 540;  // inside the key area
}

TEST_F(VoiceTest, ComputerKeysPlayFromTheOctaveBaseWithinItsLimits)
{
    Start();
    struct Case {
        const char* shift;   // Ctrl+Up ("U") or Ctrl+Down ("D") taps before the key
        unsigned key;
        int base;            // octave base afterwards
        int key_index;       // what the key plays (note − 21)
    };
    const Case cases[] = {
        {"", 'Z', 48, 48},              // note 69
        {"", 'S', 48, 49},
        {"", VK_OEM_COMMA, 48, 60},
        {"", 'P', 48, 79},
        {"U", 'Z', 60, 60},             // note 81
        {"U", 'Z', 60, 60},             // no higher than 60
        {"DDDDDD", 'Q', 0, 15},         // no lower than 0
        {"UUUUU", 'P', 60, 91},         // above the keyboard: plays, shows no mark
    };
    for (const Case& c : cases) {
        for (const char* s = c.shift; *s; s++) CtrlTap(*s == 'U' ? VK_UP : VK_DOWN);
        Key(c.key, true);
        EXPECT_EQ(Keys().octave_base, c.base) << c.key;
        int i = 0;
        while (Keys().keys[i].code != c.key) i++;
        EXPECT_TRUE(Keys().keys[i].playing) << c.key;
        EXPECT_GT(Keys().keys[i].serial, 0) << c.key;
        EXPECT_EQ(Keyboard_IsMarked(c.key_index), c.key_index < KEY_COUNT) << c.key;
        EXPECT_EQ(OpSound_CountActive(), 1) << c.key;
        Key(c.key, false);
        EXPECT_FALSE(Keys().keys[i].playing);
        EXPECT_FALSE(Keyboard_IsMarked(c.key_index));
        // The release tail is 100 ms; the next case starts in silence.
        for (int wait = 0; wait < 100 && OpSound_CountActive() > 0; wait++) Pump(5);
    }
    EXPECT_FLOAT_EQ(Note_Ratio(48), 1.0f);          // Z at base 48 is the unit's basic key 0x4500
    EXPECT_FLOAT_EQ(Note_Ratio(60), 2.0f);
}

TEST_F(VoiceTest, NineKeysHeldSoundEightAndTheNinthStaysSilent)
{
    Start();
    const unsigned keys[] = {'Z', 'X', 'C', 'V', 'B', 'N', 'M', 'Q', 'W'};
    for (unsigned k : keys) Key(k, true);
    EXPECT_EQ(OpSound_CountActive(), 8);
    int silent = 0;
    for (const ComputerKey& key : Keys().keys) silent += key.playing && key.serial < 0;
    EXPECT_EQ(silent, 1);
    for (unsigned k : keys) Key(k, false);
    for (int i = 0; i < KEY_COUNT; i++) EXPECT_FALSE(Keyboard_IsMarked(i)) << i;
    for (const ComputerKey& key : Keys().keys) EXPECT_FALSE(key.playing);
}

TEST_F(VoiceTest, MouseNoteGlidesAndTheKeyboardScrollsAtOnceThenEverySixthFrame)
{
    Start();
    EXPECT_EQ(Keyboard_GetScrollOffset(), 144);
    // The top row at offset 0 is the highest key.
    ScrollBar_SetOffset(KeyboardPanel_GetBar(), 0);
    Mouse(MSG_LBUTTONDOWN, KEY_X, 3);
    EXPECT_EQ(Keys().last_key, 87);
    EXPECT_TRUE(Keyboard_IsMarked(87));
    EXPECT_EQ(OpSound_CountActive(), 1);
    Mouse(MSG_LBUTTONUP, KEY_X, 3);
    EXPECT_FALSE(Keyboard_IsMarked(87));

    ScrollBar_SetOffset(KeyboardPanel_GetBar(), 144);
    Mouse(MSG_LBUTTONDOWN, KEY_X, 4);  // row 18
    EXPECT_EQ(Keys().last_key, 69);
    const int note = Keys().mouse_note;
    Mouse(MSG_MOUSEMOVE, KEY_X, 12);  // a drag glides: the same note, the next key down
    EXPECT_EQ(Keys().last_key, 68);
    EXPECT_EQ(Keys().mouse_note, note);
    std::vector<int> offsets;
    for (int frame = 0; frame < 13; frame++) {
        Mouse(MSG_MOUSEMOVE, KEY_X, -5);
        offsets.push_back(Keyboard_GetScrollOffset());
    }
    EXPECT_EQ(offsets, (std::vector<int>{136, 136, 136, 136, 136, 136, 128, 128, 128, 128, 128, 128, 120}));
    // The key under the mouse before the last step: row (128 − 5) / 8.
    EXPECT_EQ(Keys().last_key, 87 - (128 - 5) / 8);
    EXPECT_TRUE(Keyboard_IsMarked(Keys().last_key));
    EXPECT_EQ(Keys().mouse_note, note);
    Mouse(MSG_LBUTTONUP, KEY_X, -5);
    EXPECT_EQ(Keys().mouse_note, -1);
    EXPECT_FALSE(Keyboard_IsMarked(Keys().last_key));
}

TEST_F(VoiceTest, PressesBelowTheLowestKeyOfATallWindowAreIgnored)
{
    Start();
    Rect outer = Window_GetRect(window);
    Window_SetRect(window, {outer.left, 0, outer.right, 900}, true);
    Pump(50);
    Rect client = Window_GetClientRect(window);
    if (client.bottom - 48 <= KEY_COUNT * KEY_ROW_HEIGHT + 8) GTEST_SKIP() << "the screen is too small";
    Mouse(MSG_MOUSEMOVE, KEY_X, 10);
    EXPECT_EQ(Keyboard_GetScrollOffset(), 0);  // everything fits
    Mouse(MSG_LBUTTONDOWN, KEY_X, KEY_COUNT * KEY_ROW_HEIGHT + 4);
    EXPECT_EQ(Keys().mouse_note, -1);
    EXPECT_EQ(Keys().last_key, 48);
    Mouse(MSG_LBUTTONUP, KEY_X, KEY_COUNT * KEY_ROW_HEIGHT + 4);
    Mouse(MSG_LBUTTONDOWN, KEY_X, KEY_COUNT * KEY_ROW_HEIGHT - 1);
    EXPECT_EQ(Keys().last_key, 0);
    Mouse(MSG_LBUTTONUP, KEY_X, KEY_COUNT * KEY_ROW_HEIGHT - 1);
}

TEST_F(VoiceTest, SpaceReplaysTheLastClickedKeyWhileHeld)
{
    Start();
    Mouse(MSG_MOUSEMOVE, 100, 100);
    Key(VK_SPACE, true);
    EXPECT_EQ(Keys().last_key, 48);  // note 69 before any click
    EXPECT_TRUE(Keyboard_IsMarked(48));
    EXPECT_GT(Keys().mouse_note, 0);
    Mouse(MSG_MOUSEMOVE, 120, 100);  // held: nothing changes
    EXPECT_TRUE(Keyboard_IsMarked(48));
    Key(VK_SPACE, false);
    EXPECT_EQ(Keys().mouse_note, -1);
    EXPECT_FALSE(Keyboard_IsMarked(48));

    Mouse(MSG_LBUTTONDOWN, KEY_X, 100);  // offset 144: row 30, key index 57
    Mouse(MSG_LBUTTONUP, KEY_X, 100);
    Key(VK_SPACE, true);
    EXPECT_TRUE(Keyboard_IsMarked(57));
    Key(VK_SPACE, false);
}

TEST_F(VoiceTest, OctaveColumnSetsTheBaseOfTheComputerKeys)
{
    Start();
    // Offset 400: y 80 is content row 60, band (84 − 60) / 12 = 2.
    ScrollBar_SetOffset(KeyboardPanel_GetBar(), 400);
    Mouse(MSG_MOUSEMOVE, 512, 80);
    EXPECT_EQ(Keys().octave_hover, 2);
    Mouse(MSG_LBUTTONDOWN, 512, 80);
    EXPECT_EQ(Keys().octave_base, 24);
    Mouse(MSG_LBUTTONUP, 512, 80);
    Mouse(MSG_MOUSEMOVE, 300, 100);
    EXPECT_EQ(Keys().octave_hover, -1);
    Key('Z', true);
    EXPECT_TRUE(Keyboard_IsMarked(24));
    Key('Z', false);
}

TEST_F(VoiceTest, VelocitySliderMovesTwoStepsAPixelAndCancelsWithBothButtons)
{
    Start();
    const int b = Window_GetClientRect(window).bottom;
    const int knob_x = 496 + 104 / 2 + 8, knob_y = b - 22;
    Mouse(MSG_LBUTTONDOWN, knob_x + 4, knob_y + 4);
    Mouse(MSG_MOUSEMOVE, knob_x - 6, knob_y + 4);
    EXPECT_EQ(Keys().velocity, 84);
    Mouse(MSG_MOUSEMOVE, knob_x - 200, knob_y + 4);
    EXPECT_EQ(Keys().velocity, 0);
    Mouse(MSG_MOUSEMOVE, knob_x + 200, knob_y + 4);
    EXPECT_EQ(Keys().velocity, 128);
    Mouse(MSG_RBUTTONDOWN, knob_x + 200, knob_y + 4);  // both buttons: back to the start
    EXPECT_EQ(Keys().velocity, 104);
    Mouse(MSG_RBUTTONUP, knob_x + 200, knob_y + 4);
    Mouse(MSG_LBUTTONUP, knob_x + 200, knob_y + 4);
    EXPECT_EQ(Keys().velocity, 104);

    Mouse(MSG_LBUTTONDOWN, knob_x + 4, knob_y + 4);
    Mouse(MSG_MOUSEMOVE, knob_x - 6, knob_y + 4);
    Mouse(MSG_LBUTTONUP, knob_x - 6, knob_y + 4);
    EXPECT_EQ(Keys().velocity, 84);
}
