/*
 * Checks that refreshing a unit's tones after edits gives the same bytes as building them from
 * nothing. A helper sets up one unit with three kinds of voice; Unit_BuildTones must run on it
 * before Tone_RefreshWaves, since the refresh refills buffers that already exist. The first test
 * edits the voices, refreshes, then builds a second unit from copies of the edited voices and
 * compares raw tone bytes. The second refreshes at a rate the buffers were not built for and
 * expects unchanged bytes.
 */
#include "engine/sampler/tone_build.h"

#include "engine/materials/owned_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A unit of a coordinate voice, an overtone voice and a PCM voice.
void BuildThreeVoices(UnitRecord* unit)
{
    // The ASSERT macros return from this helper only, not from the calling test, which carries on
    // with a half-built unit unless it checks for the failure itself.
    ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&unit->material, 3));
    unit->correct = 1.0f;
    unit->material.basic_key = 0x4500;
    for (int32_t i = 0; i < 3; i++) {
        Voice& v = unit->material.voices[i];
        v.basic_key = 0x4500;
        v.volume = 128;
        v.pan = 64;
        v.tuning = 1.0f;
        v.content_flags = HAS_WAVE;
    }
    Voice& coord = unit->material.voices[0];
    coord.wave_type = WAVE_COORD;
    coord.wave_resolution = 200;
    coord.wave_point_count = 3;
    coord.wave_points = OwnedArray_New<Point32>(31);  // room for the edits below
    coord.wave_points[1] = {50, 64};
    coord.wave_points[2] = {150, -64};
    Voice& overtone = unit->material.voices[1];
    overtone.wave_type = WAVE_OVERTONE;
    overtone.wave_point_count = 2;
    overtone.wave_points = OwnedArray_New<Point32>(31);
    overtone.wave_points[0] = {1, 128};
    overtone.wave_points[1] = {3, -40};
    Voice& pcm = unit->material.voices[2];
    Voice_InitPcm(&pcm);
    ASSERT_TRUE(Pcm_Create(&pcm.pcm, 1, 22050, 16, 64));
    // One channel of 64 samples at 16 bits is 128 bytes. The cast keeps the low 8 bits, so byte 7
    // is 259 - 256 = 3, giving a varied but repeatable pattern.
    for (int32_t i = 0; i < 64 * 2; i++) pcm.pcm.data[i] = static_cast<uint8_t>(i * 37);
}

std::vector<uint8_t> ToneBytes(const Tone& tone, int32_t channels, int32_t bits)
{
    // The tone's three lengths count samples per channel, so they are scaled to bytes: 100 samples
    // in 2 channels at 16 bits make 100 * 2 * 2 = 400.
    size_t size = static_cast<size_t>(tone.smp_head + tone.smp_body + tone.smp_tail) * static_cast<size_t>(channels) *
                  static_cast<size_t>(bits / 8);
    return std::vector<uint8_t>(tone.data.get(), tone.data.get() + size);
}

}  // namespace

// After edits of points, amplitudes, volume, pan and wave type, a refresh leaves every tone as a
// unit built afresh from the edited voices would have it, in the buffers it had.
TEST(ToneBuild, RefreshedWavesMatchTonesBuiltAfresh)
{
    const struct {
        int32_t channels, samples_per_second, bits;
    } formats[] = {{1, 44100, 16}, {2, 44100, 16}, {2, 22050, 8}, {1, 11025, 8}};
    for (const auto& f : formats) {
        SCOPED_TRACE(testing::Message() << f.channels << " ch " << f.samples_per_second << " Hz " << f.bits << " bits");
        UnitRecord edited;
        BuildThreeVoices(&edited);
        ASSERT_TRUE(Unit_BuildTones(&edited, f.channels, f.samples_per_second, f.bits));
        std::vector<const uint8_t*> buffers;
        // Raw addresses are kept because equal bytes alone could not tell a refill from a new
        // allocation.
        for (int32_t i = 0; i < 3; i++) buffers.push_back(edited.material.tones[i].data.get());
        const std::vector<uint8_t> pcm_before = ToneBytes(edited.material.tones[2], f.channels, f.bits);

        Voice& coord = edited.material.voices[0];
        coord.wave_points[1] = {30, 127};
        coord.wave_points[3] = {180, -20};
        coord.wave_point_count = 4;
        coord.volume = 100;
        coord.pan = 20;
        Voice& overtone = edited.material.voices[1];
        overtone.wave_points[2] = {31, 90};
        overtone.wave_point_count = 3;
        overtone.pan = 110;
        edited.material.voices[2].volume = 10;  // a PCM voice is not refreshed
        // The result counts the coordinate and overtone voices. The PCM voice is left out although
        // its volume changed, and the byte check after the loop would show it if its tone had been
        // rebuilt.
        EXPECT_EQ(Tone_RefreshWaves(&edited, f.channels, f.samples_per_second, f.bits), 2);

        UnitRecord fresh;
        ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&fresh.material, 3));
        for (int32_t i = 0; i < 3; i++) ASSERT_TRUE(Voice_Copy(&fresh.material.voices[i], &edited.material.voices[i]));
        ASSERT_TRUE(Unit_BuildTones(&fresh, f.channels, f.samples_per_second, f.bits));
        for (int32_t i = 0; i < 2; i++) {
            EXPECT_EQ(edited.material.tones[i].data.get(), buffers[i]) << "refilled in place";
            EXPECT_EQ(ToneBytes(edited.material.tones[i], f.channels, f.bits),
                      ToneBytes(fresh.material.tones[i], f.channels, f.bits))
                << "voice " << i;
        }
        EXPECT_EQ(ToneBytes(edited.material.tones[2], f.channels, f.bits), pcm_before);

        // A switch of wave type is a wave edit too.
        coord.wave_type = WAVE_OVERTONE;
        // Point 0 was not set by the helper for this voice, so both units get the same value here.
        // The other points and the count of 4 stay as edited and are now read as overtones.
        coord.wave_points[0] = {2, 128};
        fresh.material.voices[0].wave_type = WAVE_OVERTONE;
        fresh.material.voices[0].wave_points[0] = {2, 128};
        Tone_RefreshWaves(&edited, f.channels, f.samples_per_second, f.bits);
        ASSERT_TRUE(Unit_BuildTones(&fresh, f.channels, f.samples_per_second, f.bits));
        EXPECT_EQ(ToneBytes(edited.material.tones[0], f.channels, f.bits),
                  ToneBytes(fresh.material.tones[0], f.channels, f.bits));
    }
}

// Buffers built for another rate hold a table of another length: they are left as they are.
TEST(ToneBuild, RefreshAtAnotherRateLeavesTheBuffers)
{
    UnitRecord unit;
    BuildThreeVoices(&unit);
    ASSERT_TRUE(Unit_BuildTones(&unit, 2, 11025, 16));
    const std::vector<uint8_t> before = ToneBytes(unit.material.tones[0], 2, 16);
    unit.material.voices[0].volume = 30;
    // The count is still 2: it includes voices whose buffers were left alone, so it does not prove
    // that any bytes were rewritten. The volume edit makes the byte comparison meaningful, as a
    // refill would change the tone.
    EXPECT_EQ(Tone_RefreshWaves(&unit, 2, 44100, 16), 2);
    EXPECT_EQ(ToneBytes(unit.material.tones[0], 2, 16), before);
}
