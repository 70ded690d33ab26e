#include "apps/arrange/edit.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "apps/arrange/editing.h"
#include "apps/arrange/event_range.h"
#include "apps/arrange/history.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"

namespace {
struct Clipboard {
    EventPool pool;
    EventList list;
    int32_t length = 0;
    bool multi = false;  // the paste form, kept from the copy that filled it
};

struct Copied {
    int32_t clock;
    EventUnitKindValue event;
};
}  // namespace

static Clipboard g_clipboard;
static bool g_flags[UNIT_MAX];
static bool g_multi;

// ---- Clipboard --------------------------------------------------------------------------------

bool Clipboard_Create(int32_t record_count)
{
    Clipboard_Release();
    return EventPool_Create(&g_clipboard.pool, record_count);
}

void Clipboard_Release()
{
    g_clipboard.list = EventList{};
    EventPool_Release(&g_clipboard.pool);
    g_clipboard.length = 0;
    g_clipboard.multi = false;
}

int32_t Clipboard_GetCapacity() { return EventPool_GetSize(&g_clipboard.pool); }
int32_t Clipboard_Count() { return static_cast<int32_t>(g_clipboard.list.order.size()); }
int32_t Clipboard_GetLength() { return g_clipboard.length; }
bool Clipboard_IsMulti() { return g_clipboard.multi; }

void Clipboard_ForEach(void (*visit)(void*, int32_t, int32_t, int32_t, int32_t), void* context)
{
    for (const EventRecord* e = g_clipboard.list.head; e; e = e->next) visit(context, e->unit, e->kind, e->clock, e->value);
}

static void Clipboard_Empty(Clipboard* board)
{
    EventList_Clear(&board->pool, &board->list);
    board->list = EventList{};
    board->length = 0;
}

static void AddCopies(std::vector<Copied>* copies, const UnitRecord* unit, int32_t a, int32_t b)
{
    for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) {
        const bool duration = Event_IsDurationKind(kind);
        EventRange_ForEach(unit->lists[kind], kind, a, b, [&](const EventRecord* e) {
            const int32_t start = std::max(e->clock, a);
            int32_t value = e->value;
            if (duration) value = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(e->clock) + e->value, b) - start);
            copies->push_back({start - a, {e->unit, static_cast<uint16_t>(kind), value}});
        });
    }
}

// Fills the clipboard in clock order, so that every insert lands at the list's end instead of
// moving what is there.
static int32_t Clipboard_Fill(Clipboard* board, std::vector<Copied>* copies, int32_t length, bool multi)
{
    Clipboard_Empty(board);
    std::stable_sort(copies->begin(), copies->end(), [](const Copied& x, const Copied& y) { return x.clock < y.clock; });
    int32_t count = 0;
    for (const Copied& c : *copies) count += EventList_Insert(&board->pool, c.event, &board->list, c.clock);
    board->length = length;
    board->multi = multi;
    return count;
}

// ---- Edit set ---------------------------------------------------------------------------------

static bool IsMember(int32_t index)
{
    const UnitRecord* unit = Unit_Get(index);
    return unit && (index == Editing_GetCurrentUnit() || unit->selected);
}

void EditSet_Determine()
{
    int32_t members = 0;
    for (int32_t i = 0; i < UNIT_MAX; i++) {
        g_flags[i] = false;
        members += IsMember(i) ? 1 : 0;
    }
    g_multi = !Editing_IsKeyboardMode() && members != 1;
    if (!g_multi) {
        const int32_t current = Editing_GetCurrentUnit();
        if (current >= 0 && current < UNIT_MAX && IsMember(current)) g_flags[current] = true;
        return;
    }
    for (int32_t i = 0; i < UNIT_MAX; i++) g_flags[i] = IsMember(i);
}

bool EditSet_IsFlagged(int32_t index) { return index >= 0 && index < UNIT_MAX && g_flags[index]; }
bool EditSet_IsMulti() { return g_multi; }

int32_t Edit_GetClockLimit()
{
    const int64_t measure = static_cast<int64_t>(Master_GetBeatNum()) * Master_GetBeatClock();
    if (measure <= 0) return INT32_MAX;
    return static_cast<int32_t>(INT32_MAX / measure * measure);
}

// ---- Capture ----------------------------------------------------------------------------------

static void Begin(int32_t start, int32_t end)
{
    Capture_Begin();
    Capture_SetRange(start, end);
}

// The step of an edit of the edit set over [start, end): determines the set, marks its members
// and pushes.
static void CaptureEditSet(int32_t start, int32_t end)
{
    Begin(start, end);
    EditSet_Determine();
    for (int32_t i = 0; i < UNIT_MAX; i++) {
        if (g_flags[i] && IsMember(i)) Capture_MarkUnit(Unit_Get(i)->id);
    }
    Capture_Push(HISTORY_UNDO);
}

// A change keeps its step and makes redo impossible; no change leaves no step.
static int32_t Finish(int32_t count)
{
    if (count > 0) Redo_Clear();
    else Capture_Discard();
    return count;
}

// ---- Copy, clear, delete, value shift ---------------------------------------------------------

int32_t Edit_Copy(int32_t a, int32_t b)
{
    if (b < a) std::swap(a, b);
    EditSet_Determine();
    std::vector<Copied> copies;
    for (int32_t i = 0; i < UNIT_MAX; i++) {
        if (g_flags[i] && IsMember(i)) AddCopies(&copies, Unit_Get(i), a, b);
    }
    return Clipboard_Fill(&g_clipboard, &copies, b - a, g_multi);
}

int32_t Edit_Clear(int32_t a, int32_t b)
{
    if (b < a) std::swap(a, b);
    CaptureEditSet(a, b);
    int32_t count = 0;
    for (int32_t i = 0; i < UNIT_MAX; i++) {
        if (!g_flags[i] || !IsMember(i)) continue;
        for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) count += Unit_DeleteEvents(Unit_Get(i), kind, a, b);
    }
    return Finish(count);
}

int32_t Edit_Delete(int32_t a, int32_t b)
{
    if (b < a) std::swap(a, b);
    // An empty range removes nothing and moves nothing: no step, and redo stays possible.
    if (a == b) return 0;
    const int32_t last = Units_GetLastClock();
    CaptureEditSet(a, last < INT32_MAX ? last + 1 : INT32_MAX);
    int32_t count = 0;
    for (int32_t i = 0; i < UNIT_MAX; i++) {
        if (!g_flags[i] || !IsMember(i)) continue;
        UnitRecord* unit = Unit_Get(i);
        for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) {
            count += Unit_DeleteEvents(unit, kind, a, b);
            count += EventList_Shift(unit->lists[kind].head, b, a - b);
        }
    }
    return Finish(count);
}

int32_t Edit_AddValue(int32_t a, int32_t b, int32_t kind, int32_t delta)
{
    if (b < a) std::swap(a, b);
    CaptureEditSet(a, b);
    int32_t count = 0;
    for (int32_t i = 0; i < UNIT_MAX; i++) {
        if (g_flags[i] && IsMember(i)) count += Unit_AddEventValues(Unit_Get(i), kind, a, b, delta);
    }
    return Finish(count);
}

// ---- Paste and insert -------------------------------------------------------------------------

// Empties [at, at + times × length) of one kind and writes `events` there `times` times. A full
// pool ends the writing: later copies could not be stored either, so a huge count stops at once.
static int32_t PasteEvents(UnitRecord* unit, int32_t kind, int32_t at, const std::vector<const EventRecord*>& events,
                           int32_t times, int32_t length)
{
    const int32_t end = static_cast<int32_t>(at + static_cast<int64_t>(times) * length);
    int32_t count = Unit_DeleteEvents(unit, kind, at, end);
    for (int32_t r = 0; r < times && !events.empty(); r++) {
        const int64_t offset = at + static_cast<int64_t>(r) * length;
        for (const EventRecord* e : events) {
            const int added = Unit_AddEvent(unit, kind, static_cast<int32_t>(offset + e->clock), e->value);
            if (added == 0) return count;
            count += added;
        }
    }
    return count;
}

static std::vector<const EventRecord*> EventsOf(const Clipboard& board, int32_t identity, int32_t kind)
{
    std::vector<const EventRecord*> events;
    for (const EventRecord* e = board.list.head; e; e = e->next) {
        if (e->unit == static_cast<uint16_t>(identity) && e->kind == kind) events.push_back(e);
    }
    return events;
}

int32_t Edit_PasteKind(UnitRecord* unit, int32_t kind, int32_t at, int32_t identity, int32_t times)
{
    if (!unit || times <= 0) return 0;
    return PasteEvents(unit, kind, at, EventsOf(g_clipboard, identity, kind), times, g_clipboard.length);
}

// The clipboard's events by kind and identity, in list order, gathered in one walk.
namespace {
struct Buckets {
    std::vector<const EventRecord*> of[EVENTKIND_NUM][UNIT_MAX];
    std::vector<const EventRecord*> none;
    const std::vector<const EventRecord*>& Get(int32_t kind, int32_t identity) const
    {
        return identity >= 0 && identity < UNIT_MAX ? of[kind][identity] : none;
    }
};
}  // namespace

static void Buckets_Fill(Buckets* buckets, const Clipboard& board)
{
    for (const EventRecord* e = board.list.head; e; e = e->next) {
        if (e->kind < EVENTKIND_NUM && e->unit < UNIT_MAX) buckets->of[e->kind][e->unit].push_back(e);
    }
}

// Writes `board` into the members (multi) or into `target` (single) from `at`, shifting each
// written unit's events right by `shift` first. Marks, pushes and fills the step's count; the
// caller begins the capture and finishes it.
static int32_t WriteBoard(Clipboard* board, UnitRecord* target, int32_t at, int32_t times, int32_t shift)
{
    std::vector<UnitRecord*> units;
    if (board->multi) {
        for (int32_t i = 0; i < UNIT_MAX; i++) {
            if (IsMember(i)) units.push_back(Unit_Get(i));
        }
    } else {
        units.push_back(target);
        EventList_SetUnit(board->list.head, static_cast<uint16_t>(target->id));
    }
    for (const UnitRecord* unit : units) Capture_MarkUnit(unit->id);
    Capture_Push(HISTORY_UNDO);
    auto buckets = std::make_unique<Buckets>();
    Buckets_Fill(buckets.get(), *board);
    int32_t count = 0;
    for (UnitRecord* unit : units) {
        if (shift != 0) {
            for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) count += EventList_Shift(unit->lists[kind].head, at, shift);
        }
        for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) {
            count += PasteEvents(unit, kind, at, buckets->Get(kind, unit->id), times, board->length);
        }
    }
    return count;
}

// Whether a paste may run: events to write, a count, a form that fits the mode, a unit to take a
// single-unit block, and an end within the song's limit.
static bool MayPaste(const Clipboard& board, int32_t at, int32_t times, int64_t end)
{
    if (board.list.head == nullptr || board.length <= 0 || times <= 0 || at < 0) return false;
    if (board.multi && Editing_IsKeyboardMode()) return false;
    if (!board.multi && !Unit_Get(Editing_GetCurrentUnit())) return false;
    return end <= Edit_GetClockLimit();
}

static int32_t Paste(Clipboard* board, int32_t at, int32_t times)
{
    const int64_t end = at + static_cast<int64_t>(times) * board->length;
    if (!MayPaste(*board, at, times, end)) return 0;
    Begin(at, static_cast<int32_t>(end));
    const int32_t count = WriteBoard(board, Unit_Get(Editing_GetCurrentUnit()), at, times, 0);
    if (count > 0) Master_AdjustMeasNum(static_cast<int32_t>(end));
    return Finish(count);
}

int32_t Edit_Paste(int32_t at, int32_t times) { return Paste(&g_clipboard, at, times); }

int32_t Edit_Insert(int32_t at, int32_t times)
{
    const int64_t shift = static_cast<int64_t>(times) * g_clipboard.length;
    const int64_t last = Units_GetLastClock();
    const int64_t limit = Edit_GetClockLimit();
    if (!MayPaste(g_clipboard, at, times, at + shift) || last + shift > limit) return 0;
    // From `at` to where the song's last event ends up, or to the block's end when the block lies
    // past the last event.
    Begin(at, static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(at, last + 1) + shift, INT32_MAX)));
    const int32_t count = WriteBoard(&g_clipboard, Unit_Get(Editing_GetCurrentUnit()), at, times, static_cast<int32_t>(shift));
    if (count > 0) Master_AdjustMeasNum(Units_GetLastClock());
    return Finish(count);
}

// ---- Measure copy -----------------------------------------------------------------------------

int32_t Edit_CopyMeasures(int32_t from, int32_t to, int32_t dest, int32_t times)
{
    if (to < from) std::swap(from, to);
    const UnitRecord* unit = Unit_Get(Editing_GetCurrentUnit());
    if (!unit || from < 0 || from == to || times <= 0 || dest < 0) return 0;
    if (dest + static_cast<int64_t>(times) * (to - from) > Edit_GetClockLimit()) return 0;
    std::vector<Copied> copies;
    AddCopies(&copies, unit, from, to);
    if (copies.empty()) return 0;
    // A block of its own, so that the user's clipboard stays as it was.
    Clipboard block;
    if (!EventPool_Create(&block.pool, static_cast<int32_t>(copies.size()))) return 0;
    Clipboard_Fill(&block, &copies, to - from, false);
    const int32_t count = Paste(&block, dest, times);
    block.list = EventList{};
    EventPool_Release(&block.pool);
    return count;
}
