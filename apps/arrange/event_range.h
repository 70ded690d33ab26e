// The events a clock range holds, as the undo capture and the clipboard take them: every event of
// a list in [start, end), and the notes (duration kinds) that start before start and last beyond
// it. User-interface thread only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/song/event_list.h"

// Calls `visit(const EventRecord*)` for them in list order. The list's order and value bound let
// the walk begin where a note could first reach the range, not at the head.
template <typename Visit>
void EventRange_ForEach(const EventList& list, int32_t kind, int32_t start, int32_t end, Visit visit)
{
    const bool duration = Event_IsDurationKind(kind);
    const int64_t from = duration ? static_cast<int64_t>(start) - std::max(list.value_bound, 0) : start;
    auto it = std::lower_bound(list.order.begin(), list.order.end(), from,
                               [](const EventRecord* e, int64_t c) { return e->clock < c; });
    for (; it != list.order.end() && (*it)->clock < end; ++it) {
        const EventRecord* e = *it;
        if (e->clock < start && !(duration && static_cast<int64_t>(e->clock) + e->value > start)) continue;
        visit(e);
    }
}
