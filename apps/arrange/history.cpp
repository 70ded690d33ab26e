#include "apps/arrange/history.h"

#include <memory>
#include <new>

constexpr int32_t HISTORY_SLOTS = 100;

// One step: which units it covers; its records join with the edit operations.
struct HistorySlot {
    bool used;
    std::unique_ptr<bool[]> unit_flags;
};

struct HistoryRing {
    std::unique_ptr<HistorySlot[]> slots;
    int32_t top;
    bool empty;
};

static HistoryRing g_rings[2];  // undo, redo
static int32_t g_unit_capacity;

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
    return true;
}

static void Ring_Clear(HistoryRing* ring)
{
    if (!ring->slots) return;
    for (int32_t i = 0; i < HISTORY_SLOTS; i++) {
        ring->slots[i].used = false;
        for (int32_t u = 0; u < g_unit_capacity; u++) ring->slots[i].unit_flags[u] = false;
    }
    ring->top = 0;
    ring->empty = true;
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
    if (unit_capacity <= 0) return false;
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
}

void History_Release()
{
    for (HistoryRing& ring : g_rings) ring = HistoryRing{};
    g_unit_capacity = 0;
}

int32_t History_UndoCount() { return Ring_Count(g_rings[0]); }
int32_t History_RedoCount() { return Ring_Count(g_rings[1]); }
