/*
 * Keeps undo and redo steps in two fixed rings, each step a snapshot of the events that marked
 * units hold in a clock range. A capture is begun, given its range and units, and pushed before
 * the song changes, so that the step holds the old state. Undo and redo share one routine: it
 * captures the present state of the same range and units into the opposite ring, deletes the range
 * and adds the stored events again. All of this goes through a single static capture, so an undo
 * or redo replaces whatever capture was set up before it.
 */
#include "apps/arrange/history.h"

#include <algorithm>
#include <memory>
#include <new>

#include "apps/arrange/event_range.h"
#include "engine/song/unit.h"

// A step's events are kept in runs of one unit and kind: the unit and kind are stored once per
// run instead of with every event, which takes a third off a whole-song step.
struct HistoryRecord {
    int32_t clock;
    int32_t value;
};

struct HistoryRun {
    // Stored by identity and looked up with Unit_FindById on restore, so a step does not depend on
    // the unit's place in the list.
    uint16_t unit;  // identity
    uint16_t kind;
    int32_t count;  // records of the run, following those of the earlier runs
};

// A used slot may hold no records: the range was empty then, and restoring it just deletes what
// has been added since.
struct HistorySlot {
    bool used;
    // Needed beside the runs, because a marked unit without events in the range has no run but
    // must still be emptied on restore.
    std::unique_ptr<bool[]> unit_flags;  // by identity
    int32_t start, end;
    int32_t count;
    int32_t run_count;
    std::unique_ptr<HistoryRecord[]> records;
    std::unique_ptr<HistoryRun[]> runs;
};

// `top` is the newest step's slot and older steps lie directly below it, wrapping at 0. `total` is
// the sum of the slots' record counts.
struct HistoryRing {
    std::unique_ptr<HistorySlot[]> slots;
    int32_t top;
    bool empty;
    int64_t total;
};

struct CaptureState {
    int32_t start, end;
    bool marked[UNIT_MAX];
    bool pushed;  // this capture's push stored a step in the undo ring
};

static HistoryRing g_rings[2];  // undo, redo
static int32_t g_unit_capacity;
static CaptureState g_capture;
static void (*g_listener)() = nullptr;

static bool Ring_Create(HistoryRing* ring, int32_t unit_capacity)
{
    ring->slots.reset(new (std::nothrow) HistorySlot[HISTORY_SLOTS]());
    if (!ring->slots) return false;
    for (int32_t i = 0; i < HISTORY_SLOTS; i++) {
        ring->slots[i].unit_flags.reset(new (std::nothrow) bool[unit_capacity]());
        if (!ring->slots[i].unit_flags) return false;
    }
    ring->top = 0;
    ring->empty = true;
    ring->total = 0;
    return true;
}

// Harmless on an unused slot, whose count is 0. The flags must be cleared because Capture_Push
// only ever sets them, and a reused slot would otherwise keep the units of its former step.
static void Slot_Free(HistoryRing* ring, HistorySlot* slot)
{
    ring->total -= slot->count;
    slot->records.reset();
    slot->runs.reset();
    slot->count = 0;
    slot->run_count = 0;
    slot->used = false;
    for (int32_t u = 0; u < g_unit_capacity; u++) slot->unit_flags[u] = false;
}

static void Ring_Clear(HistoryRing* ring)
{
    if (!ring->slots) return;
    for (int32_t i = 0; i < HISTORY_SLOTS; i++) Slot_Free(ring, &ring->slots[i]);
    ring->top = 0;
    ring->empty = true;
    ring->total = 0;
}

// Frees the newest step and steps the top back; the ring is empty once the new top is free.
static void Ring_DropTop(HistoryRing* ring)
{
    Slot_Free(ring, &ring->slots[ring->top]);
    ring->top = ring->top == 0 ? HISTORY_SLOTS - 1 : ring->top - 1;
    if (!ring->slots[ring->top].used) ring->empty = true;
}

static int32_t Ring_Count(const HistoryRing& ring)
{
    if (!ring.slots) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < HISTORY_SLOTS; i++) count += ring.slots[i].used ? 1 : 0;
    return count;
}

bool History_Create(int32_t unit_capacity)
{
    History_Release();
    // The upper limit keeps identities inside CaptureState::marked, which has UNIT_MAX entries.
    if (unit_capacity <= 0 || unit_capacity > UNIT_MAX) return false;
    g_unit_capacity = unit_capacity;
    for (HistoryRing& ring : g_rings) {
        if (!Ring_Create(&ring, unit_capacity)) {
            History_Release();
            return false;
        }
    }
    return true;
}

void History_Clear()
{
    for (HistoryRing& ring : g_rings) Ring_Clear(&ring);
    g_capture.pushed = false;
}

void History_OnUnitRemoved() { History_Clear(); }

void History_SetListener(void (*listener)()) { g_listener = listener; }

// The listener stays registered; only the steps, the capacity and the capture go.
void History_Release()
{
    for (HistoryRing& ring : g_rings) ring = HistoryRing{};
    g_unit_capacity = 0;
    g_capture = CaptureState{};
}

int32_t History_UndoCount() { return Ring_Count(g_rings[HISTORY_UNDO]); }
int32_t History_RedoCount() { return Ring_Count(g_rings[HISTORY_REDO]); }
int64_t History_GetTotal(int ring) { return ring == HISTORY_REDO ? g_rings[1].total : g_rings[0].total; }

void Capture_Begin()
{
    g_capture = CaptureState{};
}

void Capture_SetRange(int32_t start, int32_t end)
{
    g_capture.start = start;
    g_capture.end = end;
}

void Capture_MarkUnit(int32_t identity)
{
    if (identity >= 0 && identity < g_unit_capacity) g_capture.marked[identity] = true;
}

static bool IsMarked(const UnitRecord* unit)
{
    return unit->id >= 0 && unit->id < g_unit_capacity && g_capture.marked[unit->id];
}

// Counts first and fills second, so each array is allocated once at its exact size. The redo ring
// is not cleared here, since History_Redo pushes through this too; that is left to Redo_Clear.
bool Capture_Push(int ring_id)
{
    HistoryRing& ring = g_rings[ring_id == HISTORY_REDO ? 1 : 0];
    if (!ring.slots) return false;
    // The slot after the top, wrapping to 0. In a full ring it holds the oldest step, which is
    // freed to make room.
    const int32_t i = ring.top + 1 == HISTORY_SLOTS ? 0 : ring.top + 1;
    HistorySlot& slot = ring.slots[i];
    if (slot.used) Slot_Free(&ring, &slot);

    const int32_t start = g_capture.start, end = g_capture.end;
    int64_t count = 0;
    int32_t run_count = 0;
    for (int32_t u = 0; u < Units_GetMax(); u++) {
        const UnitRecord* unit = Unit_Get(u);
        if (!unit || !IsMarked(unit)) continue;
        for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) {
            int64_t in_run = 0;
            // Includes notes reaching into the range: with start 480, a note at 400 of length 100
            // ends at 500 and is taken, while one of length 80 ends at 480 and is not.
            EventRange_ForEach(unit->lists[kind], kind, start, end, [&](const EventRecord*) { in_run++; });
            count += in_run;
            run_count += in_run > 0 ? 1 : 0;
        }
    }
    std::unique_ptr<HistoryRecord[]> records;
    std::unique_ptr<HistoryRun[]> runs;
    if (count > 0) {
        records.reset(new (std::nothrow) HistoryRecord[static_cast<size_t>(count)]);
        runs.reset(new (std::nothrow) HistoryRun[static_cast<size_t>(run_count)]);
        // The top and the flags are still untouched here, so a failed allocation adds no
        // half-filled step.
        if (!records || !runs) return false;
    }
    int64_t n = 0;
    int32_t r = 0;
    for (int32_t u = 0; u < Units_GetMax(); u++) {
        const UnitRecord* unit = Unit_Get(u);
        if (!unit || !IsMarked(unit)) continue;
        slot.unit_flags[unit->id] = true;
        for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) {
            const int64_t first = n;
            EventRange_ForEach(unit->lists[kind], kind, start, end, [&](const EventRecord* e) { records[n++] = {e->clock, e->value}; });
            // With 3 records written before this kind and 5 after it, the run's count is 2. Kinds
            // without events get no run, matching the first pass.
            if (n > first) runs[r++] = {static_cast<uint16_t>(unit->id), static_cast<uint16_t>(kind), static_cast<int32_t>(n - first)};
        }
    }
    slot.used = true;
    slot.start = start;
    slot.end = end;
    slot.count = static_cast<int32_t>(count);
    slot.run_count = run_count;
    slot.records = std::move(records);
    slot.runs = std::move(runs);
    ring.total += count;
    ring.top = i;
    ring.empty = false;
    if (ring_id != HISTORY_REDO) g_capture.pushed = true;
    if (g_listener) g_listener();
    return true;
}

void Capture_Discard()
{
    HistoryRing& ring = g_rings[0];
    // Only a step pushed by the current capture may go; a second call finds `pushed` false and
    // leaves older steps alone. The song itself is not changed.
    if (!g_capture.pushed || !ring.slots || ring.empty || !ring.slots[ring.top].used) return;
    g_capture.pushed = false;
    Ring_DropTop(&ring);
}

void Redo_Clear()
{
    Ring_Clear(&g_rings[1]);
}

// Moves the newest step of `from` back into the song, keeping what it replaces in `to`.
static bool Restore(HistoryRing* from, int to_id)
{
    if (!from->slots) return false;
    // Nothing to restore counts as success, not as failure.
    if (from->empty) return true;
    HistorySlot& step = from->slots[from->top];
    if (!step.used) return false;
    Capture_Begin();
    Capture_SetRange(step.start, step.end);
    for (int32_t u = 0; u < Units_GetMax(); u++) {
        const UnitRecord* unit = Unit_Get(u);
        if (unit && unit->id >= 0 && unit->id < g_unit_capacity && step.unit_flags[unit->id]) Capture_MarkUnit(unit->id);
    }
    // Must precede the deletion, as it saves what is about to be replaced. If it fails, the song
    // is unchanged and the step stays in `from`.
    if (!Capture_Push(to_id)) return false;
    for (int32_t u = 0; u < Units_GetMax(); u++) {
        UnitRecord* unit = Unit_Get(u);
        if (!unit || !IsMarked(unit)) continue;
        // Clears every kind, also those the step has no run for, so events added since the capture
        // disappear.
        for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) Unit_DeleteEvents(unit, kind, step.start, step.end);
    }
    // A saved note that was cut replaces the cut one: they share clock, unit and kind.
    int32_t n = 0;
    for (int32_t r = 0; r < step.run_count; r++) {
        const HistoryRun& run = step.runs[r];
        UnitRecord* unit = Unit_FindById(run.unit);
        if (unit && IsMarked(unit)) {
            for (int32_t i = n; i < n + run.count; i++) Unit_AddEvent(unit, run.kind, step.records[i].clock, step.records[i].value);
        }
        // Advances even when the unit was skipped, so the next run reads its own records: after a
        // run of 3, the following one starts at index 3.
        n += run.count;
    }
    // A redo's push into the undo ring has set this; left true, a later Capture_Discard would drop
    // the step just stored.
    g_capture.pushed = false;
    // Only now, because it frees the records that `step` refers to.
    Ring_DropTop(from);
    if (g_listener) g_listener();
    return true;
}

bool History_Undo() { return Restore(&g_rings[0], HISTORY_REDO); }
bool History_Redo() { return Restore(&g_rings[1], HISTORY_UNDO); }
