// A or B heard alone: the sound that reached SDL's disk driver while a key is held, with both
// voices and then with A muted, by the strength of each voice's own frequency.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/voice/voice_history.h"
#include "platform/clock.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {

// The strength of `hertz` in the left channel of 16-bit stereo frames (Goertzel).
double Strength(const std::vector<int16_t>& left, double hertz, double rate)
{
    const double w = 2.0 * M_PI * hertz / rate, c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (int16_t x : left) {
        const double s = x + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(left.size());
}

}  // namespace

class VoiceMuteTest : public VoiceTest {
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        raw = files.File("out.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    }
    void TearDown() override
    {
        VoiceTest::TearDown();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    static size_t Size(const std::string& path)
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        return error ? 0 : static_cast<size_t>(size);
    }
    // Holds Z until half a second more has reached the device, and returns the left channel of
    // its last quarter second.
    std::vector<int16_t> HoldZ()
    {
        const size_t start = Size(raw);
        Key('Z', true);
        const uint32_t began = Clock_GetTicks();
        while (Size(raw) < start + 22050 * 4 && Clock_GetTicks() - began < 10000) Pump(10);
        const size_t end = Size(raw);
        Key('Z', false);
        std::vector<int16_t> left;
        std::ifstream in(raw, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(end - 11025 * 4));
        int16_t frame[2];
        while (left.size() < 11025 && in.read(reinterpret_cast<char*>(frame), sizeof(frame))) left.push_back(frame[0]);
        return left;
    }
    std::string raw;
};

TEST_F(VoiceMuteTest, WithAMutedTheDeviceHearsOnlyB)
{
    Start();
    // A: harmonic 1; B: harmonic 3 alone. Z plays both at 441 Hz.
    Voice* a = VoiceEdit_GetVoice(0);
    Voice* b = VoiceEdit_GetVoice(1);
    VoiceEdit_SetOvertoneDefault(a, 0);
    VoiceEdit_SetOvertoneDefault(b, 1);
    b->wave_points[2].y = 128;
    a->volume = b->volume = 32;
    VoiceEdit_RefreshAll();
    const std::vector<int32_t> material = EditorState();

    const std::vector<int16_t> both = HoldZ();
    ASSERT_EQ(both.size(), 11025u);
    const double a_both = Strength(both, 441, 44100), b_both = Strength(both, 1323, 44100);
    EXPECT_GT(a_both, 500.0);
    EXPECT_GT(b_both, 100.0);
    const int64_t steps = VoiceHistory_Serial();
    const std::string title = Title();

    Mouse(MSG_LBUTTONDOWN, 188, 12);  // the A toggle beside the voice switch
    Mouse(MSG_LBUTTONUP, 188, 12);
    ASSERT_TRUE(VoiceEdit_IsMuted(0));
    const std::vector<int16_t> b_alone = HoldZ();
    ASSERT_EQ(b_alone.size(), 11025u);
    EXPECT_LT(Strength(b_alone, 441, 44100), a_both / 100);
    EXPECT_NEAR(Strength(b_alone, 1323, 44100), b_both, b_both / 10);
    // Muting is no edit: the material, its title and its history are as they were.
    EXPECT_EQ(EditorState(), material);
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(VoiceHistory_Serial(), steps);

    // Both muted: silence; unmuted: both again.
    Mouse(MSG_LBUTTONDOWN, 206, 12);
    Mouse(MSG_LBUTTONUP, 206, 12);
    const std::vector<int16_t> none = HoldZ();
    EXPECT_LT(Strength(none, 1323, 44100), b_both / 100);
    VoiceEdit_SetMuted(0, false);
    VoiceEdit_SetMuted(1, false);
    const std::vector<int16_t> again = HoldZ();
    EXPECT_NEAR(Strength(again, 441, 44100), a_both, a_both / 10);
}
