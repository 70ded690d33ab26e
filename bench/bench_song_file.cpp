// Project files: reading and writing a song of 32 units holding 65,536 events in all.
#include "engine/files/song_file.h"
#include "engine/materials/owned_array.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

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
        Unit_AddEmpty(MATERIAL_VOICE, u % GROUP_MAX);
        UnitRecord* unit = Unit_Get(u);
        unit->correct = 1.0f;
        unit->material.basic_key = 0x4500;
        Unit_SetVoiceCount(unit, 1);
        Voice& v = unit->material.voices[0];
        v.basic_key = 0x4500;
        v.volume = 128;
        v.pan = 64;
        v.tuning = 1.0f;
        v.content_flags = HAS_WAVE;
        v.wave_type = WAVE_OVERTONE;
        v.wave_point_count = 1;
        v.wave_points = OwnedArray_New<Point32>(1);
        v.wave_points[0] = {1, 128};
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
