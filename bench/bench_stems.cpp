// Stems against the mix: `dvtool render --stems` renders the demo once per unit (that unit
// alone) and once for the mix. Its budget is (units + 1) renders of the mix; `stems_per_mix` is
// what the stems and the mix together cost, in renders of the mix (preparation included, as the
// tool pays it; CPU time of one core, 44100 Hz, 16-bit stereo).
#include "engine/files/song_file.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <vector>

namespace {

// CPU seconds of this thread: the machine's other work does not count.
double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// One private render of the whole song, as the tool writes it; CPU seconds.
double RenderOnce(int32_t only_unit)
{
    double start = ThreadSeconds();
    SampleRequest request = SampleRequest_ForSong(2, 44100, 16);
    request.only_unit = only_unit;
    static std::vector<uint8_t> out(4096 * 4);
    SampleTune_Prepare(&request, false, false);
    int32_t total = SampleTune_GetEndSample();
    for (int32_t done = 0; done < total; done += 4096) SampleTune_RenderFrames(out.data(), std::min(4096, total - done));
    benchmark::DoNotOptimize(out.data());
    SampleTune_Release();
    return ThreadSeconds() - start;
}

void BM_DemoStemsAgainstMix(benchmark::State& state)
{
    Song_Create();
    if (!SongFile_Read(DORVAK_DEMO_PATH, nullptr, true)) {
        state.SkipWithError("the demo song is not built");
        Song_Release();
        return;
    }
    int32_t units = 0;
    for (int32_t i = 0; i < Units_Count(); i++) units += Unit_Get(i) != nullptr;
    double mix = 0, stems = 0;
    for (auto _ : state) {
        mix += RenderOnce(-1);
        for (int32_t i = 0; i < Units_Count(); i++) {
            if (Unit_Get(i)) stems += RenderOnce(i);
        }
        stems += RenderOnce(-1);
    }
    state.counters["units"] = units;
    state.counters["budget_mixes"] = units + 1;
    state.counters["stems_per_mix"] = stems / mix;
    Song_Release();
}
BENCHMARK(BM_DemoStemsAgainstMix)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
