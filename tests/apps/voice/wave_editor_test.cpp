// The wave side through the window procedure: the coordinate editor's clicks and drags, the type
// tabs, the harmonic sliders, the volume slider and the presets.
#include <algorithm>
#include <cstdlib>

#include "apps/voice/wave_presets.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Reads just the first wave_point_count slots, so leftovers in the slots behind them cannot fail a
// comparison.
Points PointsOf(const Voice* v)
{
    Points p;
    for (int i = 0; i < v->wave_point_count; i++) p.push_back({v->wave_points[i].x, v->wave_points[i].y});
    return p;
}

// Replaces the whole list without going through the window procedure. Every slot is zeroed first
// so that a shorter list leaves nothing of a longer one behind. There must be at most
// VOICE_WAVE_SLOTS points, and the wave type stays as it was.
void SetPoints(Voice* v, const Points& points)
{
    for (int i = 0; i < VOICE_WAVE_SLOTS; i++) v->wave_points[i] = {0, 0};
    for (size_t i = 0; i < points.size(); i++) {
        v->wave_points[i] = {points[i].first, points[i].second};
    }
    v->wave_point_count = static_cast<int32_t>(points.size());
}

// Unlike PointsOf this takes every slot, whatever wave_point_count says, so a value left in a
// harmonic that should be 0 shows up. Slot i holds harmonic i + 1.
std::vector<int> Amplitudes(const Voice* v)
{
    std::vector<int> a;
    for (int i = 0; i < VOICE_WAVE_SLOTS; i++) a.push_back(v->wave_points[i].y);
    return a;
}

}  // namespace

class WaveEditorTest : public VoiceTest {
protected:
    // A mouse message at a wave point (x, y): two point units of y a pixel.
    void AtPoint(unsigned message, int x, int y) { Mouse(message, 16 + x, 88 - y / 2); }
    // Voice 0 whichever voice is being edited: the mouse acts on the current voice, so a test that
    // has switched to B must switch back before it checks this one.
    Voice* A() { return VoiceEdit_GetVoice(0); }
};

// Runs a table of gestures, each from its own starting list. The y values sent are even because
// AtPoint halves them: 20 goes to row 78 and comes back as 20, where 21 would also land on row 78.
TEST_F(WaveEditorTest, CoordinateEditsGiveTheseLists)
{
    Start();
    struct Step {
        unsigned message;
        int x, y;
    };
    struct Case {
        const char* name;
        Points before;
        std::vector<Step> steps;
        Points after;
    };
    // The gaps of 20 let a drag pass its neighbours one by one: from 60 to 30 it passes 40, then
    // at 10 it has passed 20 as well, which leaves x 0, 10 and 80.
    const Points five = {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}};
    // Sixteen is the most a coordinate list takes by clicking, though the array has more slots.
    // The points end at x 150, so 155 is a free x and only the count can refuse a click there.
    Points sixteen;
    for (int i = 0; i < 16; i++) sixteen.push_back({i * 10, 0});
    const Case cases[] = {
        {"insert in x order", {{0, 0}, {50, 64}, {150, -64}},
         {{MSG_LBUTTONDOWN, 100, 20}, {MSG_LBUTTONUP, 100, 20}},
         {{0, 0}, {50, 64}, {100, 20}, {150, -64}}},
        {"x 0 adds nothing", {{0, 0}, {50, 64}}, {{MSG_LBUTTONDOWN, 0, 40}, {MSG_LBUTTONUP, 0, 40}}, {{0, 0}, {50, 64}}},
        {"a point at that x takes the new y", {{0, 0}, {100, -50}},
         {{MSG_LBUTTONDOWN, 100, 40}, {MSG_LBUTTONUP, 100, 40}}, {{0, 0}, {100, 40}}},
        {"sixteen points: a click adds nothing", sixteen, {{MSG_LBUTTONDOWN, 155, 60}, {MSG_LBUTTONUP, 155, 60}},
         sixteen},
        {"sixteen points: a drag still moves", sixteen,
         {{MSG_LBUTTONDOWN, 150, 0}, {MSG_MOUSEMOVE, 155, 60}, {MSG_LBUTTONUP, 155, 60}},
         [&] {
             // Only the last point differs, moved from (150, 0) to (155, 60); the count stays
             // sixteen.
             Points p = sixteen;
             p[15] = {155, 60};
             return p;
         }()},
        {"left past two neighbours deletes them", five,
         {{MSG_LBUTTONDOWN, 60, 0}, {MSG_MOUSEMOVE, 30, 10}, {MSG_MOUSEMOVE, 10, 30}, {MSG_LBUTTONUP, 10, 30}},
         {{0, 0}, {10, 30}, {80, 0}}},
        {"right onto a neighbour's x deletes it", five,
         {{MSG_LBUTTONDOWN, 20, 0}, {MSG_MOUSEMOVE, 60, -40}, {MSG_LBUTTONUP, 60, -40}},
         {{0, 0}, {60, -40}, {80, 0}}},
        {"a drag to x 0 keeps the point", five,
         {{MSG_LBUTTONDOWN, 40, 0}, {MSG_MOUSEMOVE, -10, 50}, {MSG_LBUTTONUP, -10, 50}}, five},
        {"the right button does not cancel a drag", five,
         {{MSG_LBUTTONDOWN, 80, 0}, {MSG_MOUSEMOVE, 90, 20}, {MSG_RBUTTONDOWN, 90, 20}, {MSG_RBUTTONUP, 90, 20},
          {MSG_MOUSEMOVE, 100, 22}, {MSG_LBUTTONUP, 100, 22}},
         {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {100, 22}}},
        {"right click deletes", five, {{MSG_RBUTTONDOWN, 40, 2}, {MSG_RBUTTONUP, 40, 2}},
         {{0, 0}, {20, 0}, {60, 0}, {80, 0}}},
        {"point 0 is never hit", {{0, 0}}, {{MSG_RBUTTONDOWN, 1, 0}, {MSG_RBUTTONUP, 1, 0}}, {{0, 0}}},
        {"a click on point 0 adds beside it", {{0, 0}}, {{MSG_LBUTTONDOWN, 1, 0}, {MSG_LBUTTONUP, 1, 0}},
         {{0, 0}, {1, 0}}},
    };
    // The cases share one running editor. Every list of steps ends with a button released, so no
    // drag reaches into the next case.
    for (const Case& c : cases) {
        SetPoints(A(), c.before);
        for (const Step& s : c.steps) AtPoint(s.message, s.x, s.y);
        EXPECT_EQ(PointsOf(A()), c.after) << c.name;
    }
}

TEST_F(WaveEditorTest, TabsSwitchTheTypeWithItsDefaults)
{
    Start();
    // Voice B to overtone and back: a single point at volume 64.
    Mouse(MSG_LBUTTONDOWN, 248, 16);
    Mouse(MSG_LBUTTONUP, 248, 16);
    ASSERT_EQ(VoiceEdit_GetCurrent(), 1);
    // The type switches below change this record in place, so the pointer is fetched once.
    Voice* b = VoiceEdit_GetVoice(1);
    Mouse(MSG_LBUTTONDOWN, 100, 10);
    Mouse(MSG_LBUTTONUP, 100, 10);
    EXPECT_EQ(b->wave_type, WAVE_OVERTONE);
    EXPECT_EQ(b->volume, 32);
    EXPECT_EQ(b->wave_point_count, 31);
    // B starts silent, with harmonic 1 at 0 too, whereas A gets 128 there further down: the
    // defaults depend on the voice as well as on the type.
    EXPECT_EQ(Amplitudes(b), std::vector<int>(31, 0));
    EXPECT_EQ(b->wave_points[30].x, 31);
    Mouse(MSG_LBUTTONDOWN, 30, 10);
    Mouse(MSG_LBUTTONUP, 30, 10);
    EXPECT_EQ(b->wave_type, WAVE_COORD);
    EXPECT_EQ(PointsOf(b), (Points{{0, 0}}));
    EXPECT_EQ(b->volume, 64);

    // Voice A: harmonic 1 at 128, and back to the triangle.
    Mouse(MSG_LBUTTONDOWN, 248, 16);
    Mouse(MSG_LBUTTONUP, 248, 16);
    // 50 is neither of the default volumes, 64 for coordinate and 32 for overtone, so a tab that
    // applied its defaults again would be noticed.
    A()->volume = 50;
    Mouse(MSG_LBUTTONDOWN, 30, 10);  // already coordinate: nothing
    Mouse(MSG_LBUTTONUP, 30, 10);
    EXPECT_EQ(A()->volume, 50);
    Mouse(MSG_LBUTTONDOWN, 100, 10);
    Mouse(MSG_LBUTTONUP, 100, 10);
    EXPECT_EQ(A()->wave_points[0].y, 128);
    Mouse(MSG_LBUTTONDOWN, 30, 10);
    Mouse(MSG_LBUTTONUP, 30, 10);
    EXPECT_EQ(PointsOf(A()), (Points{{0, 0}, {50, 64}, {150, -64}}));
}

// A drag adds twice the distance from where the button went down to the value held at that moment,
// then limits the sum to -128 … 128.
TEST_F(WaveEditorTest, HarmonicKnobsMoveTwoStepsAPixelAndCancelWithBothButtons)
{
    Start();
    Mouse(MSG_LBUTTONDOWN, 100, 10);  // overtone: harmonic 1 at 128
    Mouse(MSG_LBUTTONUP, 100, 10);
    // Harmonic 2 (amplitude 0): knob at x 108, row 192, box rows 197 … 210.
    Mouse(MSG_LBUTTONDOWN, 110, 200);
    Mouse(MSG_MOUSEMOVE, 120, 200);
    EXPECT_EQ(A()->wave_points[1].y, 20);
    Mouse(MSG_MOUSEMOVE, 210, 200);
    EXPECT_EQ(A()->wave_points[1].y, 128);  // 100 pixels: the limit, not 200
    // 110 pixels left of the press asks for -220, which stops at the lower limit.
    Mouse(MSG_MOUSEMOVE, 0, 200);
    EXPECT_EQ(A()->wave_points[1].y, -128);
    // Still measured from the press at 110 and not from the limit just reached: 15 pixels left
    // gives -30.
    Mouse(MSG_MOUSEMOVE, 95, 200);
    Mouse(MSG_LBUTTONUP, 95, 200);
    EXPECT_EQ(A()->wave_points[1].y, -30);

    // Knob now at 16 − 15 + 92 = 93.
    Mouse(MSG_LBUTTONDOWN, 100, 210);
    // 50 pixels right of the press: -30 + 100 = 70.
    Mouse(MSG_MOUSEMOVE, 150, 210);
    EXPECT_EQ(A()->wave_points[1].y, 70);
    // With the left button still down, the right one cancels the drag and puts back the -30 from
    // before the press, instead of resetting to 0 as it does alone.
    Mouse(MSG_RBUTTONDOWN, 150, 210);
    EXPECT_EQ(A()->wave_points[1].y, -30);
    Mouse(MSG_RBUTTONUP, 150, 210);
    // The left button is released after the cancel, and must not store the dragged value again.
    Mouse(MSG_LBUTTONUP, 150, 210);
    EXPECT_EQ(A()->wave_points[1].y, -30);

    // The right button resets to 0; harmonic 1 (knob at 172) too.
    Mouse(MSG_RBUTTONDOWN, 95, 200);
    Mouse(MSG_RBUTTONUP, 95, 200);
    EXPECT_EQ(A()->wave_points[1].y, 0);
    Mouse(MSG_RBUTTONDOWN, 180, 176);
    Mouse(MSG_RBUTTONUP, 180, 176);
    EXPECT_EQ(Amplitudes(A()), std::vector<int>(31, 0));
    // A coordinate voice's rows do not react.
    Mouse(MSG_LBUTTONDOWN, 30, 10);
    Mouse(MSG_LBUTTONUP, 30, 10);
    // Slot 1 holds the point (50, 64) here, so a reset through harmonic 2's row would change this
    // list.
    const Points triangle = PointsOf(A());
    Mouse(MSG_RBUTTONDOWN, 150, 200);
    Mouse(MSG_RBUTTONUP, 150, 200);
    EXPECT_EQ(PointsOf(A()), triangle);
}

// One step a pixel, measured from the press at y 60, with up being louder. 20 down gives 44, 50 up
// would be 114 and stops at 64, 140 down would be -76 and stops at 0, and 32 down gives 32.
TEST_F(WaveEditorTest, VolumeSliderFollowsTheMouseUpwardsWithinItsLimits)
{
    Start();
    // Volume 64: knob at y 58 … 69.
    Mouse(MSG_LBUTTONDOWN, 245, 60);
    Mouse(MSG_MOUSEMOVE, 245, 80);
    EXPECT_EQ(A()->volume, 44);
    Mouse(MSG_MOUSEMOVE, 245, 10);
    EXPECT_EQ(A()->volume, 64);
    Mouse(MSG_MOUSEMOVE, 245, 200);
    EXPECT_EQ(A()->volume, 0);
    Mouse(MSG_MOUSEMOVE, 245, 92);
    Mouse(MSG_LBUTTONUP, 245, 92);
    EXPECT_EQ(A()->volume, 32);
    // Knob at 90 … 101; both buttons put back 32.
    Mouse(MSG_LBUTTONDOWN, 245, 95);
    // 20 pixels up from the press at 95: 32 + 20 = 52.
    Mouse(MSG_MOUSEMOVE, 245, 75);
    EXPECT_EQ(A()->volume, 52);
    Mouse(MSG_RBUTTONDOWN, 245, 75);
    Mouse(MSG_RBUTTONUP, 245, 75);
    Mouse(MSG_LBUTTONUP, 245, 75);
    EXPECT_EQ(A()->volume, 32);
}

TEST_F(WaveEditorTest, PresetsGiveTheirWaves)
{
    Start();
    // The buttons stand 16 pixels apart in the order of the preset values, the first at row 172.
    auto press = [&](int preset) {
        Mouse(MSG_LBUTTONDOWN, 248, 172 + 16 * preset);
        Mouse(MSG_LBUTTONUP, 248, 172 + 16 * preset);
    };
    struct CoordCase {
        int preset;
        Points points;
    };
    const CoordCase coord[] = {
        {PRESET_SINE, {{0, 0}, {25, 52}, {50, 64}, {75, 52}, {125, -52}, {150, -64}, {175, -52}}},
        {PRESET_TRIANGLE, {{0, 0}, {50, 64}, {150, -64}}},
        {PRESET_SAWTOOTH, {{0, 0}, {1, 32}, {199, -32}}},
        {PRESET_SQUARE, {{0, 0}, {1, 32}, {99, 32}, {100, -32}, {199, -32}}},
        {PRESET_FLIP, {{0, 0}, {1, -32}, {99, -32}, {100, 32}, {199, 32}}},
    };
    // The order of the table matters: flip negates whatever the voice holds, here the square of
    // the row before. It also leaves the volume alone, so the 10 set before each press survives
    // it, while the other presets set 64.
    for (const CoordCase& c : coord) {
        A()->volume = 10;
        press(c.preset);
        EXPECT_EQ(PointsOf(A()), c.points) << c.preset;
        EXPECT_EQ(A()->volume, c.preset == PRESET_FLIP ? 10 : 64) << c.preset;
    }
    // Both buttons cancel.
    Mouse(MSG_LBUTTONDOWN, 248, 172);
    Mouse(MSG_RBUTTONDOWN, 248, 172);
    Mouse(MSG_RBUTTONUP, 248, 172);
    Mouse(MSG_LBUTTONUP, 248, 172);
    // Still the five points of the flipped square.
    EXPECT_EQ(A()->wave_point_count, 5);

    Mouse(MSG_LBUTTONDOWN, 100, 10);
    Mouse(MSG_LBUTTONUP, 100, 10);
    std::vector<int> triangle(31, 0);
    // Each value is the one before divided by -3 with the fraction dropped: 128, -42, 14, -4, 1,
    // and after that 0. They belong to harmonics 1, 3, 5, 7 and 9, hence the even slots below.
    const int odd[] = {128, -42, 14, -4, 1};
    for (int i = 0; i < 5; i++) triangle[2 * i] = odd[i];
    std::vector<int> square(31, 0), saw(31, 128), sine(31, 0);
    // Even slots are the odd harmonics, all at full strength.
    for (int i = 0; i < 31; i += 2) square[i] = 128;
    sine[0] = 128;
    struct OvertoneCase {
        int preset;
        std::vector<int> amplitudes;
        int volume;
    };
    std::vector<int> flipped = square;
    for (int& a : flipped) a = -a;
    const OvertoneCase overtone[] = {
        {PRESET_TRIANGLE, triangle, 28}, {PRESET_SAWTOOTH, saw, 16}, {PRESET_SINE, sine, 32},
        {PRESET_SQUARE, square, 24},     {PRESET_FLIP, flipped, 24}, {PRESET_FLIP, square, 24},
    };
    // Order matters here too: the first flip negates the square and the second brings it back,
    // both keeping the square's volume of 24.
    for (const OvertoneCase& c : overtone) {
        press(c.preset);
        EXPECT_EQ(Amplitudes(A()), c.amplitudes) << c.preset;
        EXPECT_EQ(A()->volume, c.volume) << c.preset;
        // The presets write amplitudes, and x must go on holding the harmonic's number.
        EXPECT_EQ(A()->wave_points[30].x, 31);
    }
}

// The expected wave is computed with the same generator, then the seed is set again before the
// click. Both sides must call rand equally often and in the same order, so an extra draw anywhere
// in between shifts all the values after it.
TEST_F(WaveEditorTest, RandomPresetsDrawAfterSkippingTheClocksSeconds)
{
    Start();
    Random_FixSeconds(13);  // three draws skipped before each
    // One value from low to high, both included, at the cost of four calls to rand: three thrown
    // away and one used.
    auto draw = [](int low, int high) {
        for (int i = 0; i < 3; i++) (void)std::rand();
        return low + std::rand() % (high - low + 1);
    };
    std::srand(7);
    // The count includes the fixed point at 0, so n = 5 means four drawn points, and n = 1 leaves
    // that point alone.
    const int n = draw(1, 15);
    std::vector<std::pair<int, int>> drawn;
    for (int i = 1; i < n; i++) {
        // x is drawn before y; the other way round the same numbers would end up in different
        // places.
        const int x = draw(1, 199);
        drawn.push_back({x, draw(-100, 100)});
    }
    // A stable sort keeps points with the same x in the order they were drawn, and both stay in
    // the list.
    std::stable_sort(drawn.begin(), drawn.end(), [](auto a, auto b) { return a.first < b.first; });
    Points expected = {{0, 0}};
    expected.insert(expected.end(), drawn.begin(), drawn.end());

    std::srand(7);
    Mouse(MSG_LBUTTONDOWN, 248, 172 + 16 * PRESET_RANDOM);
    Mouse(MSG_LBUTTONUP, 248, 172 + 16 * PRESET_RANDOM);
    EXPECT_EQ(PointsOf(A()), expected);

    Mouse(MSG_LBUTTONDOWN, 100, 10);
    Mouse(MSG_LBUTTONUP, 100, 10);
    std::srand(11);
    // At most 30 of the 31 harmonics are drawn, so the last is 0 whatever the seed; those above
    // the drawn count are 0 as well.
    const int harmonics = draw(1, 30);
    std::vector<int> amplitudes(31, 0);
    for (int i = 0; i < harmonics; i++) amplitudes[i] = draw(-128, 128);
    std::srand(11);
    Mouse(MSG_LBUTTONDOWN, 248, 172 + 16 * PRESET_RANDOM);
    Mouse(MSG_LBUTTONUP, 248, 172 + 16 * PRESET_RANDOM);
    EXPECT_EQ(Amplitudes(A()), amplitudes);
    EXPECT_EQ(A()->volume, 28);
    Random_FixSeconds(-1);
}

TEST_F(WaveEditorTest, ClipLampTurnsRedWhenTheDrawnWaveGoesBeyondFullScale)
{
    Start();
    const Rect green = Piece_Rect(VSYMBOL_LAMP, 0), red = Piece_Rect(VSYMBOL_LAMP, 1);
    auto lamp = [&] { return Pixel(244, 44); };
    // If the two lamps had the same colour at the sampled spot, the checks below would pass
    // whichever was drawn.
    ASSERT_NE(Pixel(green.left + 4, green.top + 4, SLOT_SYMBOL), Pixel(red.left + 4, red.top + 4, SLOT_SYMBOL));
    Mouse(MSG_LBUTTONDOWN, 100, 10);
    Mouse(MSG_LBUTTONUP, 100, 10);
    // Odd harmonics in phase at a quarter cycle: 1 + 1/3 + … + 1/31 at half volume passes 1.
    for (int i = 0; i < VOICE_WAVE_SLOTS; i++) A()->wave_points[i].y = i % 4 == 0 ? 128 : i % 4 == 2 ? -128 : 0;
    // The sum is about 2.37, so half volume gives a peak near 1.18, beyond full scale.
    A()->volume = 64;
    Mouse(MSG_MOUSEMOVE, 300, 280);  // the lamp shows the wave of the frame before
    Mouse(MSG_MOUSEMOVE, 300, 281);
    EXPECT_EQ(lamp(), Pixel(red.left + 4, red.top + 4, SLOT_SYMBOL));
    // A quarter of the full volume brings the same peak down to about 0.59, and the lamp has to go
    // back to green.
    A()->volume = 32;
    Mouse(MSG_MOUSEMOVE, 300, 280);
    Mouse(MSG_MOUSEMOVE, 300, 281);
    EXPECT_EQ(lamp(), Pixel(green.left + 4, green.top + 4, SLOT_SYMBOL));
}
