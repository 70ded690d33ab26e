/*
 * Turns finished drags on the roll, the unit rows and the volume graph into event edits of one
 * unit, each held by one undo step. An edit checks its arguments first, then Begin snapshots the
 * clock range, the event lists are changed while the counts add up, and Finish keeps or drops the
 * step by that sum. The snapshot has to come before the first change and cover every clock
 * touched, since undo restores only that range. Refused edits return before Begin, so they leave
 * both rings alone.
 */
#include "apps/arrange/note_edit.h"

#include <algorithm>
#include <cstdint>

#include "apps/arrange/history.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"

constexpr int32_t NOTE_VELOCITY = 104;
constexpr int32_t KEY_TOP_VALUE = 0xCC00;  // key value of row 0 at a basic key of 0

int32_t NoteEdit_RowKey(int row, int32_t basic_key)
{
    // Each row down lowers the key by 256, and the basic key is subtracted because key events are
    // relative to it. Row 39 at a basic key of 0x4500 gives 0xCC00 - 0x2700 - 0x4500 = 0x6000, the
    // event value of the basic key itself.
    return KEY_TOP_VALUE - 256 * row - basic_key;
}

static void Begin(const UnitRecord* unit, int32_t start, int32_t end)
{
    Capture_Begin();
    Capture_SetRange(start, end);
    Capture_MarkUnit(unit->id);
    Capture_Push(HISTORY_UNDO);
}

// A cell shorter than one clock (fewer clocks per beat than divisions) still covers its clock: a
// note lasts at least one clock, and the step holds what it replaces.
static int32_t AtLeastOneClock(int32_t start, int32_t end)
{
    // At INT32_MAX there is no next clock, so end stays as it is instead of overflowing.
    return end > start || start == INT32_MAX ? end : start + 1;
}

// A change keeps its step and makes redo impossible; no change leaves no step.
static int32_t Finish(int32_t count)
{
    if (count > 0) Redo_Clear();
    else Capture_Discard();
    return count;
}

int32_t NoteEdit_Roll(UnitRecord* unit, int32_t start, int32_t end, bool erase, bool hand, int32_t key)
{
    if (!unit) return 0;
    end = AtLeastOneClock(start, end);
    Begin(unit, start, end);
    int32_t count = 0;
    if (erase) {
        count += Unit_DeleteEvents(unit, EVENTKIND_KEY, start, end);
        if (!hand) {
            count += Unit_DeleteEvents(unit, EVENTKIND_ON, start, end);
            count += Unit_DeleteEvents(unit, EVENTKIND_VELOCITY, start, end);
        }
        return Finish(count);
    }
    if (hand) {
        // The hand tool changes pitch only. The event added at start makes the key hold from the
        // first clock even when the range had no key event to set.
        count += EventList_SetValue(&unit->lists[EVENTKIND_KEY], start, end, key);
        count += Unit_AddEvent(unit, EVENTKIND_KEY, start, key);
    } else {
        // Clearing comes first because the new events lie at start, inside the cleared range, and
        // would be deleted with the old ones. A drag from 480 to 720 leaves an on event at 480
        // with the value 240.
        count += Unit_DeleteEvents(unit, EVENTKIND_KEY, start, end);
        count += Unit_DeleteEvents(unit, EVENTKIND_VELOCITY, start, end);
        count += Unit_DeleteEvents(unit, EVENTKIND_ON, start, end);
        count += Unit_AddEvent(unit, EVENTKIND_KEY, start, key);
        count += Unit_AddEvent(unit, EVENTKIND_VELOCITY, start, NOTE_VELOCITY);
        count += Unit_AddEvent(unit, EVENTKIND_ON, start, end - start);
    }
    Master_AdjustMeasNum(end);
    return Finish(count);
}

int32_t NoteEdit_UnitRow(UnitRecord* unit, int32_t start, int32_t end, bool erase)
{
    if (!unit) return 0;
    end = AtLeastOneClock(start, end);
    Begin(unit, start, end);
    // Old notes and velocities go in both cases; key events go only when erasing, so a newly drawn
    // note keeps the pitches already set in the range.
    int32_t count = Unit_DeleteEvents(unit, EVENTKIND_ON, start, end);
    count += Unit_DeleteEvents(unit, EVENTKIND_VELOCITY, start, end);
    if (erase) {
        count += Unit_DeleteEvents(unit, EVENTKIND_KEY, start, end);
    } else {
        count += Unit_AddEvent(unit, EVENTKIND_VELOCITY, start, NOTE_VELOCITY);
        count += Unit_AddEvent(unit, EVENTKIND_ON, start, end - start);
        Master_AdjustMeasNum(end);
    }
    return Finish(count);
}

int32_t NoteEdit_VolumeGraph(UnitRecord* unit, int32_t kind, int32_t start, int32_t end, bool erase, int32_t value)
{
    if (!unit) return 0;
    // A click writes at start with an empty range; the step still has to hold that clock, or undo
    // could not take the new event away.
    Begin(unit, start, end > start ? end : start + 1);
    int32_t count = 0;
    if (kind == EVENTKIND_VELOCITY) {
        count += EventList_SetValue(&unit->lists[kind], start, end, value);
    } else if (erase) {
        count += Unit_DeleteEvents(unit, kind, start, end);
    } else if (kind == EVENTKIND_PORTAMENTO) {
        // The event's value is its length in clocks; the value parameter is not used for this
        // kind.
        count += Unit_AddEvent(unit, kind, start, end - start);
        Master_AdjustMeasNum(end);
    } else {
        // After a click the range is empty and EventList_SetValue has no clock to cover, so this
        // event alone carries the value.
        count += Unit_AddEvent(unit, kind, start, value);
        count += EventList_SetValue(&unit->lists[kind], start, end, value);
        Master_AdjustMeasNum(end);
    }
    return Finish(count);
}

// The event of `kind` at exactly `clock`, or null.
static const EventRecord* EventAt(const UnitRecord* unit, int32_t kind, int32_t clock)
{
    // The binary search relies on the list being ordered by clock.
    const auto& order = unit->lists[kind].order;
    auto it = std::lower_bound(order.begin(), order.end(), clock, [](const EventRecord* e, int32_t c) { return e->clock < c; });
    return it != order.end() && (*it)->clock == clock ? *it : nullptr;
}

// What writing a note over [start, end) removes first: key events only in the roll.
static int32_t ClearForNote(UnitRecord* unit, int32_t start, int32_t end, bool roll)
{
    int32_t count = 0;
    if (roll) count += Unit_DeleteEvents(unit, EVENTKIND_KEY, start, end);
    count += Unit_DeleteEvents(unit, EVENTKIND_VELOCITY, start, end);
    count += Unit_DeleteEvents(unit, EVENTKIND_ON, start, end);
    return count;
}

int32_t NoteEdit_Move(UnitRecord* unit, int32_t start, int32_t to, int32_t key, bool roll)
{
    if (!unit || to < 0) return 0;
    const EventRecord* on = EventAt(unit, EVENTKIND_ON, start);
    if (!on || on->value <= 0) return 0;
    // Length, velocity and key are copied before the events are deleted; afterwards key_event is
    // only tested for null.
    const int32_t length = on->value;
    const EventRecord* velocity_event = EventAt(unit, EVENTKIND_VELOCITY, start);
    const EventRecord* key_event = EventAt(unit, EVENTKIND_KEY, start);
    const bool has_velocity = velocity_event != nullptr;
    const int32_t velocity = has_velocity ? velocity_event->value : 0;
    const bool has_key = key != NOTE_KEEP_KEY || key_event;
    const int32_t new_key = key != NOTE_KEEP_KEY ? key : key_event ? key_event->value : 0;
    // A note dropped where it was still counts as changed if it is given a key and has no key
    // event of its own.
    if (to == start && (!has_key || (key_event && key_event->value == new_key))) return 0;

    // The range spans both the old and the new place: a note of 240 clocks moved from 960 to 480
    // needs [480, 1200). The sum is 64-bit so that the limit check itself cannot overflow.
    const int64_t end = std::max<int64_t>(static_cast<int64_t>(start), to) + length;
    if (end > INT32_MAX) return 0;
    Begin(unit, std::min(start, to), static_cast<int32_t>(end));
    // The note's own events go separately, as the landing range need not include start.
    int32_t count = Unit_DeleteEvents(unit, EVENTKIND_ON, start, start + 1);
    if (has_velocity) count += Unit_DeleteEvents(unit, EVENTKIND_VELOCITY, start, start + 1);
    if (key_event) count += Unit_DeleteEvents(unit, EVENTKIND_KEY, start, start + 1);
    count += ClearForNote(unit, to, to + length, roll);
    if (has_key) count += Unit_AddEvent(unit, EVENTKIND_KEY, to, new_key);
    if (has_velocity) count += Unit_AddEvent(unit, EVENTKIND_VELOCITY, to, velocity);
    count += Unit_AddEvent(unit, EVENTKIND_ON, to, length);
    Master_AdjustMeasNum(to + length);
    return Finish(count);
}

int32_t NoteEdit_Resize(UnitRecord* unit, int32_t start, int32_t end, bool roll)
{
    if (!unit || end <= start) return 0;
    const EventRecord* on = EventAt(unit, EVENTKIND_ON, start);
    if (!on || on->value <= 0 || static_cast<int64_t>(start) + on->value > INT32_MAX) return 0;
    const int32_t old_end = start + on->value;
    if (end == old_end) return 0;
    // The longer of the two ends is taken, so undo covers the old note as well as the clocks a
    // longer one clears.
    Begin(unit, start, std::max(end, old_end));
    int32_t count = 0;
    // The note's own events end where it ended, so clearing from there leaves it whole.
    if (end > old_end) count += ClearForNote(unit, old_end, end, roll);
    // The one-clock range reaches only this note's on event, whose value is a length, not an end
    // clock.
    count += EventList_SetValue(&unit->lists[EVENTKIND_ON], start, start + 1, end - start);
    Master_AdjustMeasNum(end);
    return Finish(count);
}
