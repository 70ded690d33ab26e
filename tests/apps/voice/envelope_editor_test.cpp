// The middle column through the window procedure: envelope points added, dragged and deleted,
// the release, pan and correct sliders, and a held note that follows the edits.
#include <cstdlib>

#include "engine/audio/audio_out.h"
#include "engine/audio/op_sound.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {

using Slots = std::vector<std::pair<int, int>>;

// The eight attack slots.
Slots EnvelopeOf(const Voice* v)
{
    Slots s;
    for (int i = 0; i < VOICE_ATTACK_SLOTS; i++) s.push_back({v->env_points[i].x, v->env_points[i].y});
    return s;
}

Slots Padded(Slots s)
{
    s.resize(VOICE_ATTACK_SLOTS, {0, 0});
    return s;
}

void SetEnvelope(Voice* v, const Slots& slots)
{
    const Slots all = Padded(slots);
    for (int i = 0; i < VOICE_ATTACK_SLOTS; i++) v->env_points[i] = {all[i].first, all[i].second};
}

}  // namespace

class EnvelopeEditorTest : public VoiceTest {
protected:
    // A mouse message at time t (1/100 s from the start) and level.
    void At(unsigned message, int t, int level) { Mouse(message, 280 + t, 152 - level); }
    Voice* A() { return VoiceEdit_GetVoice(0); }
};

TEST_F(EnvelopeEditorTest, EditsGiveTheseSlots)
{
    Start();
    struct Step {
        unsigned message;
        int t, level;
    };
    struct Case {
        const char* name;
        Slots before;
        std::vector<Step> steps;
        Slots after;
    };
    const Slots two = {{0, 128}, {50, 64}};
    const Slots three = {{0, 128}, {50, 64}, {30, 0}};
    Slots eight;
    for (int i = 0; i < 8; i++) eight.push_back({i == 0 ? 0 : 10, 100});
    const Case cases[] = {
        {"inserted before a later point, whose x shrinks", two,
         {{MSG_LBUTTONDOWN, 20, 100}, {MSG_LBUTTONUP, 20, 100}}, {{0, 128}, {20, 100}, {30, 64}}},
        {"at a point's time nothing", two, {{MSG_LBUTTONDOWN, 50, 100}, {MSG_LBUTTONUP, 50, 100}}, two},
        {"after the last point", two, {{MSG_LBUTTONDOWN, 120, 10}, {MSG_LBUTTONUP, 120, 10}},
         {{0, 128}, {50, 64}, {70, 10}}},
        {"before slot 0", {{40, 128}, {50, 64}}, {{MSG_LBUTTONDOWN, 10, 50}, {MSG_LBUTTONUP, 10, 50}},
         {{10, 50}, {30, 128}, {50, 64}}},
        {"eight points: nothing", eight, {{MSG_LBUTTONDOWN, 150, 20}, {MSG_LBUTTONUP, 150, 20}}, eight},
        {"a drag moves relative to the points before; later points keep their x", three,
         {{MSG_LBUTTONDOWN, 50, 64}, {MSG_MOUSEMOVE, 40, 80}, {MSG_MOUSEMOVE, 30, 92}, {MSG_LBUTTONUP, 30, 92}},
         {{0, 128}, {30, 92}, {30, 0}}},
        {"levels stop at 0 and 128", three,
         {{MSG_LBUTTONDOWN, 50, 64}, {MSG_MOUSEMOVE, 60, 200}, {MSG_LBUTTONUP, 60, 200}},
         {{0, 128}, {60, 128}, {30, 0}}},
        {"", three, {{MSG_LBUTTONDOWN, 50, 64}, {MSG_MOUSEMOVE, 60, -40}, {MSG_LBUTTONUP, 60, -40}},
         {{0, 128}, {60, 0}, {30, 0}}},
        {"left of its predecessor: x 0, deleted on release", {{20, 128}, {50, 64}, {30, 0}},
         {{MSG_LBUTTONDOWN, 70, 64}, {MSG_MOUSEMOVE, 10, 64}, {MSG_LBUTTONUP, 10, 64}}, {{20, 128}, {30, 0}}},
        {"slot 0 at x 0 stays", {{20, 128}, {50, 64}},
         {{MSG_LBUTTONDOWN, 20, 128}, {MSG_MOUSEMOVE, -30, 100}, {MSG_LBUTTONUP, -30, 100}}, {{0, 100}, {50, 64}}},
        {"both buttons put the point back", three,
         {{MSG_LBUTTONDOWN, 50, 64}, {MSG_MOUSEMOVE, 80, 10}, {MSG_RBUTTONDOWN, 80, 10}, {MSG_RBUTTONUP, 80, 10},
          {MSG_LBUTTONUP, 80, 10}},
         three},
        {"right click deletes", three, {{MSG_RBUTTONDOWN, 50, 64}, {MSG_RBUTTONUP, 50, 64}}, {{0, 128}, {30, 0}}},
        {"slot 0 alone stays", {{0, 128}}, {{MSG_RBUTTONDOWN, 0, 128}, {MSG_RBUTTONUP, 0, 128}}, {{0, 128}}},
        {"slot 0 with others goes", {{10, 128}, {40, 64}}, {{MSG_RBUTTONDOWN, 10, 128}, {MSG_RBUTTONUP, 10, 128}},
         {{40, 64}}},
        {"a level-0 slot 0 still lets later points go", {{0, 0}, {40, 64}},
         {{MSG_RBUTTONDOWN, 40, 64}, {MSG_RBUTTONUP, 40, 64}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SetEnvelope(A(), c.before);
        for (const Step& s : c.steps) At(s.message, s.t, s.level);
        EXPECT_EQ(EnvelopeOf(A()), Padded(c.after)) << c.name;
    }
}

TEST_F(EnvelopeEditorTest, CurveRisesToAFirstPointAtTimeZeroAtOnce)
{
    Start();
    // A first point at x 0 has no rise: the curve starts at its level (column 10 is below the
    // point's marker).
    SetEnvelope(A(), {{0, 100}, {100, 0}});
    Mouse(MSG_MOUSEMOVE, 300, 280);
    const uint32_t fill = Pixel(280, 24 + 128 - 1);
    EXPECT_NE(fill, Pixel(280, 24));
    EXPECT_EQ(Pixel(290, 24 + 128 - 90), fill);
    EXPECT_EQ(Pixel(290, 24 + 128 - 92), Pixel(280, 24));
    EXPECT_EQ(Pixel(280 + 50, 24 + 128 - 50), fill);  // halfway down
    EXPECT_EQ(Pixel(280 + 50, 24 + 128 - 52), Pixel(280, 24));
    // Rising from 0 to a first point 40 columns in.
    SetEnvelope(A(), {{40, 80}});
    Mouse(MSG_MOUSEMOVE, 300, 281);
    EXPECT_EQ(Pixel(280 + 20, 24 + 128 - 40), fill);
    EXPECT_EQ(Pixel(280 + 20, 24 + 128 - 42), Pixel(280, 24));
    EXPECT_EQ(Pixel(280 + 150, 24 + 128 - 80), fill);
}

TEST_F(EnvelopeEditorTest, SlidersAtTheirEndsAndMiddles)
{
    Start();
    Voice* a = A();
    // Release 1: knob at 376, one pixel 10 hundredths.
    Mouse(MSG_LBUTTONDOWN, 380, 180);
    Mouse(MSG_MOUSEMOVE, 430, 180);
    EXPECT_EQ(a->env_points[VOICE_RELEASE_SLOT].x, 500);
    Mouse(MSG_MOUSEMOVE, 600, 180);
    EXPECT_EQ(a->env_points[VOICE_RELEASE_SLOT].x, 1000);
    Mouse(MSG_MOUSEMOVE, 100, 180);
    EXPECT_EQ(a->env_points[VOICE_RELEASE_SLOT].x, 1);
    Mouse(MSG_MOUSEMOVE, 480, 180);
    Mouse(MSG_LBUTTONUP, 480, 180);
    EXPECT_EQ(a->env_points[VOICE_RELEASE_SLOT].x, 1000);
    // The knob 100 pixels right of its place at 1.
    Mouse(MSG_RBUTTONDOWN, 480, 180);
    Mouse(MSG_RBUTTONUP, 480, 180);
    EXPECT_EQ(a->env_points[VOICE_RELEASE_SLOT].x, 1000);

    // Pan 64: knob at 408; the right button resets.
    Mouse(MSG_LBUTTONDOWN, 410, 210);
    Mouse(MSG_MOUSEMOVE, 100, 210);
    EXPECT_EQ(a->pan, 0);
    Mouse(MSG_MOUSEMOVE, 474, 210);
    EXPECT_EQ(a->pan, 128);
    Mouse(MSG_MOUSEMOVE, 442, 210);
    Mouse(MSG_LBUTTONUP, 442, 210);
    EXPECT_EQ(a->pan, 96);
    Mouse(MSG_RBUTTONDOWN, 442, 210);
    Mouse(MSG_RBUTTONUP, 442, 210);
    EXPECT_EQ(a->pan, 64);

    // Correct 1.0: knob at 408, one pixel 0.0002; both buttons cancel.
    struct Case {
        int dx;
        float tuning;
    };
    const Case cases[] = {{64, 1.0128f}, {200, 1.0128f}, {-64, 0.9872f}, {-200, 0.9872f}, {16, 1.0032f}, {0, 1.0f}};
    for (const Case& c : cases) {
        Mouse(MSG_LBUTTONDOWN, 410, 240);
        Mouse(MSG_MOUSEMOVE, 410 + c.dx, 240);
        Mouse(MSG_LBUTTONUP, 410 + c.dx, 240);
        EXPECT_FLOAT_EQ(a->tuning, c.tuning) << c.dx;
        Mouse(MSG_RBUTTONDOWN, 300, 100);  // away from the knob
        Mouse(MSG_RBUTTONUP, 300, 100);
        a->tuning = 1.0f;
    }
    Mouse(MSG_LBUTTONDOWN, 410, 240);
    Mouse(MSG_MOUSEMOVE, 440, 240);
    EXPECT_FLOAT_EQ(a->tuning, 1.006f);
    Mouse(MSG_RBUTTONDOWN, 440, 240);
    Mouse(MSG_RBUTTONUP, 440, 240);
    Mouse(MSG_LBUTTONUP, 440, 240);
    EXPECT_FLOAT_EQ(a->tuning, 1.0f);
    // A tuning off the grid is shown rounded, halves away from zero: the knob of −0.00015 sits
    // at e −2 (x 407), so a right click there resets it.
    a->tuning = 0.99985f;
    Mouse(MSG_RBUTTONDOWN, 408, 240);
    Mouse(MSG_RBUTTONUP, 408, 240);
    EXPECT_FLOAT_EQ(a->tuning, 1.0f);
}

TEST_F(EnvelopeEditorTest, AHeldNoteFollowsTuningAndEnvelope)
{
    Start();
    // Mix by hand: the device stops, its slots come back without it.
    int32_t channels = 0, rate = 0, bits = 0;
    ASSERT_TRUE(AudioOut_GetFormat(&channels, &rate, &bits, nullptr));
    ASSERT_EQ(bits, 16);
    AudioOut_Stop();
    ASSERT_TRUE(OpSound_Create(OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT, channels, rate, bits));
    struct Heard {
        int rising;
        int peak;
    };
    auto listen = [&](int frames) {
        std::vector<int16_t> buffer(static_cast<size_t>(frames * channels), 0);
        OpSound_Mix(reinterpret_cast<uint8_t*>(buffer.data()), static_cast<int32_t>(buffer.size() * 2), nullptr, 0);
        Heard h{0, 0};
        for (size_t i = 0; i + channels < buffer.size(); i += channels) {
            h.rising += buffer[i] < 0 && buffer[i + channels] >= 0;
            h.peak = std::max(h.peak, std::abs(int{buffer[i]}));
        }
        return h;
    };
    Key('Z', true);
    const Heard before = listen(rate);
    EXPECT_NEAR(before.rising, 441, 2);
    // Correct +0.0128 while the key is held.
    Mouse(MSG_LBUTTONDOWN, 410, 240);
    Mouse(MSG_MOUSEMOVE, 474, 240);
    Mouse(MSG_LBUTTONUP, 474, 240);
    const Heard tuned = listen(rate);
    EXPECT_NEAR(tuned.rising, 441 * 1.0128, 2);
    const int full = tuned.peak;
    Key('Z', false);
    listen(rate);

    // A rise over 1.9 s; half a second in, the rise is cut to 0.2 s: the note is at its top at once.
    SetEnvelope(A(), {{0, 0}, {190, 128}});
    VoiceEdit_RefreshEnvelopes();
    Key('Z', true);
    const Heard rising = listen(rate / 2);
    EXPECT_NEAR(rising.peak, full / 4, full / 10);
    Mouse(MSG_LBUTTONDOWN, 470, 24);
    Mouse(MSG_MOUSEMOVE, 300, 24);
    Mouse(MSG_LBUTTONUP, 300, 24);
    ASSERT_EQ(EnvelopeOf(A())[1], std::make_pair(20, 128));
    const Heard top = listen(rate / 10);
    EXPECT_NEAR(top.peak, full, full / 20);
    Key('Z', false);
    OpSound_Release();
}

TEST_F(EnvelopeEditorTest, ALongEnvelopeIsShownWholeAndDragsKeepItsPointsInView)
{
    Start();
    // Six seconds: the view spans eight, four hundredths a column.
    SetEnvelope(A(), {{0, 128}, {200, 100}, {200, 60}, {200, 0}});
    Mouse(MSG_MOUSEMOVE, 300, 280);
    const uint32_t fill = Pixel(280, 24 + 128 - 1);
    const uint32_t background = Pixel(280 + 199, 24 + 60);
    ASSERT_NE(fill, background);
    // At 5 s (column 125) the last segment is halfway from 60 down to 0.
    EXPECT_EQ(Pixel(280 + 125, 24 + 128 - 29), fill);
    EXPECT_EQ(Pixel(280 + 125, 24 + 128 - 33), background);
    // The last point, at column 150, is reached and dragged 30 columns left: 1.2 s shorter.
    Mouse(MSG_LBUTTONDOWN, 430, 151);
    Mouse(MSG_MOUSEMOVE, 400, 151);
    Mouse(MSG_LBUTTONUP, 400, 151);
    EXPECT_EQ(EnvelopeOf(A())[3], std::make_pair(80, 0));

    // Within two seconds nothing changes, but the last point stops at the view's right edge.
    struct Case {
        const char* name;
        Slots before;
        int slot, to_x;
        Slots after;
    };
    const Case cases[] = {
        {"the last point", {{0, 128}, {150, 64}, {40, 0}}, 2, 600, {{0, 128}, {150, 64}, {50, 0}}},
        {"a point that carries a later one", {{0, 128}, {100, 64}, {50, 0}}, 1, 600, {{0, 128}, {150, 64}, {50, 0}}},
        {"then the view is four seconds", {{0, 128}, {150, 64}, {50, 0}}, 2, 600, {{0, 128}, {150, 64}, {200, 0}}},
        {"and a drag left is four hundredths a column", {{0, 128}, {150, 64}, {200, 0}}, 2, 400,
         {{0, 128}, {150, 64}, {90, 0}}},
    };
    for (const Case& c : cases) {
        SetEnvelope(A(), c.before);
        Mouse(MSG_MOUSEMOVE, 300, 280);
        int time = 0;
        for (int s = 0; s <= c.slot; s++) time += c.before[static_cast<size_t>(s)].first;
        const int scale = (c.before[0].first + c.before[1].first + c.before[2].first) / 200 + 1;
        const int x = 280 + time / scale, y = 152 - c.before[static_cast<size_t>(c.slot)].second;
        Mouse(MSG_LBUTTONDOWN, x, y < 152 ? y : 151);
        Mouse(MSG_MOUSEMOVE, c.to_x, y < 152 ? y : 151);
        Mouse(MSG_LBUTTONUP, c.to_x, y < 152 ? y : 151);
        EXPECT_EQ(EnvelopeOf(A()), Padded(c.after)) << c.name;
    }
}
