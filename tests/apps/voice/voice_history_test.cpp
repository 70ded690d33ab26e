// Undo and redo through the window procedure: every kind of edit taken back to the exact earlier
// material and done again, a drag as one step, the depth of the history, what clears it, and a
// held note and the title's mark that follow an undo.
#include <functional>

#include "apps/voice/voice_history.h"
#include "engine/audio/audio_out.h"
#include "engine/audio/op_sound.h"
#include "tests/apps/voice/voice_fixture.h"

// Adds the mouse gestures and typed shortcuts to the fixture, so that edits and undo reach the
// editor as input and not as direct calls.
class VoiceHistoryTest : public VoiceTest {
protected:
    void Click(int x, int y, bool right = false)
    {
        Mouse(right ? MSG_RBUTTONDOWN : MSG_LBUTTONDOWN, x, y);
        Mouse(right ? MSG_RBUTTONUP : MSG_LBUTTONUP, x, y);
    }
    // The button stays down over two moves, one to the midpoint and one to the end. An editor that
    // recorded each move would need more than one undo to get back.
    void Drag(int x, int y, int to_x, int to_y)
    {
        Mouse(MSG_LBUTTONDOWN, x, y);
        Mouse(MSG_MOUSEMOVE, (x + to_x) / 2, (y + to_y) / 2);
        Mouse(MSG_MOUSEMOVE, to_x, to_y);
        Mouse(MSG_LBUTTONUP, to_x, to_y);
    }
    // Ctrl+Z and Ctrl+Y as typed.
    void Undo() { CtrlTap('Z'); }
    void Redo() { CtrlTap('Y'); }
};

TEST_F(VoiceHistoryTest, EveryEditIsUndoneToTheExactMaterialAndRedone)
{
    Start();
    const std::vector<int32_t> start = EditorState();
    // Answers the dialogs of all cases: the unit dialog gets key 81, and the others are just
    // confirmed.
    dialog_handler = [](Window* dialog, const char* name) {
        if (std::string(name) == "DLG_UNIT") TestHook_Type(dialog, UNIT_KEY_EDIT, "81");
        TestHook_Click(dialog, IDOK);
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The order matters, since each edit works on what the one before left. The first click at
    // (116, 68) draws wave point (100, 40), as y is (88 - 68) * 2; the drag takes it to (120, 68)
    // and the right click there deletes it.
    const Case cases[] = {
        {"a wave point drawn", [&] { Click(16 + 100, 24 + 64 - 20); }},
        {"a wave point dragged, in several moves", [&] { Drag(16 + 100, 24 + 64 - 20, 16 + 120, 24 + 30); }},
        {"a wave point deleted", [&] { Click(16 + 120, 24 + 30, true); }},
        {"a preset", [&] { Click(248, 168 + 16 * 3 + 8); }},
        {"the Oscillator tab", [&] { Click(100, 10); }},
        {"a harmonic slider", [&] { Drag(16 + 64 + 92 + 20, 168 + 10, 16 + 64 + 92 + 20 - 30, 168 + 10); }},
        {"a harmonic reset by the right button", [&] { Click(16 + 49 + 92 + 20, 168 + 10, true); }},
        {"the volume", [&] { Drag(248, 122 - 32 + 4, 248, 122 - 32 + 4 - 20); }},
        {"an envelope point added", [&] { Click(280 + 60, 152 - 40); }},
        {"an envelope point dragged", [&] { Drag(280 + 60, 152 - 40, 280 + 90, 152 - 70); }},
        {"an envelope point deleted", [&] { Click(280 + 90, 152 - 70, true); }},
        {"the release", [&] { Drag(380, 180, 420, 180); }},
        {"the pan", [&] { Drag(410, 210, 380, 210); }},
        {"the pan reset", [&] { Click(380, 210, true); }},
        {"the correct", [&] { Drag(410, 240, 440, 240); }},
        {"the basic key", [&] { Command(CMD_UNIT); }},
        {"Copy A to B", [&] { Command(CMD_COPY_A_TO_B); }},
        {"voice B's type, shown by the switch", [&] {
             // The first click shows voice B and the second changes its type. One undo must
             // restore the material, so switching the shown voice may not become a step of its
             // own.
             Click(248, 16);
             Click(40, 10);
         }},
        {"Initialize", [&] {
             // With IDNO the unsaved edits are given up without a file box, and Initialize goes
             // ahead. It still has to be undoable, unlike loading a file.
             box_answer = IDNO;  // "may i save?"
             Command(CMD_INITIALIZE);
         }},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> before = EditorState();
        c.edit();
        const std::vector<int32_t> after = EditorState();
        // A click that missed its target would otherwise pass, because undo and redo would have
        // nothing to get wrong.
        ASSERT_NE(after, before) << c.name << ": the edit changed nothing";
        Undo();
        EXPECT_EQ(EditorState(), before) << c.name;
        Redo();
        EXPECT_EQ(EditorState(), after) << c.name;
    }
    // All the way back, one step per edit, and no further.
    for (size_t i = 0; i < std::size(cases); i++) Undo();
    EXPECT_EQ(EditorState(), start);
    EXPECT_FALSE(VoiceHistory_CanUndo());
    // An undo with an empty history must leave the material as it is.
    Undo();
    EXPECT_EQ(EditorState(), start);
    // A new edit forgets what could be redone.
    Click(16 + 50, 24 + 64);
    // Until this click all 19 cases could still be redone.
    EXPECT_FALSE(VoiceHistory_CanRedo());
}

TEST_F(VoiceHistoryTest, AHundredStepsBackThroughTheMenuAndLoadClearsTheHistory)
{
    Start();
    const std::vector<int32_t> start = EditorState();
    // Every one of these steps has to be kept, so the history must hold at least 105.
    constexpr int kSteps = 105;
    for (int i = 1; i <= kSteps; i++) {
        // The pan is written straight into the voice, and the mouse move that follows gives the
        // window procedure a message at which to notice it. No button is down, so each round
        // becomes a step of its own: pan 1, 2 and so on up to 105.
        VoiceEdit_GetVoice(0)->pan = i;
        Mouse(MSG_MOUSEMOVE, 10, 10);
    }
    for (int i = 0; i < kSteps; i++) Command(CMD_UNDO);
    EXPECT_EQ(EditorState(), start);
    for (int i = 0; i < kSteps; i++) Command(CMD_REDO);
    EXPECT_EQ(VoiceEdit_GetVoice(0)->pan, kSteps);
    // Edit › Undo as clicked; greyed out while there is nothing to take back.
    EXPECT_TRUE(Menu_Activate(Voice_GetMenu(), CMD_UNDO));
    // One step back from 105 leaves 104, and the voice is still unsaved, so the drop below brings
    // up the question.
    EXPECT_EQ(VoiceEdit_GetVoice(0)->pan, kSteps - 1);

    box_answer = IDNO;  // "may i save?"
    TestHook_Drop(window, {Demo("bell.dvvoice")});
    const std::vector<int32_t> bell = EditorState();
    EXPECT_FALSE(VoiceHistory_CanUndo());
    EXPECT_FALSE(Menu_Activate(Voice_GetMenu(), CMD_UNDO));
    // Command does not pass through the greyed menu item, so here the editor itself must refuse to
    // bring the old voice back over the loaded one.
    Command(CMD_UNDO);
    EXPECT_EQ(EditorState(), bell);
}

TEST_F(VoiceHistoryTest, AHeldNoteAndTheTitleFollowAnUndo)
{
    Start();
    int32_t channels = 0, rate = 0, bits = 0;
    // The format is read before the output stops, so that the tones can be set up again with the
    // same channels, rate and bits.
    ASSERT_TRUE(AudioOut_GetFormat(&channels, &rate, &bits, nullptr));
    // With the output stopped only the test pulls sound, so it decides exactly how many frames are
    // mixed between two edits.
    AudioOut_Stop();
    ASSERT_TRUE(OpSound_Create(OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT, channels, rate, bits));
    // Mixes the given number of frames and counts where the first channel goes from negative to
    // zero or above. Over one second of frames that count is the pitch in Hz.
    auto rising = [&](int frames) {
        std::vector<int16_t> buffer(static_cast<size_t>(frames * channels), 0);
        OpSound_Mix(reinterpret_cast<uint8_t*>(buffer.data()), static_cast<int32_t>(buffer.size() * 2), nullptr, 0);
        int count = 0;
        for (size_t i = 0; i + channels < buffer.size(); i += channels) {
            count += buffer[i] < 0 && buffer[i + channels] >= 0;
        }
        return count;
    };
    Key('X', true);  // note 71
    const int plain = rising(rate);
    // Rules out silence, where a count of 0 would satisfy the comparisons below. Two semitones
    // above the 441 Hz of note 69 is about 495.
    EXPECT_GT(plain, 400);
    EXPECT_EQ(Title().find('*'), std::string::npos);
    Drag(410, 240, 474, 240);  // correct +0.0128
    // The key is still down, so the sounding note itself must change. The step from about 495 to
    // 501 Hz is clearly wider than the tolerance of 2.
    EXPECT_NEAR(rising(rate), plain * 1.0128, 2);
    EXPECT_NE(Title().find('*'), std::string::npos);
    Command(CMD_UNDO);
    EXPECT_NEAR(rising(rate), plain, 2);
    EXPECT_EQ(Title().find('*'), std::string::npos);
    Command(CMD_REDO);
    EXPECT_NEAR(rising(rate), plain * 1.0128, 2);
    EXPECT_NE(Title().find('*'), std::string::npos);
    // The key is let go while the tones still exist, and only then are they released.
    Key('X', false);
    OpSound_Release();
}
