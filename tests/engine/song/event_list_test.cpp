/*
 * Tests event lists whose records come from a shared pool of fixed size. An insert takes a pool
 * slot, links the record in clock order and may replace, trim or remove events of the same unit
 * and kind; a deletion gives slots back. For notes and portamento the value is a length in clocks,
 * so edits must also deal with events that reach into a range from before it. Most checks read the
 * whole list back through one helper that also verifies its links, and the pool's used count shows
 * whether slots leak.
 */
#include "engine/song/event_list.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// (clock, value) of each event, from the head, checking the links both ways on the way.
std::vector<std::pair<int32_t, int32_t>> Contents(const EventList& list)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    const EventRecord* prev = nullptr;
    for (const EventRecord* e = list.head; e; prev = e, e = e->next) {
        EXPECT_EQ(e->prev, prev);
        EXPECT_TRUE(e->in_use);
        out.emplace_back(e->clock, e->value);
    }
    // The list keeps a second container, order, beside the links. Both must hold the same number
    // of events after each edit.
    EXPECT_EQ(out.size(), list.order.size());
    return out;
}

using Events = std::vector<std::pair<int32_t, int32_t>>;

class EventListTest : public ::testing::Test {
protected:
    // A new pool for each test lets the used counts be exact and makes slot numbers start from 0.
    void SetUp() override { ASSERT_TRUE(EventPool_Create(&pool, 64)); }
    void TearDown() override { EventPool_Release(&pool); }

    int Add(EventList& list, uint16_t kind, int32_t clock, int32_t value, uint16_t unit = 0)
    {
        return EventList_Insert(&pool, {unit, kind, value}, &list, clock);
    }

    EventPool pool;
};

TEST_F(EventListTest, FirstInsertBecomesHead)
{
    EventList list;
    ASSERT_EQ(Add(list, EVENTKIND_ON, 480, 960), 1);
    EXPECT_EQ(Contents(list), (Events{{480, 960}}));
    EXPECT_EQ(EventPool_CountUsed(&pool), 1);
}

TEST_F(EventListTest, SameClockUnitAndKindReplaces)
{
    EventList list;
    Add(list, EVENTKIND_VELOCITY, 0, 100);
    Add(list, EVENTKIND_VELOCITY, 480, 90);
    Add(list, EVENTKIND_VELOCITY, 480, 50);
    EXPECT_EQ(Contents(list), (Events{{0, 100}, {480, 50}}));
    // Two slots for three inserts: the replaced event's slot went back to the pool.
    EXPECT_EQ(EventPool_CountUsed(&pool), 2);
}

TEST_F(EventListTest, MixedListPutsNewEventFirstAmongEqualClocks)
{
    EventList list;
    // The values number the inserts, so the expected lists show directly where each one landed.
    Add(list, EVENTKIND_KEY, 480, 1, 0);
    Add(list, EVENTKIND_PAN, 480, 2, 0);  // other kind
    Add(list, EVENTKIND_PAN, 480, 3, 1);  // other unit
    Add(list, EVENTKIND_KEY, 0, 4, 0);
    Add(list, EVENTKIND_KEY, 960, 5, 0);
    EXPECT_EQ(Contents(list), (Events{{0, 4}, {480, 3}, {480, 2}, {480, 1}, {960, 5}}));
    // Only the first event at the clock is a candidate for replacement: a key event of unit 0
    // that sits behind others of the same clock is not replaced but joins them at the front.
    Add(list, EVENTKIND_KEY, 480, 6, 0);
    EXPECT_EQ(Contents(list), (Events{{0, 4}, {480, 6}, {480, 3}, {480, 2}, {480, 1}, {960, 5}}));
}

TEST_F(EventListTest, NotesTrimEarlierAndSwallowLaterOnes)
{
    EventList list;
    // The first note spans 0 to 960. A new one at 480 cuts it to 480 - 0 = 480, so that notes of
    // one unit never overlap after an insert.
    Add(list, EVENTKIND_ON, 0, 960);
    Add(list, EVENTKIND_ON, 480, 480);
    EXPECT_EQ(Contents(list), (Events{{0, 480}, {480, 480}}));

    EventList other;
    Add(other, EVENTKIND_ON, 240, 100);
    Add(other, EVENTKIND_ON, 720, 100);
    Add(other, EVENTKIND_ON, 960, 100);  // starts where the new note ends: stays
    // The new note covers 0 to 960, so those starting at 240 and 720 are removed and their slots
    // freed. That leaves two events here and two in the first list, hence the 4 below.
    Add(other, EVENTKIND_ON, 0, 960);
    EXPECT_EQ(Contents(other), (Events{{0, 960}, {960, 100}}));
    EXPECT_EQ(EventPool_CountUsed(&pool), 4);

    // Key events are not durations: no trimming.
    EventList keys;
    // Read as a length, 0x6000 would reach far past clock 1 and be cut to 1.
    Add(keys, EVENTKIND_KEY, 0, 0x6000);
    Add(keys, EVENTKIND_KEY, 1, 0x6000);
    EXPECT_EQ(EventList_Count(keys.head), 2);
}

TEST_F(EventListTest, TrimmingInMixedListOnlyTouchesSameUnitAndKind)
{
    EventList list;
    Add(list, EVENTKIND_ON, 0, 960, 0);
    Add(list, EVENTKIND_ON, 100, 960, 1);
    Add(list, EVENTKIND_PORTAMENTO, 500, 10, 0);
    // This trims the unit 1 note at 100 to 600 - 100 = 500. The next insert, for unit 0, trims
    // only the note at 0, passing over the unit 1 note in between, and leaves the portamento at
    // 500 and the unit 1 note at 600, though both start within its span.
    Add(list, EVENTKIND_ON, 600, 10, 1);
    Add(list, EVENTKIND_ON, 480, 480, 0);
    EXPECT_EQ(Contents(list), (Events{{0, 480}, {100, 500}, {480, 480}, {500, 10}, {600, 10}}));
}

TEST_F(EventListTest, DeleteRangeRemovesAndCuts)
{
    EventList list;
    Add(list, EVENTKIND_ON, 0, 1920);
    // The note starts before the range, so it is cut at 480. The part beyond 960 is not kept as a
    // second note, and the cut counts as one change.
    EXPECT_EQ(EventList_DeleteRange(&pool, &list, 480, 960), 1);
    EXPECT_EQ(Contents(list), (Events{{0, 480}}));

    EventList notes;
    Add(notes, EVENTKIND_ON, 0, 240);
    Add(notes, EVENTKIND_ON, 480, 240);
    Add(notes, EVENTKIND_ON, 960, 240);
    // The end of the range is exclusive: the note at 480 goes, the one at 960 stays. The note at 0
    // ends at 240 and is not touched.
    EXPECT_EQ(EventList_DeleteRange(&pool, &notes, 480, 960), 1);
    EXPECT_EQ(Contents(notes), (Events{{0, 240}, {960, 240}}));
    EXPECT_EQ(EventList_DeleteRange(&pool, &notes, 0, 2000), 2);
    EXPECT_EQ(notes.head, nullptr);
    EXPECT_EQ(EventList_DeleteRange(&pool, &notes, 0, 2000), 0);
    EXPECT_EQ(EventPool_CountUsed(&pool), 1);
}

TEST_F(EventListTest, DeleteRangeCutsNotesLengthenedAfterInsertion)
{
    EventList list;
    for (int i = 0; i < 20; i++) Add(list, EVENTKIND_ON, i * 120, 60);
    // Value edits do not trim neighbours as inserts do, so long notes can overlap many later ones.
    // A deletion therefore can't stop looking back at the first note that ends before the range.
    // Here the first two reach it at 100000 and 120 + 200060, while the 18 after them end by clock
    // 2340.
    EventList_SetValue(&list, 0, 1, 100000);
    EventList_AddValue(&list, 120, 121, 200000, 1000000, 0);
    // Both long notes start far before the range and reach into it.
    EXPECT_EQ(EventList_DeleteRange(&pool, &list, 50000, 60000), 2);
    EXPECT_EQ(list.head->value, 50000);
    EXPECT_EQ(list.head->next->value, 50000 - 120);
}

TEST_F(EventListTest, DeleteRangeLeavesNonDurationValues)
{
    EventList list;
    Add(list, EVENTKIND_VOLUME, 0, 100);
    Add(list, EVENTKIND_VOLUME, 500, 90);
    EXPECT_EQ(EventList_DeleteRange(&pool, &list, 480, 960), 1);
    EXPECT_EQ(Contents(list), (Events{{0, 100}}));
}

TEST_F(EventListTest, FullPoolChangesNothing)
{
    EventPool small;
    ASSERT_TRUE(EventPool_Create(&small, 2));
    EventList list;
    ASSERT_EQ(EventList_Insert(&small, {0, EVENTKIND_ON, 100}, &list, 0), 1);
    ASSERT_EQ(EventList_Insert(&small, {0, EVENTKIND_ON, 100}, &list, 200), 1);
    // Even a replacement needs a free slot first.
    EXPECT_EQ(EventList_Insert(&small, {0, EVENTKIND_ON, 50}, &list, 200), 0);
    // Had it gone in, this note would have replaced the event at 0 and swallowed the one at 200.
    // The slot must be secured before the list is altered, or a failed insert would lose events.
    EXPECT_EQ(EventList_Insert(&small, {0, EVENTKIND_ON, 900}, &list, 0), 0);
    EXPECT_EQ(Contents(list), (Events{{0, 100}, {200, 100}}));

    // A pool that was never created and a null pool are both refused with 0, like a full one.
    EventPool missing;
    EXPECT_EQ(EventList_Insert(&missing, {0, EVENTKIND_ON, 1}, &list, 0), 0);
    EXPECT_EQ(EventList_Insert(nullptr, {0, EVENTKIND_ON, 1}, &list, 0), 0);
    EventPool_Release(&small);
}

TEST_F(EventListTest, FreedSlotsAreReusedLowestFirst)
{
    EventList list;
    for (int i = 0; i < 5; i++) Add(list, EVENTKIND_KEY, i * 10, i);
    EventList_DeleteRange(&pool, &list, 10, 11);  // slot 1
    EventList_DeleteRange(&pool, &list, 30, 31);  // slot 3
    // Slots 1 and 3 are free among 0 to 4, so three adds take 1, 3 and then 5.
    Add(list, EVENTKIND_KEY, 100, 7);
    Add(list, EVENTKIND_KEY, 110, 8);
    Add(list, EVENTKIND_KEY, 120, 9);
    EXPECT_EQ(pool.records[1].clock, 100);
    EXPECT_EQ(pool.records[3].clock, 110);
    EXPECT_EQ(pool.records[5].clock, 120);

    EventList_Clear(&pool, &list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(EventPool_CountUsed(&pool), 0);
    Add(list, EVENTKIND_KEY, 0, 1);
    EXPECT_EQ(&pool.records[0], list.head);
}

TEST_F(EventListTest, PoolFillsToItsLastSlotAcrossWords)
{
    EventPool big;
    // 130 is not a multiple of 32 or 64, so with words of either size the last one is only partly
    // used, and the search must stop at the last record, not at the end of the word.
    ASSERT_TRUE(EventPool_Create(&big, 130));
    EventList list;
    int added = 0;
    while (EventList_Insert(&big, {0, EVENTKIND_KEY, 0}, &list, added) == 1) added++;
    EXPECT_EQ(added, 130);
    EXPECT_EQ(EventPool_CountUsed(&big), 130);
    // Event clocks equal slot numbers here, so this frees slot 70 in the middle of a full pool,
    // the only place the next insert can go.
    EventList_DeleteRange(&big, &list, 70, 71);
    EXPECT_EQ(EventList_Insert(&big, {0, EVENTKIND_KEY, 0}, &list, 500), 1);
    EXPECT_EQ(big.records[70].clock, 500);
    // This call is not given the list, whose head still points into the pool, so the list must not
    // be used afterwards.
    EventPool_Clear(&big);
    EXPECT_EQ(EventPool_CountUsed(&big), 0);
    EventPool_Release(&big);
}

TEST_F(EventListTest, ValueEditsShiftAndLastClock)
{
    EventList list;
    Add(list, EVENTKIND_VELOCITY, 0, 104);
    Add(list, EVENTKIND_VELOCITY, 480, 10);
    Add(list, EVENTKIND_VELOCITY, 960, 104);
    // The last two arguments are the upper and lower limits: 104 + 30 is held at 128, while 10 +
    // 30 gives 40. The event at 960 lies on the exclusive end and is skipped.
    EXPECT_EQ(EventList_AddValue(&list, 0, 960, 30, 128, 0), 2);
    EXPECT_EQ(Contents(list), (Events{{0, 128}, {480, 40}, {960, 104}}));
    EXPECT_EQ(EventList_AddValue(&list, 400, 2000, -100, 128, 0), 2);
    EXPECT_EQ(Contents(list), (Events{{0, 128}, {480, 0}, {960, 4}}));
    EXPECT_EQ(EventList_SetValue(&list, 480, 481, 77), 1);
    EXPECT_EQ(EventList_SetUnit(list.head, 9), 3);
    EXPECT_EQ(list.head->next->next->unit, 9);
    // Events from clock 480 onwards move by 100, so the head at 0 stays where it is.
    EXPECT_EQ(EventList_Shift(list.head, 480, 100), 2);
    EXPECT_EQ(Contents(list), (Events{{0, 128}, {580, 77}, {1060, 4}}));
    EXPECT_EQ(EventList_GetLastClock(list.head), 1060);

    EventList notes;
    Add(notes, EVENTKIND_ON, 960, 480);
    // For a note the last clock is its end, 960 + 480 = 1440, whereas the velocity event above
    // counted only by its start.
    EXPECT_EQ(EventList_GetLastClock(notes.head), 1440);
    EXPECT_EQ(EventList_GetLastClock(nullptr), 0);
    EXPECT_EQ(EventList_Count(nullptr), 0);
}

TEST(EventKind, DurationKindsAreNotesAndPortamento)
{
    for (int kind = 0; kind < EVENTKIND_NUM; kind++) {
        EXPECT_EQ(Event_IsDurationKind(kind), kind == EVENTKIND_ON || kind == EVENTKIND_PORTAMENTO);
    }
}

}  // namespace
