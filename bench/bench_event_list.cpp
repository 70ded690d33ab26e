// Event pool and lists: the core of every edit and every load.
//   fill:   65,536 events in clock order, into one list or into 32 units x 12 kinds (a load)
//   insert: one note into the middle of a 60,000-event list (an edit)
//   delete: one measure out of a 60,000-event list
#include "engine/song/event_list.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int32_t kSpacing = 120;  // sixteenth notes at 480 clocks per beat
constexpr int32_t kMeasure = 1920;

void FillOneList(EventPool* pool, EventList* list, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        EventList_Insert(pool, {0, EVENTKIND_ON, kSpacing / 2}, list, i * kSpacing);
    }
}

void BM_FillOneListInClockOrder(benchmark::State& state)
{
    EventPool pool;
    EventPool_Create(&pool, EVENT_POOL_SIZE);
    for (auto _ : state) {
        state.PauseTiming();
        EventList list;
        EventPool_Clear(&pool);
        state.ResumeTiming();
        FillOneList(&pool, &list, EVENT_POOL_SIZE);
        benchmark::DoNotOptimize(list.head);
    }
    state.SetItemsProcessed(state.iterations() * EVENT_POOL_SIZE);
    EventPool_Release(&pool);
}
BENCHMARK(BM_FillOneListInClockOrder)->Unit(benchmark::kMillisecond);

void BM_FillUnitsAndKindsInClockOrder(benchmark::State& state)
{
    constexpr int kUnits = 32;
    EventPool pool;
    EventPool_Create(&pool, EVENT_POOL_SIZE);
    for (auto _ : state) {
        state.PauseTiming();
        auto lists = std::make_unique<std::array<EventList, kUnits * EVENTKIND_NUM>>();
        EventPool_Clear(&pool);
        state.ResumeTiming();
        // As a loader does: unit by unit, kind by kind, each list in clock order.
        int32_t per_list = EVENT_POOL_SIZE / (kUnits * EVENTKIND_NUM);
        for (int u = 0; u < kUnits; u++) {
            for (int k = 0; k < EVENTKIND_NUM; k++) {
                EventList& list = (*lists)[static_cast<size_t>(u * EVENTKIND_NUM + k)];
                for (int32_t i = 0; i < per_list; i++) {
                    EventList_Insert(&pool, {static_cast<uint16_t>(u), static_cast<uint16_t>(k), 60},
                                     &list, i * kSpacing);
                }
            }
        }
        benchmark::DoNotOptimize(lists.get());
    }
    state.SetItemsProcessed(state.iterations() * EVENT_POOL_SIZE);
    EventPool_Release(&pool);
}
BENCHMARK(BM_FillUnitsAndKindsInClockOrder)->Unit(benchmark::kMillisecond);

void BM_InsertInMiddleOf60000(benchmark::State& state)
{
    EventPool pool;
    EventPool_Create(&pool, EVENT_POOL_SIZE);
    EventList list;
    FillOneList(&pool, &list, 60000);
    int32_t middle = 30000 * kSpacing + kSpacing / 2 + 1;
    for (auto _ : state) {
        EventList_Insert(&pool, {0, EVENTKIND_ON, 30}, &list, middle);
        state.PauseTiming();
        EventList_DeleteRange(&pool, &list, middle, middle + 1);
        state.ResumeTiming();
    }
    EventPool_Release(&pool);
}
BENCHMARK(BM_InsertInMiddleOf60000)->Unit(benchmark::kMicrosecond);

void BM_DeleteMeasureOf60000(benchmark::State& state)
{
    EventPool pool;
    EventPool_Create(&pool, EVENT_POOL_SIZE);
    EventList list;
    FillOneList(&pool, &list, 60000);
    int32_t from = 60000 / 2 * kSpacing / kMeasure * kMeasure;  // the middle measure
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventList_DeleteRange(&pool, &list, from, from + kMeasure));
        state.PauseTiming();
        for (int32_t c = from; c < from + kMeasure; c += kSpacing) {
            EventList_Insert(&pool, {0, EVENTKIND_ON, kSpacing / 2}, &list, c);
        }
        state.ResumeTiming();
    }
    EventPool_Release(&pool);
}
BENCHMARK(BM_DeleteMeasureOf60000)->Unit(benchmark::kMicrosecond);

}  // namespace
