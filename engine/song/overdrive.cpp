/*
 * Keeps the overdrive slots in one table, sized by Overdrives_Create and empty before it and after
 * a release. Overdrive_GetRecord does the range check for the indexed calls, so with an empty
 * table they fail instead of reading past the end. Overdrive_Add takes no index and searches for a
 * free slot itself.
 */
#include "engine/song/overdrive.h"

#include <cstddef>
#include <new>
#include <vector>

#include "engine/song/groups.h"

static std::vector<OverdriveRecord> overdrives;

static constexpr OverdriveRecord OVERDRIVE_DEFAULT = {0, 0, {100.0, 100.0}, 1.0};

bool Overdrives_Create(int32_t count)
{
    // The old table goes first, so a negative count or a failed allocation leaves no slots at all.
    Overdrives_Release();
    if (count < 0) return false;
    try {
        overdrives.assign(static_cast<size_t>(count), OVERDRIVE_DEFAULT);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Overdrives_Release()
{
    overdrives.clear();
    overdrives.shrink_to_fit();
}

void Overdrives_Reset()
{
    for (OverdriveRecord& o : overdrives) o = OVERDRIVE_DEFAULT;
}

int32_t Overdrives_Count() { return static_cast<int32_t>(overdrives.size()); }

OverdriveRecord* Overdrive_GetRecord(int32_t index)
{
    if (index < 0 || index >= Overdrives_Count()) return nullptr;
    return &overdrives[static_cast<size_t>(index)];
}

bool Overdrive_Get(int32_t index, int32_t* group, double gate[2], double* amp)
{
    const OverdriveRecord* o = Overdrive_GetRecord(index);
    if (!o) return false;
    if (group) *group = o->group;
    if (gate) {
        gate[0] = o->gate[0];
        gate[1] = o->gate[1];
    }
    if (amp) *amp = o->amp;
    return true;
}

bool Overdrive_Set(int32_t index, int32_t group, const double gate[2], double amp)
{
    OverdriveRecord* o = Overdrive_GetRecord(index);
    if (!o) return false;
    // in_use is not touched: setting a free slot does not claim it, and a later Overdrive_Add may
    // still overwrite it.
    o->group = group;
    o->gate[0] = gate[0];
    o->gate[1] = gate[1];
    o->amp = amp;
    return true;
}

bool Overdrive_Add(int32_t group, const double gate[2], double amp)
{
    for (OverdriveRecord& o : overdrives) {
        if (o.in_use) continue;
        o = {1, Groups_Limit(group), {gate[0], gate[1]}, amp};
        return true;
    }
    return false;
}

bool Overdrive_IsActive(int32_t index)
{
    const OverdriveRecord* o = Overdrive_GetRecord(index);
    // Gates {100, 99.5} with amp 1 count as active, the defaults do not; in_use is not consulted.
    return o && (o->amp != 1.0 || o->gate[0] < 100.0 || o->gate[1] < 100.0);
}
