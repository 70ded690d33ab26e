// The audio output: what one refill of a 10 ms half costs against the 10 ms it has (the feeder
// must leave the rest of the machine its time), and how many refills come too late while the
// demo tune plays through the device in real time.
//
// The late-refill runs play for DORVAK_BENCH_SECONDS seconds (default 60) each, on the sound
// driver the environment names (SDL_AUDIODRIVER), or on SDL's dummy driver without a device: the
// demo tune per back end, and the 32-unit stress song with eight held previews at the default
// buffer (0.02 s). Target: no late refill.
#include "bench/stress_song.h"
#include "engine/audio/audio_out.h"
#include "engine/audio/op_sound.h"
#include "engine/files/song_file.h"
#include "engine/materials/owned_array.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int32_t RATE = 44100;
constexpr int32_t HALF_FRAMES = 441;  // 10 ms

bool PrepareSong(int32_t channels, int32_t bits)
{
    for (int i = 0; i < Units_Count(); i++) {
        if (!Unit_PrepareTones(i, channels, RATE, bits)) return false;
    }
    return Delays_PrepareAll(channels, RATE, bits);
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One refill as the feeder does it: the song's block, then the operation sounds on top. With
// `previews`, every operation-sound slot plays a unit's tones as well.
void RefillBench(benchmark::State& state, bool previews)
{
    BuildStressSong(0, 8);
    PrepareSong(2, 16);
    PlayTune_Init();
    SampleRequest request = SampleRequest_ForSong(2, RATE, 16);
    if (!PlayTune_Start(&request)) {
        state.SkipWithError("the stress song does not prepare");
        Song_Release();
        return;
    }
    OpSound_Create(OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT, 2, RATE, 16);
    std::vector<uint8_t> half(HALF_FRAMES * 4);
    // Every tone sounding from here on.
    for (int i = 0; i < 10; i++) SampleTune_RenderBlock(half.data(), static_cast<int32_t>(half.size()), nullptr, 0);
    int64_t refills = 0;
    double cpu_start = ThreadCpuSeconds();
    for (auto _ : state) {
        if (previews && OpSound_CountActive() < OPSOUND_SLOTS) {
            for (int s = OpSound_CountActive(); s < OPSOUND_SLOTS; s++) {
                const UnitRecord* unit = Unit_Get(1 + 2 * s);
                OpSound_Start(unit->material.tones.get(), unit->material.voice_count, 1, 1.0f + 0.1f * s, 100, -1, -1);
            }
        }
        SampleTune_RenderBlock(half.data(), static_cast<int32_t>(half.size()), nullptr, 0);
        OpSound_Mix(half.data(), static_cast<int32_t>(half.size()), nullptr, 0);
        benchmark::DoNotOptimize(half.data());
        refills++;
    }
    // Processor time of one refill, and its share of the 10 ms the half lasts.
    double per_refill = (ThreadCpuSeconds() - cpu_start) / static_cast<double>(refills > 0 ? refills : 1);
    state.counters["us_per_refill"] = per_refill * 1e6;
    state.counters["percent_of_10ms"] = per_refill / 0.010 * 100.0;
    OpSound_Release();
    PlayTune_Stop();
    Song_Release();
}

void BM_RefillHalf10msStressSong32Units(benchmark::State& state) { RefillBench(state, false); }
BENCHMARK(BM_RefillHalf10msStressSong32Units)->Unit(benchmark::kMicrosecond);

void BM_RefillHalf10msStressSong32UnitsWith8Previews(benchmark::State& state) { RefillBench(state, true); }
BENCHMARK(BM_RefillHalf10msStressSong32UnitsWith8Previews)->Unit(benchmark::kMicrosecond);

double PlaySeconds()
{
    const char* text = std::getenv("DORVAK_BENCH_SECONDS");
    double seconds = text ? std::atof(text) : 60.0;
    return seconds > 0.0 ? seconds : 60.0;
}

// The demo tune through the device at a 0.05 s buffer, looping, in real time.
void LateRefillsBench(benchmark::State& state, int32_t direct_sound)
{
    Song_Create();
    PlayTune_Init();
    if (!SongFile_Read(DORVAK_DEMO_TUNE_PATH, nullptr, false) || !PrepareSong(2, 16)) {
        state.SkipWithError("the demo tune is not built");
        Song_Release();
        return;
    }
    AudioConfig config;
    config.buffer_frames = AudioOut_BufferFrames(RATE, 0.05f);
    config.use_direct_sound = direct_sound;
    if (!AudioOut_Start(&config, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT)) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!AudioOut_Start(&config, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT)) {
            state.SkipWithError("no sound device");
            Song_Release();
            return;
        }
    }
    const double seconds = PlaySeconds();
    for (auto _ : state) {
        SampleRequest request = SampleRequest_ForSong(2, RATE, 16);
        PlayTune_Start(&request);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        PlayTune_Stop();
    }
    state.counters["late_refills"] = static_cast<double>(AudioOut_GetLateRefills());
    state.counters["refills"] = static_cast<double>(AudioOut_GetRefills());
    state.counters["seconds_played"] = seconds;
    AudioOut_Stop();
    Song_Release();
}

void BM_LateRefillsDemoDirectSound(benchmark::State& state) { LateRefillsBench(state, 1); }
BENCHMARK(BM_LateRefillsDemoDirectSound)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_LateRefillsDemoWaveMapper(benchmark::State& state) { LateRefillsBench(state, 0); }
BENCHMARK(BM_LateRefillsDemoWaveMapper)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The stress song looping and eight previews held, at the sound settings' default buffer, in real
// time. Reports the late refills and the buffer's halves at the end (grown when refills came late).
void BM_LateRefillsStressSongWith8PreviewsDefaultBuffer(benchmark::State& state)
{
    BuildStressSong(0, 8);
    PlayTune_Init();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioConfig config;
    config.buffer_frames = AudioOut_BufferFrames(RATE, 0.02f);
    if (!PrepareSong(2, 16) || !AudioOut_Start(&config, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT)) {
        state.SkipWithError("no sound output");
        Song_Release();
        return;
    }
    const double seconds = PlaySeconds();
    for (auto _ : state) {
        SampleRequest request = SampleRequest_ForSong(2, RATE, 16);
        PlayTune_SetLoop(true);
        PlayTune_Start(&request);
        std::vector<int32_t> previews;
        for (int s = 0; s < OPSOUND_SLOTS; s++) {
            const UnitRecord* unit = Unit_Get(1 + 2 * s);
            previews.push_back(OpSound_Start(unit->material.tones.get(), unit->material.voice_count, 1,
                                             1.0f + 0.1f * static_cast<float>(s), 100, -1, -1));
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        for (int32_t serial : previews) OpSound_Stop(serial, true);
        PlayTune_Stop();
    }
    int32_t frames = 0;
    AudioOut_GetFormat(nullptr, nullptr, nullptr, &frames);
    state.counters["late_refills"] = static_cast<double>(AudioOut_GetLateRefills());
    state.counters["refills"] = static_cast<double>(AudioOut_GetRefills());
    state.counters["half_frames_at_start"] = config.buffer_frames;
    state.counters["half_frames_at_end"] = frames;
    state.counters["seconds_played"] = seconds;
    AudioOut_Stop();
    Song_Release();
}
BENCHMARK(BM_LateRefillsStressSongWith8PreviewsDefaultBuffer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
