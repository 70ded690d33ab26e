// The span renderer must give exactly the bytes of the frame-by-frame steps.
#include "engine/materials/owned_array.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/span_kernels.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every varied song in every format, rendered with the kernels of `path`.
void ExpectSpansMatchFrames(SpanPath path)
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
                                               << f.bits << " bits, " << SpanKernels_Name(path)
                                               << " kernels: first difference at frame "
                                               << mismatch / static_cast<size_t>(frame_bytes);
            SampleTune_Release();
            Song_Release();
        }
    }
    SampleTune_SetMasterVolume(1.0);
}

// Each instruction set the renderer has kernels for, forced in turn (those this processor lacks are
// skipped), then the path picked by itself again.
TEST(SpanRender, MatchesFrameByFrameOnVariedSongs)
{
    const SpanPath picked = SpanKernels_Path();
    for (SpanPath path : {SPAN_PATH_PLAIN, SPAN_PATH_SSE2, SPAN_PATH_AVX2}) {
        if (!SpanKernels_Force(path)) continue;
        EXPECT_EQ(SpanKernels_Path(), path);
        ExpectSpansMatchFrames(path);
    }
    SpanKernels_Force(picked);
}

// The kernels against the plain loops at the ends of their range: the most negative sample, every
// factor at its largest, an odd count that leaves frames after the vectors, and positions whose
// frame index needs more than 32 bits of the fixed-point walk.
TEST(SpanRender, KernelsMatchPlainLoopsAtTheEnds)
{
    const SpanPath picked = SpanKernels_Path();
    std::mt19937 rng(7);
    constexpr int32_t kCount = 37;
    std::vector<int32_t> words(kCount), levels(kCount);
    for (int32_t f = 0; f < kCount; f++) {
        words[f] = static_cast<int32_t>(rng());
        levels[f] = static_cast<int32_t>(rng() % 257);
    }
    words[0] = static_cast<int32_t>(0x80008000u);  // -32768 on both channels
    words[1] = 0;
    levels[0] = 256;
    struct Factors {
        int32_t velocity, volume, pan, level;
    };
    const Factors table[] = {{256, 256, 64, 256}, {256, 256, 0, 256}, {104, 128, 37, 0}, {0, 256, 64, 100},
                             {128, 128, 64, 128}, {127, 1, 63, 127}, {100, 77, 20, 128}};
    std::vector<uint8_t> data(4096);  // 1024 stereo pairs
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    for (SpanPath path : {SPAN_PATH_SSE2, SPAN_PATH_AVX2}) {
        if (!SpanKernels_Supported(path)) continue;
        SpanKernels_Force(path);
        const SpanKernels& k = SpanKernels_Get();
        for (const Factors& x : table) {
            for (int env : {SPAN_ENV_NONE, SPAN_ENV_PER_FRAME, SPAN_ENV_CONSTANT}) {
                for (int32_t up : {0, 16}) {
                    std::vector<int32_t> expected(kCount, 5), actual(kCount, 5);
                    SPAN_KERNELS_PLAIN.mix_small(words.data(), up, levels.data(), x.level, env, kCount, x.velocity,
                                                 x.volume, x.pan, expected.data());
                    k.mix_small(words.data(), up, levels.data(), x.level, env, kCount, x.velocity, x.volume, x.pan,
                                actual.data());
                    EXPECT_EQ(actual, expected) << SpanKernels_Name(path) << " env " << env << " up " << up
                                                << " velocity " << x.velocity << " pan " << x.pan;
                }
                // Both channels at once, within the editors' range (factors up to 128, pans up to 64).
                if (x.velocity > 128 || x.volume > 128 || x.level > 128) continue;
                std::vector<int32_t> clamped(levels);
                for (int32_t& l : clamped) l = std::min(l, 128);
                std::vector<int32_t> expected[2] = {std::vector<int32_t>(kCount, 5), std::vector<int32_t>(kCount, -5)};
                std::vector<int32_t> actual[2] = {expected[0], expected[1]};
                SPAN_KERNELS_PLAIN.mix_pairs(words.data(), clamped.data(), x.level, env, kCount, x.velocity, x.volume,
                                             x.pan, 64 - x.pan, expected[0].data(), expected[1].data());
                k.mix_pairs(words.data(), clamped.data(), x.level, env, kCount, x.velocity, x.volume, x.pan, 64 - x.pan,
                            actual[0].data(), actual[1].data());
                EXPECT_EQ(actual[0], expected[0]) << SpanKernels_Name(path) << " pairs, env " << env;
                EXPECT_EQ(actual[1], expected[1]) << SpanKernels_Name(path) << " pairs, env " << env;
            }
        }
        // Steps of 1023/1024 frame and 3 + 1/2^40 frames, from positions near the table's end; a
        // whole frame; steps below one frame and up to 31/7 frame (the AVX2 windows of 8 and 32
        // pairs), the last ones running into the table's end; a fine position with a large step.
        const int64_t walks[][3] = {{900 << 10, 1023, 10},
                                    {(int64_t{900} << 40) + 12345, (int64_t{3} << 40) + 1, 40},
                                    {5 << 16, 1 << 16, 16},
                                    {(100 << 20) + 77, (3 << 20) + 12345, 20},
                                    {(990 << 12) + 5, 3000, 12},
                                    {(900 << 16) + 99, (3 << 16) + 3000, 16},
                                    {(10 << 24) + 1, (4 << 24) + (1 << 23), 24},
                                    {(2 << 26) + 3, 13 << 22, 26}};
        for (const auto& w : walks) {
            std::vector<int32_t> expected(kCount), actual(kCount);
            SPAN_KERNELS_PLAIN.gather_pairs(data.data(), 1024, w[0], w[1], static_cast<int>(w[2]), kCount, expected.data());
            k.gather_pairs(data.data(), 1024, w[0], w[1], static_cast<int>(w[2]), kCount, actual.data());
            EXPECT_EQ(actual, expected) << SpanKernels_Name(path) << " shift " << w[2];
        }
        // Looping over a body of 100 pairs: many wraps per call, a step longer than the body.
        const int64_t loops[][3] = {{99 << 12, 3000, 12}, {(50 << 20) + 3, (3 << 20) + 999, 20}, {7, (150 << 10) + 1, 10}};
        for (const auto& w : loops) {
            std::vector<int32_t> expected(kCount * 9), actual(kCount * 9);
            const int64_t end_expected = SPAN_KERNELS_PLAIN.gather_loop(data.data(), 100, w[0], w[1], static_cast<int>(w[2]),
                                                                        kCount * 9, expected.data());
            const int64_t end_actual =
                k.gather_loop(data.data(), 100, w[0], w[1], static_cast<int>(w[2]), kCount * 9, actual.data());
            EXPECT_EQ(actual, expected) << SpanKernels_Name(path) << " loop, shift " << w[2];
            EXPECT_EQ(end_actual, end_expected) << SpanKernels_Name(path) << " loop, shift " << w[2];
        }
        // Envelope segments rising and falling, a step of a whole level per frame, steeper ones, the
        // longest segment, and a remainder carried in from earlier frames.
        const int32_t ramps[][4] = {{5, 0, 128, 882},  {300, -77, -96, 4410}, {0, 0, 64, 64},
                                    {128, 0, -128, 128}, {128, 0, -300, 40},  {0, 17, (1 << 30) - 1, 37},
                                    {40, 1000, 1, (1 << 30) - 1}, {-3, -5, -7, 9}};
        for (const auto& x : ramps) {
            std::vector<int32_t> expected(kCount), actual(kCount);
            SPAN_KERNELS_PLAIN.ramp(expected.data(), kCount, x[0], x[1], x[2], x[3]);
            k.ramp(actual.data(), kCount, x[0], x[1], x[2], x[3]);
            EXPECT_EQ(actual, expected) << SpanKernels_Name(path) << " ramp of " << x[2] << " over " << x[3];
        }
    }
    SpanKernels_Force(picked);
}

}  // namespace

namespace {

// A private build of the varied song from measure 0 to its end.
std::vector<uint8_t> RenderPrivately(bool song_tones)
{
    SampleRequest r = SampleRequest_ForSong(2, 44100, 16);
    r.end_meas = 3;
    r.song_tones = song_tones;
    if (!SampleTune_Prepare(&r, false, false)) return {};
    std::vector<uint8_t> out(static_cast<size_t>(SampleTune_GetEndSample()) * 4);
    SampleTune_RenderFrames(out.data(), SampleTune_GetEndSample());
    SampleTune_Release();
    return out;
}

}  // namespace

// A build that takes the song's tones, prepared at its format, sounds as one that builds its own;
// a unit whose tones are missing gets them built.
TEST(PrivateBuild, TakesTheSongsTonesAtItsFormat)
{
    for (uint32_t seed : {2u, 5u}) {
        ASSERT_TRUE(Song_Create());
        BuildVariedSong(seed);
        const std::vector<uint8_t> expected = RenderPrivately(false);
        ASSERT_FALSE(expected.empty());
        for (int32_t i = 0; i < Units_Count(); i++) ASSERT_TRUE(Unit_PrepareTones(i, 2, 44100, 16));
        UnitRecord* bare = Unit_Get(1);
        Tones_Release(bare->material.tones.get(), bare->material.voice_count);
        EXPECT_EQ(RenderPrivately(true), expected) << "seed " << seed;
        Song_Release();
    }
}
