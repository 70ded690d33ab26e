// Events and their lists: one fixed pool of event records, and doubly linked lists sorted by
// clock threaded through it. The song has one pool for all units (each unit has one list per
// kind); the composer's clipboard has a second pool with one list that mixes units and kinds.
//
// Lists change only through the functions below, on one thread (the user-interface thread). The
// audio thread may walk a list by its `head` and the `next` links while no edit runs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

constexpr int32_t EVENT_POOL_SIZE = 65536;  // the song's pool
constexpr int32_t EVENTKIND_NUM = 12;       // kinds 0 to 11, one list each per unit

enum EventKind : uint16_t {
    EVENTKIND_NULL = 0,
    EVENTKIND_ON = 1,          // note; value = length in clocks
    EVENTKIND_KEY = 2,         // 256 steps per semitone; 0x6000 = the unit's basic key
    EVENTKIND_PAN = 3,         // 0 left .. 64 centre .. 128 right
    EVENTKIND_VELOCITY = 4,    // 0 .. 128
    EVENTKIND_VOLUME = 5,      // 0 .. 128
    EVENTKIND_PORTAMENTO = 6,  // glide length in clocks
};

struct EventRecord {
    int32_t in_use;
    uint16_t unit;
    uint16_t kind;
    int32_t value;
    int32_t clock;
    EventRecord* prev;
    EventRecord* next;
};

// What an insertion writes besides the clock.
struct EventUnitKindValue {
    uint16_t unit;
    uint16_t kind;
    int32_t value;
};

// A fixed number of records, all free when created. Free slots are handed out lowest first; the
// bitmaps only find that slot without a scan from the start.
// Records come zeroed from calloc, so that a large pool costs memory only where it is used.
struct EventPoolFree {
    void operator()(EventRecord* records) const { std::free(records); }
};

struct EventPool {
    std::unique_ptr<EventRecord[], EventPoolFree> records;
    int32_t size = 0;
    int32_t used = 0;
    int32_t touched = 0;  // slots below this may hold something; the rest are still zero
    std::vector<uint64_t> used_bits;  // bit per slot: in use
    std::vector<uint64_t> full_bits;  // bit per word of used_bits: all 64 slots in use
};

// A list: `head` is the earliest event. `order` holds the same events in list order so that a
// position is found by binary search instead of a walk, and `value_bound` is at least every value
// the list has held since it was last empty, so that a range delete looks back only as far as a
// note can reach. Both are kept by the functions below.
struct EventList {
    EventRecord* head = nullptr;
    std::vector<EventRecord*> order;
    int32_t value_bound = 0;

    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    EventList(EventList&&) = default;
    EventList& operator=(EventList&&) = default;
};

// Allocates `count` free records. A count of 0 gives a pool without records, on which every insert
// fails. Fails (false) when count is negative or memory runs out.
bool EventPool_Create(EventPool* pool, int32_t count);
// Frees the records; the pool is then empty (size 0). Lists built on it must be dropped first.
void EventPool_Release(EventPool* pool);
// Marks every slot free and zeroes it. Every list on the pool must be emptied with it.
void EventPool_Clear(EventPool* pool);
int32_t EventPool_CountUsed(const EventPool* pool);
int32_t EventPool_GetSize(const EventPool* pool);

// Inserts an event at `clock`: after the events of earlier clocks and before those of the same
// or later clocks; an event of the same unit, kind and clock is replaced. For the duration kinds
// an earlier note of the same unit and kind is cut where the new one starts, and later ones that
// start inside it are removed. Returns 1, or 0 (nothing changed) when the pool is missing or full.
int EventList_Insert(EventPool* pool, EventUnitKindValue event, EventList* list, int32_t clock);
// Removes the events with from <= clock < to and cuts duration events that reach into the range
// at `from`. Returns the number of events removed or cut.
int32_t EventList_DeleteRange(EventPool* pool, EventList* list, int32_t from, int32_t to);
// Frees every event of the list and empties it.
void EventList_Clear(EventPool* pool, EventList* list);

// Read and change events from `first` to the end of its list.
int32_t EventList_Count(const EventRecord* first);
int32_t EventList_SetUnit(EventRecord* first, uint16_t unit);
// Value edits over from <= clock < to; they return the number of events changed.
int32_t EventList_SetValue(EventList* list, int32_t from, int32_t to, int32_t value);
// value += delta, then raised to min_value, then lowered to max_value.
int32_t EventList_AddValue(EventList* list, int32_t from, int32_t to, int32_t delta,
                           int32_t max_value, int32_t min_value);
// Adds delta to the clock of every event with clock >= from. Does not re-sort: the caller makes
// room first so that the order holds.
int32_t EventList_Shift(EventRecord* first, int32_t from, int32_t delta);
// The largest end position (clock + value for duration kinds, clock otherwise); 0 when empty.
int32_t EventList_GetLastClock(const EventRecord* first);

// True for the kinds whose value is a length: notes and portamento.
bool Event_IsDurationKind(int32_t kind);
