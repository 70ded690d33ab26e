#include "apps/arrange/note_edit.h"

#include "apps/arrange/history.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"

constexpr int32_t NOTE_VELOCITY = 104;
constexpr int32_t KEY_TOP_VALUE = 0xCC00;  // key value of row 0 at a basic key of 0

int32_t NoteEdit_RowKey(int row, int32_t basic_key)
{
    return KEY_TOP_VALUE - 256 * row - basic_key;
}

static void Begin(const UnitRecord* unit, int32_t start, int32_t end)
{
    Capture_Begin();
    Capture_SetRange(start, end);
    Capture_MarkUnit(unit->id);
    Capture_Push(HISTORY_UNDO);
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
        count += EventList_SetValue(&unit->lists[EVENTKIND_KEY], start, end, key);
        count += Unit_AddEvent(unit, EVENTKIND_KEY, start, key);
    } else {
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
    Begin(unit, start, end);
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
        count += Unit_AddEvent(unit, kind, start, end - start);
        Master_AdjustMeasNum(end);
    } else {
        count += Unit_AddEvent(unit, kind, start, value);
        count += EventList_SetValue(&unit->lists[kind], start, end, value);
        Master_AdjustMeasNum(end);
    }
    return Finish(count);
}
