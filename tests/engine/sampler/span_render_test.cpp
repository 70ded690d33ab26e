// The span renderer must give exactly the bytes of the frame-by-frame steps.
#include "engine/materials/owned_array.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Format {
    int32_t channels, rate, bits;
};

// A song of every material kind with envelopes, glides, controller events, both delays and a
// muted unit, drawn from `seed`.
void BuildVariedSong(uint32_t seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Master_Set(pick(3, 4), static_cast<float>(pick(90, 180)), 480);
    Master_SetMeasNum(3);

    for (int u = 0; u < 9; u++) {
        int kind = 1 + u % 3;
        ASSERT_TRUE(Unit_AddEmpty(kind, pick(0, 3)));
        UnitRecord* unit = Unit_Get(u);
        unit->correct = kind == MATERIAL_VOICE && pick(0, 3) == 0 ? 0.5f : 1.0f;
        unit->material.basic_key = 0x4500;
        unit->played = u != 4;
        int voices = kind == MATERIAL_VOICE ? pick(1, 2) : 1;
        ASSERT_TRUE(Unit_SetVoiceCount(unit, voices));
        for (int i = 0; i < voices; i++) {
            Voice& v = unit->material.voices[i];
            if (kind == MATERIAL_PCM) {
                Voice_InitPcm(&v);
                int frames = pick(1, 3) == 1 ? 200 : pick(3000, 30000);
                ASSERT_TRUE(Pcm_Create(&v.pcm, pick(1, 2), pick(0, 1) ? 22050 : 44100, pick(0, 1) ? 8 : 16, frames));
                for (int32_t b = 0; b < Pcm_ByteSize(&v.pcm); b++) v.pcm.data[b] = static_cast<uint8_t>(rng());
                v.play_flags = (frames == 200 ? PLAY_LOOP : 0) | (pick(0, 1) ? PLAY_SMOOTH : 0);
            } else if (kind == MATERIAL_NOISE) {
                Voice_InitNoise(&v);
                v.noise.length_44k = pick(2000, 20000);
                v.noise.unit_count = 1;
                v.noise.units = OwnedArray_New<NoiseUnit>(1);
                v.noise.units[0].enabled = 1;
                v.noise.units[0].tone_osc = {pick(1, 6), static_cast<float>(pick(50, 3000)), 90.0f, 0.0f, 0};
                v.noise.units[0].env_count = 2;
                v.noise.units[0].env_points = OwnedArray_New<Point32>(2);
                v.noise.units[0].env_points[0] = {0, 100};
                v.noise.units[0].env_points[1] = {pick(20, 200), 0};
            } else {
                v.basic_key = 0x4500 - pick(0, 12) * 256;
                v.volume = pick(40, 128);
                v.pan = pick(0, 128);
                v.tuning = 1.0f;
                v.play_flags = PLAY_LOOP | (pick(0, 1) ? PLAY_SMOOTH : 0) | (pick(0, 5) == 0 ? PLAY_BEAT_FIT : 0);
                v.content_flags = HAS_WAVE | (pick(0, 4) ? HAS_ENVELOPE : 0);
                v.wave_type = pick(0, 1) ? WAVE_OVERTONE : WAVE_COORD;
                v.wave_resolution = 256;
                v.wave_point_count = 3;
                v.wave_points = OwnedArray_New<Point32>(3);
                v.wave_points[0] = {v.wave_type == WAVE_OVERTONE ? 1 : 0, pick(-100, 127)};
                v.wave_points[1] = {v.wave_type == WAVE_OVERTONE ? 2 : 90, pick(-128, 127)};
                v.wave_points[2] = {v.wave_type == WAVE_OVERTONE ? 5 : 200, pick(-128, 127)};
                if (v.content_flags & HAS_ENVELOPE) {
                    v.env_rate = 1000;
                    v.env_attack_count = pick(1, 3);
                    v.env_release_count = 1;
                    int n = v.env_attack_count + 1;
                    v.env_points = OwnedArray_New<Point32>(n);
                    for (int p = 0; p < n; p++) v.env_points[p] = {pick(0, 150), pick(0, 7) ? pick(0, 128) : pick(200, 400)};
                }
            }
        }
        // Notes of varied lengths (some overlapping the next), keys, glides and controllers.
        for (int32_t clock = pick(0, 200); clock < 3 * 1920; clock += pick(60, 700)) {
            Unit_AddEvent(unit, EVENTKIND_ON, clock, pick(10, 900));
            if (pick(0, 1)) Unit_AddEvent(unit, EVENTKIND_KEY, clock + pick(0, 2) * 40, 0x6000 + pick(-24, 24) * 256);
            if (pick(0, 3) == 0) Unit_AddEvent(unit, EVENTKIND_PORTAMENTO, clock, pick(0, 1) ? 0 : pick(10, 300));
            // Now and then a value no editor writes, as a damaged file may hold.
            auto value = [&](int most) { return pick(0, 9) ? pick(0, most) : pick(-300, 3000); };
            if (pick(0, 2) == 0) Unit_AddEvent(unit, EVENTKIND_VELOCITY, clock, value(128));
            if (pick(0, 3) == 0) Unit_AddEvent(unit, EVENTKIND_VOLUME, clock + 7, value(128));
            if (pick(0, 3) == 0) Unit_AddEvent(unit, EVENTKIND_PAN, clock + 3, value(128));
        }
    }
    Delay_Set(0, DELAYSCALE_BEAT, static_cast<float>(pick(1, 4)), static_cast<float>(pick(20, 100)), pick(0, 3));
    Delay_Set(1, DELAYSCALE_SECOND, static_cast<float>(pick(3, 40)), static_cast<float>(pick(20, 90)), pick(0, 3));
}

bool PrepareSong(const Format& f, int32_t fade_in)
{
    for (int32_t i = 0; i < Units_Count(); i++) {
        if (!Unit_PrepareTones(i, f.channels, f.rate, f.bits)) return false;
    }
    if (!Delays_PrepareAll(f.channels, f.rate, f.bits)) return false;
    SampleRequest r = SampleRequest_ForSong(f.channels, f.rate, f.bits);
    r.end_meas = 3;
    r.repeat_meas = 1;
    r.fade_in = fade_in;
    return SampleTune_Prepare(&r, true, true);
}

TEST(SpanRender, MatchesFrameByFrameOnVariedSongs)
{
    const Format formats[] = {{2, 44100, 16}, {1, 44100, 16}, {2, 22050, 8}, {1, 11025, 8}};
    for (uint32_t seed = 1; seed <= 8; seed++) {
        for (const Format& f : formats) {
            ASSERT_TRUE(Song_Create());
            BuildVariedSong(seed);
            int32_t fade_in = seed % 3 == 0 ? 300 : 0;
            SampleTune_SetMasterVolume(seed % 4 == 1 ? 0.7 : 1.0);
            const int32_t frame_bytes = f.channels * f.bits / 8;
            ASSERT_TRUE(PrepareSong(f, fade_in));
            int32_t frames = SampleTune_GetEndSample() + f.rate / 2;  // past the end as well
            std::vector<uint8_t> expected(static_cast<size_t>(frames * frame_bytes));
            for (int32_t i = 0; i < frames; i++) {
                SampleTune_StepEnvelopes();
                SampleTune_DispatchEvents();
                SampleTune_MixFrame(&expected[static_cast<size_t>(i * frame_bytes)]);
                SampleTune_Advance();
                if (i == frames / 2 && seed % 2 == 0) SampleTune_SetFade(-1, 900);
            }

            ASSERT_TRUE(PrepareSong(f, fade_in));
            std::vector<uint8_t> actual(expected.size());
            // Uneven pieces, with the fade-out started at the same frame.
            int32_t done = 0;
            for (int32_t piece = 1; done < frames; piece = piece * 7 % 1000 + 1) {
                int32_t n = std::min(piece, frames - done);
                if (done <= frames / 2 && done + n > frames / 2 + 1 && seed % 2 == 0) n = frames / 2 + 1 - done;
                SampleTune_RenderFrames(&actual[static_cast<size_t>(done * frame_bytes)], n);
                done += n;
                if (done == frames / 2 + 1 && seed % 2 == 0) SampleTune_SetFade(-1, 900);
            }
            size_t mismatch = 0;
            while (mismatch < actual.size() && actual[mismatch] == expected[mismatch]) mismatch++;
            EXPECT_EQ(mismatch, actual.size()) << "seed " << seed << ", " << f.channels << " ch, " << f.rate << " Hz, "
                                               << f.bits << " bits: first difference at frame "
                                               << mismatch / static_cast<size_t>(frame_bytes);
            SampleTune_Release();
            Song_Release();
        }
    }
    SampleTune_SetMasterVolume(1.0);
}

}  // namespace
