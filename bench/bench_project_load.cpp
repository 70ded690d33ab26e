// The composer's ProjectFile_Load of a full song: 32 voice units and 65,536 events (the whole event
// pool), read, checked, with delays and every unit's tones prepared for a running sound output
// at 44100 Hz, 16 bits, stereo, and the editor reset. Time is per load; target: at most 100 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "apps/arrange/history.h"
#include "apps/arrange/project_file.h"
#include "bench/stress_song.h"
#include "engine/audio/audio_out.h"
#include "engine/files/song_file.h"
#include "engine/sampler/play_tune.h"

namespace {

constexpr int MEASURES = 186;  // 32 units × 11 events × 186 measures, topped up to the pool

// Writes the song once; the path of the file.
const std::string& SongPath()
{
    static std::string path;
    if (!path.empty()) return path;
    BuildStressSong(1, MEASURES);
    UnitRecord* unit = Unit_Get(0);
    for (int32_t clock = 1; Units_CountUsedEvents() < Units_GetEventPoolSize(); clock += 2) {
        Unit_AddEvent(unit, EVENTKIND_VOLUME, clock, 100);
    }
    char name[] = "/tmp/bench_project_load_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = std::string(name) + ".dvarp";
    unlink(name);
    if (!SongFile_Save(path.c_str(), false)) path.clear();
    return path;
}

void BM_ProjectLoad(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string& path = SongPath();
    if (path.empty()) {
        state.SkipWithError("cannot write the song");
        return;
    }
    History_Create(32);
    PlayTune_Init();
    AudioConfig audio;
    audio.buffer_frames = AudioOut_BufferFrames(44100, 0.1f);
    if (!AudioOut_Start(&audio, 8, 2)) {
        state.SkipWithError("no sound output");
        return;
    }
    bool loaded = true;
    for (auto _ : state) loaded = ProjectFile_Load(nullptr, path.c_str()) && loaded;
    if (!loaded) state.SkipWithError("load failed");
    state.counters["events"] = Units_CountUsedEvents();
    state.counters["units"] = Units_Count();
    AudioOut_Stop();
    History_Release();
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
