// The composer's edits with their undo capture on a full song: 32 voice units and 65,536 events
// (the whole event pool). Times per edit, and per undo followed by redo, for a note written in
// the middle of one unit and for a range of four measures erased over all units (targets: at
// most 1 ms each); for 8 measures of all 32 units copied and pasted elsewhere, one measure
// inserted and one deleted in the middle of the song (targets: at most 5 ms each). The last benchmark fills the undo ring with 100 whole-song edits and reports
// the resident memory they take (aim: at most 64 MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include "apps/arrange/edit.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/history.h"
#include "apps/arrange/note_edit.h"
#include "apps/arrange/unit_list.h"
#include "bench/stress_song.h"

namespace {

constexpr int MEASURES = 186;  // 32 units × 11 events × 186 measures, topped up to the pool
constexpr int32_t MEASURE_CLOCK = 1920;

void BuildFullSong()
{
    BuildStressSong(1, MEASURES);
    UnitRecord* unit = Unit_Get(0);
    for (int32_t clock = 1; Units_CountUsedEvents() < Units_GetEventPoolSize(); clock += 2) {
        Unit_AddEvent(unit, EVENTKIND_VOLUME, clock, 100);
    }
    History_Create(UNIT_MAX);
}

void Release()
{
    Clipboard_Release();
    History_Release();
    Song_Release();
}

constexpr int32_t MIDDLE = MEASURES / 2 * MEASURE_CLOCK;

// Every unit in the edit set, a clipboard, and one measure of room in the pool: the last measure
// deleted before the history starts, so that an insert has events to add.
void BuildEditSong()
{
    BuildFullSong();
    Clipboard_Create(EVENT_POOL_SIZE);
    Editing_SetCurrentUnit(0);
    Units_SetSelected(1);
    Edit_Delete((MEASURES - 1) * MEASURE_CLOCK, MEASURES * MEASURE_CLOCK);
    History_Clear();
}

// 8 measures of the 32 units pasted 16 measures later, over what is there.
void CopyPaste()
{
    Edit_Copy(MIDDLE - 16 * MEASURE_CLOCK, MIDDLE - 8 * MEASURE_CLOCK);
    Edit_Paste(MIDDLE, 1);
}

void InsertMeasure()
{
    Edit_Copy(MIDDLE, MIDDLE + MEASURE_CLOCK);
    Edit_Insert(MIDDLE, 1);
}

void DeleteMeasure() { Edit_Delete(MIDDLE, MIDDLE + MEASURE_CLOCK); }

void BM_RangeEdit(benchmark::State& state, void (*edit)())
{
    BuildEditSong();
    for (auto _ : state) {
        edit();
        state.PauseTiming();
        if (History_UndoCount() != 1) state.SkipWithError("the edit left no step");
        History_Undo();
        state.ResumeTiming();
    }
    state.counters["events"] = Units_CountUsedEvents();
    Release();
}

void BM_RangeUndoRedo(benchmark::State& state, void (*edit)())
{
    BuildEditSong();
    edit();
    state.counters["records"] = static_cast<double>(History_GetTotal(HISTORY_UNDO));
    bool ok = History_UndoCount() == 1;
    for (auto _ : state) ok = History_Undo() && History_Redo() && ok;
    if (!ok) state.SkipWithError("undo or redo failed");
    Release();
}

// Every kind of every unit over [start, end), as one undo step.
int32_t EraseAllUnits(int32_t start, int32_t end)
{
    Capture_Begin();
    Capture_SetRange(start, end);
    for (int u = 0; u < Units_Count(); u++) Capture_MarkUnit(Unit_Get(u)->id);
    Capture_Push(HISTORY_UNDO);
    int32_t count = 0;
    for (int u = 0; u < Units_Count(); u++)
        for (int kind = 0; kind < EVENTKIND_NUM; kind++) count += Unit_DeleteEvents(Unit_Get(u), kind, start, end);
    if (count > 0) Redo_Clear();
    else Capture_Discard();
    return count;
}

// A note over a beat in the middle of unit 16, where notes, keys and velocities already are.
void WriteNote()
{
    const int32_t start = MEASURES / 2 * MEASURE_CLOCK + 240;
    NoteEdit_Roll(Unit_Get(16), start, start + 480, false, false, 0x6300);
}

void EraseRange()
{
    const int32_t start = MEASURES / 2 * MEASURE_CLOCK;
    EraseAllUnits(start, start + 4 * MEASURE_CLOCK);
}

void BM_EditWithCapture(benchmark::State& state, void (*edit)())
{
    BuildFullSong();
    for (auto _ : state) {
        edit();
        state.PauseTiming();
        History_Undo();
        state.ResumeTiming();
    }
    state.counters["events"] = Units_CountUsedEvents();
    Release();
}

void BM_UndoRedo(benchmark::State& state, void (*edit)())
{
    BuildFullSong();
    edit();
    state.counters["records"] = static_cast<double>(History_GetTotal(HISTORY_UNDO));
    bool ok = true;
    for (auto _ : state) ok = History_Undo() && History_Redo() && ok;
    if (!ok) state.SkipWithError("undo or redo failed");
    Release();
}

int64_t ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// 100 steps that each cover every event of the song: velocities of all units moved by ±1.
void BM_HundredWholeSongSteps(benchmark::State& state)
{
    for (auto _ : state) {
        BuildFullSong();
        const int32_t end = Units_GetLastClock() + 1;
        const int64_t before = ResidentBytes();
        for (int step = 0; step < HISTORY_SLOTS; step++) {
            Capture_Begin();
            Capture_SetRange(0, end);
            for (int u = 0; u < Units_Count(); u++) Capture_MarkUnit(Unit_Get(u)->id);
            Capture_Push(HISTORY_UNDO);
            for (int u = 0; u < Units_Count(); u++)
                Unit_AddEventValues(Unit_Get(u), EVENTKIND_VELOCITY, 0, end, step % 2 ? -1 : 1);
            Redo_Clear();
        }
        state.counters["resident_MiB"] = static_cast<double>(ResidentBytes() - before) / (1024.0 * 1024.0);
        state.counters["records"] = static_cast<double>(History_GetTotal(HISTORY_UNDO));
        state.counters["steps"] = History_UndoCount();
        Release();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_EditWithCapture, note_in_the_middle, WriteNote)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditWithCapture, range_over_all_units, EraseRange)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoRedo, note_in_the_middle, WriteNote)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoRedo, range_over_all_units, EraseRange)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RangeEdit, copy_paste_8_measures_32_units, CopyPaste)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RangeEdit, insert_measure, InsertMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RangeEdit, delete_measure, DeleteMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RangeUndoRedo, copy_paste_8_measures_32_units, CopyPaste)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RangeUndoRedo, insert_measure, InsertMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RangeUndoRedo, delete_measure, DeleteMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredWholeSongSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
