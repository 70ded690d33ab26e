// Project files: reading and writing a song of 32 units holding 65,536 events in all.
#include "engine/files/song_file.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/test_voice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const std::string kPath = "/tmp/dorvak-bench-song.dvarp";

// 32 voice units; each has 2048 events over notes, keys, velocities and pans.
void BuildBigSong()
{
    Song_Create();
    for (int u = 0; u < UNIT_MAX; u++) {
        UnitRecord* unit = TestVoice_AddUnit(1, u % GROUP_MAX);
        TestVoice_Init(&unit->material.voices[0], 0x4500, 128, 64, 0);
        TestVoice_SetOvertone(&unit->material.voices[0], {{1, 128}});
        const int kinds[] = {EVENTKIND_ON, EVENTKIND_KEY, EVENTKIND_VELOCITY, EVENTKIND_PAN};
        for (int i = 0; i < 512; i++) {
            for (int kind : kinds) {
                Unit_AddEvent(unit, kind, i * 240, kind == EVENTKIND_ON ? 120 : 0x4500 + (i % 24) * 256);
            }
        }
    }
}

void BM_WriteProject(benchmark::State& state)
{
    BuildBigSong();
    for (auto _ : state) {
        if (!SongFile_Write(kPath.c_str(), false)) state.SkipWithError(SongFile_LastError());
    }
    state.counters["events"] = Units_CountUsedEvents();
    state.SetItemsProcessed(state.iterations() * Units_CountUsedEvents());
    Song_Release();
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);

// What an autosave costs the window thread: the whole song through a temporary file and a
// rename. It runs between two frames, so it should stay well under one frame (20 ms).
void BM_AutosaveProject(benchmark::State& state)
{
    BuildBigSong();
    for (auto _ : state) {
        if (!SongFile_Save(kPath.c_str(), false)) state.SkipWithError(SongFile_LastError());
    }
    state.counters["events"] = Units_CountUsedEvents();
    Song_Release();
    std::remove(kPath.c_str());
}
BENCHMARK(BM_AutosaveProject)->Unit(benchmark::kMillisecond);

void BM_ReadProject(benchmark::State& state)
{
    BuildBigSong();
    SongFile_Write(kPath.c_str(), false);
    for (auto _ : state) {
        if (!SongFile_Read(kPath.c_str(), nullptr, true)) state.SkipWithError(SongFile_LastError());
    }
    state.counters["events"] = Units_CountUsedEvents();
    state.SetItemsProcessed(state.iterations() * Units_CountUsedEvents());
    Song_Release();
    std::remove(kPath.c_str());
}
BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);

}  // namespace
