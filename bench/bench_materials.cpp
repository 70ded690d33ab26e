// Materials: the costs paid whenever a unit's tones are prepared.
//   noise build: a 10-second design of 4 units rendered at 44100 Hz stereo 16-bit (target <= 40 ms)
//   pcm convert: 10 s of 44100 Hz stereo 16-bit to 22050 Hz mono 8-bit (target <= 10 ms), in
//     place step by step, and in one pass into a new record as tones are built
//   demo preparation: every tone and delay of the demo song made ready as the WAV build and
//     dvtool do, before the first frame renders (seconds of song per second of work)
// Each reports "x_real_time": seconds of sound made per second of work.
#include "engine/files/song_file.h"
#include "engine/materials/noise.h"
#include "engine/materials/noise_build.h"
#include "engine/materials/owned_array.h"
#include "engine/materials/pcm.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/song.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kSeconds = 10.0;

NoiseDesign TenSecondDesign()
{
    NoiseDesign d;
    d.length_44k = NOISE_LENGTH_MAX;
    d.unit_count = 4;
    d.units = OwnedArray_New<NoiseUnit>(4);
    const int32_t shapes[4] = {SHAPE_RANDOM, SHAPE_SINE, SHAPE_SAW_HARMONIC, SHAPE_SQUARE};
    for (int32_t u = 0; u < 4; u++) {
        NoiseUnit& unit = d.units[u];
        unit.enabled = 1;
        unit.pan = -60 + 40 * u;
        unit.env_count = 3;
        unit.env_points = OwnedArray_New<Point32>(3);
        unit.env_points[0] = {0, 100};
        unit.env_points[1] = {3000, 60};
        unit.env_points[2] = {7000, 0};
        unit.tone_osc = {shapes[u], 220.0f * (u + 1), 100.0f, 10.0f * u, u % 2};
        unit.pitch_osc = {SHAPE_SINE, 4.0f, 30.0f, 0.0f, 0};
        unit.level_osc = {SHAPE_RANDOM, 15.0f, 40.0f, 50.0f, 0};
    }
    return d;
}

void BM_NoiseBuild(benchmark::State& state)
{
    NoiseDesign design = TenSecondDesign();
    std::unique_ptr<uint8_t[]> out;
    for (auto _ : state) {
        if (!Noise_Build(&out, &design, 2, 44100, 16)) state.SkipWithError("build failed");
        benchmark::DoNotOptimize(out.get());
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NoiseBuild)->Unit(benchmark::kMillisecond);

// Ten seconds of 44100 Hz 16-bit stereo sound of varied bytes: the conversions' source.
void FillTenSecondsOfPcm(PcmData* source)
{
    Pcm_Create(source, 2, 44100, 16, 441000);
    for (int32_t i = 0; i < Pcm_ByteSize(source); i++) source->data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
}

void BM_PcmConvert(benchmark::State& state)
{
    PcmData source;
    FillTenSecondsOfPcm(&source);
    PcmData pcm;
    for (auto _ : state) {
        state.PauseTiming();
        Pcm_Copy(&pcm, &source);
        state.ResumeTiming();
        if (!Pcm_Convert(&pcm, 1, 22050, 8)) state.SkipWithError("convert failed");
        benchmark::DoNotOptimize(pcm.data.get());
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PcmConvert)->Unit(benchmark::kMillisecond);

// The same conversion as the tone builder makes it: one pass from the voice's record into the
// tone's buffer, the copy included.
void BM_PcmConvertCopy(benchmark::State& state)
{
    PcmData source;
    FillTenSecondsOfPcm(&source);
    PcmData pcm;
    for (auto _ : state) {
        if (!Pcm_ConvertCopy(&pcm, &source, 1, 22050, 8)) state.SkipWithError("convert failed");
        benchmark::DoNotOptimize(pcm.data.get());
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PcmConvertCopy)->Unit(benchmark::kMillisecond);

// The demo song's private copies at 44100 Hz, 16-bit stereo: its noise, PCM and wave tones built
// and its echo sized, then released.
void BM_DemoPrepare(benchmark::State& state)
{
    if (!Song_Create() || !SongFile_Read(DORVAK_DEMO_PATH, nullptr, true)) {
        state.SkipWithError("the demo song is not built");
        Song_Release();
        return;
    }
    SampleRequest request = SampleRequest_ForSong(2, 44100, 16);
    const double song = Build_FrameCount(&request) / 44100.0;
    for (auto _ : state) {
        if (!SampleTune_Prepare(&request, false, false)) state.SkipWithError("preparation failed");
        SampleTune_Release();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(song * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Song_Release();
}
BENCHMARK(BM_DemoPrepare)->Unit(benchmark::kMillisecond);

}  // namespace
