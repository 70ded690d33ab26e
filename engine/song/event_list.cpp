/*
 * Stores events in a fixed pool and threads them into lists sorted by clock. Each list exists
 * twice, as prev/next links and as a vector of pointers in the same order, and whatever adds or
 * removes events must change both. An insert takes the lowest free slot from a two-level bitmap,
 * finds its place by binary search and, for duration kinds, resolves overlaps with events of the
 * same unit and kind. Removed records are zeroed and their slots become free again. While a list
 * holds events its value_bound never falls, which lets a range delete limit how far back it looks.
 */
#include "engine/song/event_list.h"

#include "engine/base/int32_math.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// ---- pool slots -------------------------------------------------------------------------------

static void MarkUsed(EventPool* pool, int32_t slot)
{
    // Slot 130 is bit 2 of word 2: 130 >> 6 is 2 and 130 & 63 is 2.
    size_t word = static_cast<size_t>(slot) >> 6;
    pool->used_bits[word] |= uint64_t{1} << (slot & 63);
    // The upper bitmap changes only when the last open slot of the word has been taken.
    if (pool->used_bits[word] == ~uint64_t{0}) {
        pool->full_bits[word >> 6] |= uint64_t{1} << (word & 63);
    }
    pool->used++;
    // EventPool_Clear zeroes only the slots below this mark, so it must cover every slot ever
    // handed out since the last clear.
    pool->touched = std::max(pool->touched, slot + 1);
}

static void FreeRecord(EventPool* pool, EventRecord* record)
{
    // The slot number comes from the pointer's distance to the start of the array, so the record
    // must belong to this pool.
    int32_t slot = static_cast<int32_t>(record - pool->records.get());
    size_t word = static_cast<size_t>(slot) >> 6;
    pool->used_bits[word] &= ~(uint64_t{1} << (slot & 63));
    // With one slot open the word cannot be full, so the bit is cleared without a test.
    pool->full_bits[word >> 6] &= ~(uint64_t{1} << (word & 63));
    pool->used--;
    // This wipes the links too: callers must unlink the record, or read its neighbours, before
    // freeing it.
    std::memset(record, 0, sizeof *record);
}

// The lowest free slot, or -1 when the pool is full.
static int32_t FindFreeSlot(const EventPool* pool)
{
    for (size_t s = 0; s < pool->full_bits.size(); s++) {
        uint64_t open_words = ~pool->full_bits[s];
        if (open_words == 0) continue;
        // With only word 0 full and the lowest three slots of word 1 used, word is 1 and the
        // result is 64 + 3 = 67.
        size_t word = s * 64 + static_cast<size_t>(std::countr_zero(open_words));
        // Never zero here, because a word without open slots has its bit set in full_bits.
        uint64_t open_slots = ~pool->used_bits[word];
        return static_cast<int32_t>(word * 64 + static_cast<size_t>(std::countr_zero(open_slots)));
    }
    return -1;
}

// Bits past the capacity count as used, so that the search never returns them.
static void ResetBits(EventPool* pool)
{
    size_t words = (static_cast<size_t>(pool->size) + 63) / 64;
    pool->used_bits.assign(words, 0);
    pool->full_bits.assign((words + 63) / 64, 0);
    // For 100 records there are two words, and bits 36 to 63 of the second are set, leaving slots
    // 64 to 99 open.
    if (pool->size % 64 != 0) pool->used_bits[words - 1] = ~uint64_t{0} << (pool->size % 64);
    // The same for the upper bitmap: with two words in use, bits 2 to 63 stand for words that do
    // not exist and are marked full.
    for (size_t w = words; w < pool->full_bits.size() * 64; w++) {
        pool->full_bits[w >> 6] |= uint64_t{1} << (w & 63);
    }
    pool->used = 0;
}

bool EventPool_Create(EventPool* pool, int32_t count)
{
    EventPool_Release(pool);
    if (count < 0) return false;
    // A table that keeps units but no events (the voice editor's) has a pool without records.
    if (count == 0) return true;
    pool->records.reset(static_cast<EventRecord*>(std::calloc(static_cast<size_t>(count), sizeof(EventRecord))));
    if (!pool->records) return false;
    pool->size = count;
    try {
        // The bitmaps may throw on allocation; the records are then given back, so a failed create
        // leaves an empty pool.
        ResetBits(pool);
    } catch (const std::bad_alloc&) {
        EventPool_Release(pool);
        return false;
    }
    return true;
}

void EventPool_Release(EventPool* pool)
{
    pool->records.reset();
    pool->size = 0;
    pool->used = 0;
    pool->touched = 0;
    pool->used_bits.clear();
    pool->full_bits.clear();
}

void EventPool_Clear(EventPool* pool)
{
    if (!pool->records) return;
    // Slots from touched upward are still zero from calloc or an earlier clear, so a large, barely
    // used pool is cleared quickly.
    std::memset(static_cast<void*>(pool->records.get()), 0,
                sizeof(EventRecord) * static_cast<size_t>(pool->touched));
    pool->touched = 0;
    ResetBits(pool);
}

int32_t EventPool_CountUsed(const EventPool* pool) { return pool->used; }
int32_t EventPool_GetSize(const EventPool* pool) { return pool->size; }

// ---- lists ------------------------------------------------------------------------------------

bool Event_IsDurationKind(int32_t kind)
{
    return kind == EVENTKIND_ON || kind == EVENTKIND_PORTAMENTO;
}

static int64_t EndOf(const EventRecord* e)
{
    // Summed in 64 bits, since a late clock plus a long value can exceed int32_t.
    return static_cast<int64_t>(e->clock) + e->value;
}

// Index of the first event whose clock is not less than `clock`.
static size_t FirstAtOrAfter(const EventList* list, int32_t clock)
{
    // The binary search relies on order being sorted by clock, so edits that move clocks must keep
    // that order.
    auto it = std::lower_bound(list->order.begin(), list->order.end(), clock,
                               [](const EventRecord* e, int32_t c) { return e->clock < c; });
    return static_cast<size_t>(it - list->order.begin());
}

// Repairs the links only; the caller still has to drop the entry in order and free the record.
static void Unlink(EventList* list, EventRecord* e)
{
    if (e->prev) e->prev->next = e->next;
    else list->head = e->next;
    if (e->next) e->next->prev = e->prev;
}

int EventList_Insert(EventPool* pool, EventUnitKindValue event, EventList* list, int32_t clock)
{
    if (!pool || !pool->records) return 0;
    // Room in the index first, so that nothing below can fail halfway.
    if (list->order.size() == list->order.capacity()) {
        try {
            list->order.reserve(std::max<size_t>(16, list->order.capacity() * 2));
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    int32_t slot = FindFreeSlot(pool);
    if (slot < 0) return 0;

    EventRecord* added = &pool->records[slot];
    *added = {1, event.unit, event.kind, event.value, clock, nullptr, nullptr};
    MarkUsed(pool, slot);

    if (!list->head) {
        list->head = added;
        list->order.assign(1, added);
        // An empty list starts a new bound, forgetting the values of events long removed.
        list->value_bound = event.value;
        return 1;
    }
    list->value_bound = std::max(list->value_bound, event.value);

    // This is the first event at the same or a later clock, so everything before it starts
    // strictly earlier.
    size_t index = FirstAtOrAfter(list, clock);
    if (index == list->order.size()) {
        EventRecord* last = list->order.back();
        last->next = added;
        added->prev = last;
        list->order.push_back(added);
    } else {
        EventRecord* at = list->order[index];
        added->prev = at->prev;
        if (at->prev) at->prev->next = added;
        else list->head = added;
        if (at->clock == clock && at->unit == event.unit && at->kind == event.kind) {
            added->next = at->next;
            if (at->next) at->next->prev = added;
            // The new event takes over the replaced one's index entry, so nothing moves in the
            // vector. The old record is freed last because its links are read above.
            list->order[index] = added;
            FreeRecord(pool, at);
        } else {
            added->next = at;
            at->prev = added;
            list->order.insert(list->order.begin() + static_cast<std::ptrdiff_t>(index), added);
        }
    }

    if (Event_IsDurationKind(event.kind)) {
        for (EventRecord* e = added->prev; e; e = e->prev) {
            if (e->unit != event.unit || e->kind != event.kind) continue;
            // A note at clock 100 with length 50 is cut to 20 by a new one at 120. The search
            // stops at the nearest earlier event of this unit and kind, whether or not it was cut.
            if (EndOf(e) > clock) e->value = Int32_WrapSub(clock, e->clock);
            break;
        }
        // Later events of the same unit and kind that start inside the new one go; the others
        // close up in the index.
        int64_t end = EndOf(added);
        size_t keep = index + 1;
        size_t visit = index + 1;
        // The comparison is strict: a new note at 100 with length 50 removes one at 120 but leaves
        // one at 150.
        for (; visit < list->order.size() && list->order[visit]->clock < end; visit++) {
            EventRecord* e = list->order[visit];
            if (e->unit == event.unit && e->kind == event.kind) {
                Unlink(list, e);
                FreeRecord(pool, e);
            } else {
                // Survivors slide down over removed entries, so one pass is enough and a single
                // erase drops the leftover gap.
                list->order[keep++] = e;
            }
        }
        list->order.erase(list->order.begin() + static_cast<std::ptrdiff_t>(keep),
                          list->order.begin() + static_cast<std::ptrdiff_t>(visit));
    }
    return 1;
}

int32_t EventList_DeleteRange(EventPool* pool, EventList* list, int32_t from, int32_t to)
{
    if (!pool || !pool->records || !list->head) return 0;
    int32_t count = 0;

    size_t first = FirstAtOrAfter(list, from);
    size_t end = FirstAtOrAfter(list, to);
    if (first < end) {
        // The neighbours outside the run are read before freeing, which zeroes the links; joining
        // them then unlinks the whole run at once.
        EventRecord* before = list->order[first]->prev;
        EventRecord* after = list->order[end - 1]->next;
        for (size_t i = first; i < end; i++) FreeRecord(pool, list->order[i]);
        if (before) before->next = after;
        else list->head = after;
        if (after) after->prev = before;
        list->order.erase(list->order.begin() + static_cast<std::ptrdiff_t>(first),
                          list->order.begin() + static_cast<std::ptrdiff_t>(end));
        count += static_cast<int32_t>(end - first);
    }

    if (!list->head) {
        list->value_bound = 0;
    } else if (Event_IsDurationKind(list->head->kind)) {
        // Events that start more than value_bound before `from` cannot reach it.
        int64_t reach = static_cast<int64_t>(from) - std::max(list->value_bound, 0);
        // Near the bottom of the range the subtraction can pass INT32_MIN, so it is clamped before
        // narrowing.
        int32_t look_from = static_cast<int32_t>(std::max<int64_t>(reach, INT32_MIN));
        for (size_t i = FirstAtOrAfter(list, look_from); i < list->order.size(); i++) {
            EventRecord* e = list->order[i];
            if (e->clock >= from) break;
            if (EndOf(e) > from) {
                // A note at 900 with length 300 becomes 100 long when from is 1000; one ending
                // exactly at 1000 is left alone.
                e->value = Int32_WrapSub(from, e->clock);
                count++;
            }
        }
    }
    return count;
}

void EventList_Clear(EventPool* pool, EventList* list)
{
    for (EventRecord* e = list->head; e;) {
        // Read before FreeRecord zeroes the link.
        EventRecord* next = e->next;
        FreeRecord(pool, e);
        e = next;
    }
    list->head = nullptr;
    list->order.clear();
    list->value_bound = 0;
}

int32_t EventList_Count(const EventRecord* first)
{
    int32_t count = 0;
    for (const EventRecord* e = first; e; e = e->next) count++;
    return count;
}

int32_t EventList_SetUnit(EventRecord* first, uint16_t unit)
{
    int32_t count = 0;
    // Order depends on clocks alone, so the list needs no re-sorting.
    for (EventRecord* e = first; e; e = e->next, count++) e->unit = unit;
    return count;
}

int32_t EventList_SetValue(EventList* list, int32_t from, int32_t to, int32_t value)
{
    int32_t count = 0;
    for (EventRecord* e = list->head; e; e = e->next) {
        if (e->clock >= from && e->clock < to) {
            e->value = value;
            count++;
        }
    }
    // A raised value must raise the bound, or a later range delete could miss a lengthened note; a
    // lowered one may leave it too high, which only lengthens the search.
    if (count > 0) list->value_bound = std::max(list->value_bound, value);
    return count;
}

int32_t EventList_AddValue(EventList* list, int32_t from, int32_t to, int32_t delta,
                           int32_t max_value, int32_t min_value)
{
    int32_t count = 0;
    for (EventRecord* e = list->head; e; e = e->next) {
        if (e->clock < from || e->clock >= to) continue;
        // The 64-bit sum is clamped before narrowing, so a large delta saturates at the limits
        // instead of overflowing.
        int64_t value = static_cast<int64_t>(e->value) + delta;
        if (value < min_value) value = min_value;
        // Applied last, so max_value wins if the limits cross.
        if (value > max_value) value = max_value;
        e->value = static_cast<int32_t>(value);
        list->value_bound = std::max(list->value_bound, e->value);
        count++;
    }
    return count;
}

int32_t EventList_Shift(EventRecord* first, int32_t from, int32_t delta)
{
    int32_t count = 0;
    for (EventRecord* e = first; e; e = e->next) {
        if (e->clock < from) continue;
        // Unsigned addition wraps without undefined behaviour and also handles negative deltas:
        // 480 with delta -96 gives 384.
        e->clock = static_cast<int32_t>(static_cast<uint32_t>(e->clock) + static_cast<uint32_t>(delta));
        count++;
    }
    return count;
}

int32_t EventList_GetLastClock(const EventRecord* first)
{
    if (!first) return 0;
    int64_t last = INT64_MIN;
    for (const EventRecord* e = first; e; e = e->next) {
        // The last event need not end last: in a list of mixed units, a note at 0 with length 500
        // outlasts one at 100 with length 50.
        last = std::max(last, Event_IsDurationKind(e->kind) ? EndOf(e) : int64_t{e->clock});
    }
    return static_cast<int32_t>(std::clamp<int64_t>(last, INT32_MIN, INT32_MAX));
}
