#include "engine/audio/op_sound.h"

#include "engine/audio/audio_out.h"
#include "tests/engine/audio/audio_test_util.h"

#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t RATE = 44100;

// A tone of `frames` frames of one constant value in the format, stepping one frame per sample.
Tone ConstantTone(int32_t value, int32_t frames, int32_t channels, int32_t bits)
{
    Tone t;
    t.step = 1.0f;
    t.smp_body = frames;
    size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    t.data.reset(new uint8_t[samples * static_cast<size_t>(bits / 8)]);
    for (size_t i = 0; i < samples; i++) {
        if (bits == 8) {
            t.data[i] = static_cast<uint8_t>(value + 128);
        } else {
            auto v = static_cast<int16_t>(value);
            std::memcpy(&t.data[2 * i], &v, 2);
        }
    }
    return t;
}

// Gives the tone an envelope: attack to full level over `attack` samples, release to 0 over
// `release` samples.
void AddEnvelope(Tone* t, int32_t attack, int32_t release)
{
    t->env_points.reset(new Point32[2]);
    t->env_points[0] = {attack, 128};
    t->env_points[1] = {release, 0};
    t->env_capacity = 2;
    t->env_head = 1;
    t->env_tail = 1;
}

class OpSoundTest : public ::testing::Test {
protected:
    void TearDown() override { OpSound_Release(); }

    void Create(int32_t channels, int32_t bits)
    {
        channels_ = channels;
        bits_ = bits;
        ASSERT_TRUE(OpSound_Create(OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT, channels, RATE, bits));
        // Which frames the playback offset raises: probe its counter once.
        uint8_t probe[4] = {};
        SampleTune_AlternateOffset(probe, 1, bits);
        first_raised_ = probe[0] == 0 && probe[1] == 0;
        mixed_ = 0;
    }

    // Mixes `frames` frames onto a device stream of constant `device` samples; returns the samples.
    std::vector<int32_t> Mix(int32_t frames, int32_t device = 0)
    {
        return MixOnto(std::vector<int32_t>(static_cast<size_t>(frames * channels_), device));
    }

    // Mixes onto the device samples `device` (whole frames); returns the samples.
    std::vector<int32_t> MixOnto(const std::vector<int32_t>& device)
    {
        std::vector<uint8_t> bytes(device.size() * static_cast<size_t>(bits_ / 8));
        for (size_t i = 0; i < device.size(); i++) {
            if (bits_ == 8) {
                bytes[i] = static_cast<uint8_t>(device[i]);
            } else {
                auto v = static_cast<int16_t>(device[i]);
                std::memcpy(&bytes[2 * i], &v, 2);
            }
        }
        // Split unevenly, as a wrapping device lock would.
        size_t split = bytes.size() / 3;
        OpSound_Mix(bytes.data(), static_cast<int32_t>(split), bytes.data() + split,
                    static_cast<int32_t>(bytes.size() - split));
        std::vector<int32_t> out(bytes.size() / (bits_ / 8));
        for (size_t i = 0; i < out.size(); i++) {
            if (bits_ == 8) {
                out[i] = bytes[i];
            } else {
                int16_t v;
                std::memcpy(&v, &bytes[2 * i], 2);
                out[i] = v;
            }
        }
        return out;
    }

    // Whether the playback offset raises the frame `frame`, counted over every frame mixed since
    // Create, sounding or not.
    bool Raised(int32_t frame) const { return (frame % 2 == 0) == first_raised_; }

    // The sample a frame of silence-based device data carries: the mixed value plus the playback
    // offset on every other frame.
    int32_t WithOffset(int32_t value, int32_t frame) const
    {
        bool raised = Raised(frame);
        if (!raised) return value;
        return bits_ == 8 ? (value < 255 ? value + 1 : value) : (value < 32511 ? value + 256 : value);
    }

    int32_t channels_ = 1, bits_ = 16;
    bool first_raised_ = false;
    int32_t mixed_ = 0;
};

TEST_F(OpSoundTest, SlotsRunOutAtTheNinthStartAndComeBackWhenStopped)
{
    Create(1, 16);
    Tone tone = ConstantTone(1000, 100, 1, 16);
    std::vector<int32_t> serials;
    for (int i = 0; i < OPSOUND_SLOTS; i++) serials.push_back(OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, -1));
    for (int i = 1; i < OPSOUND_SLOTS; i++) EXPECT_GT(serials[i], serials[i - 1]);
    EXPECT_EQ(OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, -1), -1);
    EXPECT_EQ(OpSound_CountActive(), OPSOUND_SLOTS);

    OpSound_Stop(serials[3], false);  // released, still sounding out its duration
    EXPECT_EQ(OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, -1), -1);
    OpSound_Stop(serials[3], true);
    OpSound_Stop(12345, true);
    EXPECT_EQ(OpSound_CountActive(), OPSOUND_SLOTS - 1);
    int32_t again = OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, -1);
    EXPECT_GT(again, serials.back());

    OpSound_Release();
    EXPECT_EQ(OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, -1), -1);
    std::vector<int32_t> out = Mix(10);
    EXPECT_EQ(out, std::vector<int32_t>(10, 0)) << "nothing sounds without slots";
}

TEST_F(OpSoundTest, VolumePanAndPitchShapeTheMix)
{
    Create(2, 16);
    // 16000 × 64 / 128 = 8000; pan 96 halves channel 0.
    Tone tone = ConstantTone(16000, 1000, 2, 16);
    int32_t serial = OpSound_Start(&tone, 1, 0, 1.0f, 100, 96, 64);
    std::vector<int32_t> out = Mix(4);
    for (int32_t f = 0; f < 4; f++) {
        EXPECT_EQ(out[2 * f], WithOffset(4000, f));
        EXPECT_EQ(out[2 * f + 1], WithOffset(8000, f));
    }
    // Pitch 4 runs through the 1000 frames four times as fast: 250 frames in all.
    OpSound_SetPitch(serial, 4.0f);
    out = Mix(300);
    EXPECT_GT(out[2 * (245 - 4)], 256);
    EXPECT_EQ(OpSound_CountActive(), 0);
    EXPECT_EQ(out[2 * 299], WithOffset(0, 4 + 299));
}

TEST_F(OpSoundTest, AOneShotStopsAtItsEndEvenHeldAndSoonAfterRelease)
{
    Create(1, 16);
    Tone short_tone = ConstantTone(1000, 4410, 1, 16);
    OpSound_Start(&short_tone, 1, 0, 1.0f, 100, -1, -1);
    std::vector<int32_t> out = Mix(5000);
    EXPECT_GT(out[4409], 256);
    EXPECT_EQ(out[4410], WithOffset(0, 4410));
    EXPECT_EQ(OpSound_CountActive(), 0);

    // A long one released after 1000 frames sounds its 100 ms (4410 samples) more.
    Tone long_tone = ConstantTone(1000, RATE, 1, 16);
    int32_t serial = OpSound_Start(&long_tone, 1, 0, 1.0f, 100, -1, -1);
    Mix(1000);
    OpSound_Stop(serial, false);
    out = Mix(5000);
    EXPECT_GT(out[4409], 256);
    EXPECT_EQ(out[4410], WithOffset(0, 6000 + 4410));
    EXPECT_EQ(OpSound_CountActive(), 0);
}

TEST_F(OpSoundTest, ALoopWithoutEnvelopeSoundsHeldThenFadesOverItsLastTenMilliseconds)
{
    Create(1, 16);
    Tone tone = ConstantTone(16000, 400, 1, 16);
    int32_t serial = OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, -1);
    std::vector<int32_t> out = Mix(RATE);
    const int32_t full = 16000 * 104 / 128;  // 13000
    EXPECT_EQ(out[RATE - 1], WithOffset(full, RATE - 1));
    EXPECT_EQ(OpSound_CountActive(), 1);

    OpSound_Stop(serial, false);
    out = Mix(5000);
    for (int32_t k : {0, 3969, 3970, 4200, 4409}) {
        int32_t expected = k <= 3969 ? full : static_cast<int32_t>(13000.0f * static_cast<float>(4410 - k) / 441.0f);
        EXPECT_EQ(out[k], WithOffset(expected, RATE + k)) << k;
    }
    EXPECT_EQ(out[4410], WithOffset(0, RATE + 4410));
    EXPECT_EQ(OpSound_CountActive(), 0);
}

TEST_F(OpSoundTest, AnEnvelopeSoundsUntilItsReleaseEnds)
{
    Create(1, 16);
    Tone tone = ConstantTone(16000, 400, 1, 16);
    AddEnvelope(&tone, 441, 8820);  // release 200 ms, longer than the 100 ms duration
    int32_t serial = OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, -1);
    std::vector<int32_t> out = Mix(1000);
    EXPECT_EQ(out[0], WithOffset(0, 0)) << "the attack starts from silence";
    EXPECT_EQ(out[999], WithOffset(13000, 999));
    OpSound_Stop(serial, false);
    out = Mix(9000);
    EXPECT_GT(out[6615], 256);  // 150 ms into the release
    EXPECT_EQ(OpSound_CountActive(), 0);
    EXPECT_EQ(out[8900], WithOffset(0, 1000 + 8900));
}

TEST_F(OpSoundTest, MixingStaysInsideTheDeviceLimits)
{
    struct Case {
        int32_t bits, device, sound, expected_low, expected_high;
    } cases[] = {
        // 8 bits: a silent sound on a device byte of 0 still lifts it to 1; loud sums stop at 255.
        {8, 0, 0, 1, 1},
        {8, 200, 100 * 256, 255, 255},
        {8, 60, -100 * 256, 1, 1},
        // 16 bits: sums stop at ±32766.
        {16, 30000, 30000, 32766, 32766},
        {16, -30000, -30000, -32766, -32766},
        {16, 1000, 1000, 2000, 2256},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bits << " bits, device " << k.device << ", sound " << k.sound);
        Create(1, k.bits);
        // Volume 128 keeps the tone's value as it is.
        Tone tone = ConstantTone(k.bits == 8 ? k.sound / 256 : k.sound, 100, 1, k.bits);
        OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, 128);
        std::vector<int32_t> out = Mix(2, k.device);
        for (int32_t v : out) {
            EXPECT_GE(v, k.expected_low);
            EXPECT_LE(v, k.expected_high);
        }
        OpSound_Release();
    }
}

// A looping voice unit outside the song: one sine voice whose envelope reaches full level at once
// and releases over 100 ms, with tones at 16-bit mono.
void BuildSineUnit(UnitRecord* unit)
{
    ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&unit->material, 1));
    unit->correct = 1.0f;
    unit->material.basic_key = 0x4500;
    Voice& v = unit->material.voices[0];
    v.basic_key = 0x4500;
    v.volume = 128;
    v.pan = 64;
    v.tuning = 1.0f;
    v.play_flags = PLAY_LOOP;
    v.content_flags = HAS_WAVE | HAS_ENVELOPE;
    v.wave_type = WAVE_OVERTONE;
    v.wave_point_count = 1;
    v.wave_points.reset(new Point32[1]{{1, 128}});
    v.env_rate = RATE;
    v.env_attack_count = 1;
    v.env_release_count = 1;
    v.env_points.reset(new Point32[2]{{1, 128}, {4410, 0}});
    ASSERT_TRUE(Unit_BuildTones(unit, 1, RATE, 16));
    ASSERT_TRUE(Unit_BuildEnvelopes(unit, RATE));
    Unit_UpdateSteps(unit, RATE);
}

int32_t ToneSample(const Tone& tone, int32_t position)
{
    int16_t v;
    std::memcpy(&v, &tone.data[2 * static_cast<size_t>(position % tone.smp_body)], 2);
    return v;
}

// A held preview follows edits of its unit's wave, tuning and envelope, the last one with the
// envelope storage rebuilt elsewhere while it sounds.
TEST_F(OpSoundTest, AHeldPreviewFollowsItsUnitsEdits)
{
    Create(1, 16);
    UnitRecord unit;
    BuildSineUnit(&unit);
    Voice& voice = unit.material.voices[0];
    const Tone& tone = unit.material.tones[0];
    int32_t serial = OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, 128);
    std::vector<int32_t> out = Mix(100);
    EXPECT_EQ(out[50], WithOffset(ToneSample(tone, 50), 50));

    voice.volume = 64;
    ASSERT_TRUE(OpSound_RefreshUnit(&unit, TONE_REFRESH_WAVES));
    out = Mix(400);
    EXPECT_EQ(ToneSample(tone, 100), 16383) << "the sine's peak at half volume";
    for (int32_t k : {0, 150, 399}) EXPECT_EQ(out[k], WithOffset(ToneSample(tone, 100 + k), 100 + k)) << k;

    voice.tuning = 2.0f;  // from position 100, every second point
    ASSERT_TRUE(OpSound_RefreshUnit(&unit, TONE_REFRESH_STEPS));
    out = Mix(200);
    for (int32_t k : {1, 77, 199}) EXPECT_EQ(out[k], WithOffset(ToneSample(tone, 100 + 2 * k), 500 + k)) << k;

    // A second attack point at level 64: the tone's converted points are reallocated.
    voice.env_attack_count = 2;
    voice.env_points.reset(new Point32[3]{{1, 128}, {100, 64}, {441, 0}});
    const Point32* old_points = tone.env_points.get();
    ASSERT_TRUE(OpSound_RefreshUnit(&unit, TONE_REFRESH_ENVELOPES));
    EXPECT_NE(tone.env_points.get(), old_points);
    out = Mix(10);
    const int32_t at = 100 + 2 * 200 + 2 * 5;
    EXPECT_EQ(out[5], WithOffset(static_cast<int32_t>(static_cast<float>(ToneSample(tone, at)) * 64.0f / 128.0f),
                                 700 + 5))
        << "held at the new sustain level";
    OpSound_Stop(serial, false);
    out = Mix(1000);
    EXPECT_EQ(OpSound_CountActive(), 0) << "the new release of 10 ms, not the old 100 ms";
    EXPECT_EQ(out[500], 0);

    OpSound_Release();
    EXPECT_FALSE(OpSound_RefreshUnit(&unit, TONE_REFRESH_ALL)) << "no slots, no output format";
}

// The frame of the mix is made for every device frame, whether a preview sounds or not: every
// other frame carries the playback offset, and every sample is clamped to the device's range.
TEST_F(OpSoundTest, EveryFrameIsOffsetAndClampedWithOrWithoutAPreview)
{
    struct Case {
        int32_t bits;
        std::vector<int32_t> device;
    } cases[] = {
        {16, {0, 0, 32767, 32767, -32767, -32767, 32600, 32600, -100, 5000}},
        {8, {0, 0, 255, 255, 128, 128, 254, 254, 1, 100}},
    };
    for (const Case& k : cases) {
        for (bool preview : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.bits << " bits, preview " << preview);
            Create(1, k.bits);
            // A preview of constant value 1000 (8 bits: 4, which the mix makes 4 × 256 >> 8) at
            // volume 128.
            const int32_t value = k.bits == 8 ? 4 : 1000;
            Tone tone = ConstantTone(value, 100, 1, k.bits);
            if (preview) {
                ASSERT_GT(OpSound_Start(&tone, 1, 1, 1.0f, 100, -1, 128), 0);
            }
            std::vector<int32_t> out = MixOnto(k.device);
            ASSERT_EQ(out.size(), k.device.size());
            for (size_t f = 0; f < out.size(); f++) {
                int32_t raise = Raised(static_cast<int32_t>(f)) ? 1 : 0;
                int32_t expected;
                if (k.bits == 8) {
                    int32_t sound = 128 + (preview ? value : 0) + raise;
                    expected = std::clamp(k.device[f] + sound - 128, 1, 255);
                } else {
                    int32_t sound = (preview ? value : 0) + 256 * raise;
                    expected = std::clamp(k.device[f] + sound, -32766, 32766);
                }
                EXPECT_EQ(out[f], expected) << "frame " << f << ", device " << k.device[f];
            }
            OpSound_Release();
        }
    }
}

// The output makes the slots and mixes them into its refills: a short preview plays out there.
TEST(OpSoundOutputTest, TheOutputMixesThePreviews)
{
    AudioTest_UseDummyDriver();
    AudioConfig c;
    c.buffer_frames = AudioOut_BufferFrames(RATE, 0.01f);
    ASSERT_TRUE(AudioOut_Start(&c, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT));
    Tone tone = ConstantTone(1000, RATE / 20, 2, 16);
    EXPECT_GT(OpSound_Start(&tone, 1, 0, 1.0f, 100, -1, -1), 0);
    EXPECT_TRUE(AudioTest_WaitFor([] { return OpSound_CountActive() == 0; }));
    ASSERT_TRUE(AudioOut_Stop());
    EXPECT_EQ(OpSound_Start(&tone, 1, 0, 1.0f, 100, -1, -1), -1) << "the slots went with the output";
}

}  // namespace
