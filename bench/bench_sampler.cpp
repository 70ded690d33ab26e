// The renderer: what one sounding tone costs per stereo frame, and how many times faster than
// real time a busy song renders (44100 Hz, 16-bit stereo, one core).
#include "bench/stress_song.h"
#include "engine/files/song_file.h"
#include "engine/materials/owned_array.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Sets up tones, delays and sampler in that order, all for the same 2 channels, 44100 Hz and 16
// bits; the output buffer in RenderBench is sized for this format too.
void PrepareLive(int32_t measures)
{
    for (int i = 0; i < Units_Count(); i++) Unit_PrepareTones(i, 2, 44100, 16);
    Delays_PrepareAll(2, 44100, 16);
    SampleRequest r = SampleRequest_ForSong(2, 44100, 16);
    r.end_meas = measures;
    SampleTune_Prepare(&r, true, true);
}

// Adds up the playing flags of the units' own tones, so the count means something only after a
// block has been rendered.
int CountSoundingTones()
{
    int count = 0;
    for (int i = 0; i < Units_Count(); i++) {
        const UnitRecord* u = Unit_Get(i);
        for (int t = 0; t < u->material.voice_count; t++) count += u->material.tones[t].playing;
    }
    return count;
}

void RenderBench(benchmark::State& state, int voices_per_unit)
{
    constexpr int kMeasures = 8;
    // 4410 frames are 100 ms at 44100 Hz; a stereo 16-bit frame takes 4 bytes, so the buffer holds
    // 17640.
    constexpr int32_t kBlock = 4410;
    BuildStressSong(voices_per_unit, kMeasures);
    PrepareLive(kMeasures);
    std::vector<uint8_t> out(kBlock * 4);
    SampleTune_RenderFrames(out.data(), kBlock);  // every tone sounding from here on
    int tones = CountSoundingTones();
    int64_t frames = 0;
    for (auto _ : state) {
        // Jumps back before a block would reach the end, so no timed block runs past the song. The
        // first block after the jump is rendered untimed, which lets the notes start again before
        // measuring goes on.
        if (SampleTune_GetSample() + kBlock >= SampleTune_GetEndSample()) {
            state.PauseTiming();
            SampleTune_JumpToRepeat();
            SampleTune_RenderFrames(out.data(), kBlock);
            state.ResumeTiming();
        }
        SampleTune_RenderFrames(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        frames += kBlock;
    }
    double seconds_of_sound = frames / 44100.0;
    // A rate is divided by the measured time: 10 seconds of sound rendered in 0.1 s give 100.
    state.counters["x_realtime"] = benchmark::Counter(seconds_of_sound, benchmark::Counter::kIsRate);
    state.counters["tones"] = tones;
    // The inverted rate is time over billions of tone frames, thus nanoseconds: 4410 frames of 48
    // tones are 211,680 tone frames, and 2.1168 ms for them gives 10. The tones counted once
    // before the loop stand for every block.
    state.counters["ns_per_tone_frame"] = benchmark::Counter(
        static_cast<double>(frames) * tones * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SampleTune_Release();
    Song_Release();
}

void BM_StressSong32UnitsOneOrTwoVoices(benchmark::State& state) { RenderBench(state, 0); }
BENCHMARK(BM_StressSong32UnitsOneOrTwoVoices)->Unit(benchmark::kMillisecond);

void BM_ToneCost32Tones(benchmark::State& state) { RenderBench(state, 1); }
BENCHMARK(BM_ToneCost32Tones)->Unit(benchmark::kMillisecond);

// Differs from the 32-tone run only in the second voice per unit, so comparing the two separates
// the cost of tones from the work per unit and event.
void BM_ToneCost64Tones(benchmark::State& state) { RenderBench(state, 2); }
BENCHMARK(BM_ToneCost64Tones)->Unit(benchmark::kMillisecond);

// The demo song as the WAV build renders it: private copies at 44100 Hz, 16-bit stereo, from
// measure 0 to its end. Preparation is not timed.
void BM_DemoSong(benchmark::State& state)
{
    Song_Create();
    if (!SongFile_Read(DORVAK_DEMO_PATH, nullptr, true)) {
        state.SkipWithError("the demo song is not built");
        Song_Release();
        return;
    }
    SampleRequest request = SampleRequest_ForSong(2, 44100, 16);
    std::vector<uint8_t> out(4410 * 4);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SampleTune_Prepare(&request, false, false);
        int32_t total = SampleTune_GetEndSample();
        state.ResumeTiming();
        for (int32_t done = 0; done < total; done += 4410) {
            // The last block is cut to what remains: a total of 10000 renders 4410, 4410 and 1180.
            SampleTune_RenderFrames(out.data(), std::min(4410, total - done));
        }
        frames += total;
        state.PauseTiming();
        SampleTune_Release();
        // The timer must be running again when the iteration ends, as the library stops it itself
        // after the last one.
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / 44100.0, benchmark::Counter::kIsRate);
    Song_Release();
}
BENCHMARK(BM_DemoSong)->Unit(benchmark::kMillisecond);

}  // namespace
