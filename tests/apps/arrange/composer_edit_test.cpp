// Notes written with the mouse through the composer's window, undone and redone with Ctrl+Z and
// Ctrl+Y and with Edit › Undo and Redo.
#include <tuple>
#include <vector>

#include "apps/arrange/edit.h"
#include "apps/arrange/edit_menu.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/resources.h"
#include "engine/audio/audio_out.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "tests/apps/arrange/composer_fixture.h"

namespace {

// The sampler's clock, read under the audio lock as the feeder and the programs read it.
int32_t SamplerClock()
{
    AudioOut_Lock();
    const int32_t clock = SampleTune_GetClock();
    AudioOut_Unlock();
    return clock;
}

std::vector<std::tuple<int, int, int>> Events(const UnitRecord* unit)
{
    std::vector<std::tuple<int, int, int>> events;
    for (int kind = 0; kind < EVENTKIND_NUM; kind++)
        for (const EventRecord* e = unit->lists[kind].head; e; e = e->next) events.emplace_back(kind, e->clock, e->value);
    return events;
}

TEST_F(ComposerTest, NotesWrittenWithTheMouseUndoAndRedoByKeysAndMenu)
{
    Start(DemoCopy());
    const Rect rows = Panels_GetLayout().unit_rows;
    const UnitRecord* unit = Unit_Get(0);
    ASSERT_NE(unit, nullptr);
    const auto before = Events(unit);
    const int x = rows.left + 12 * 3 + 2, y = rows.top + 8;
    TestHook_Mouse(window, MSG_MOUSEMOVE, x, y);
    TestHook_Mouse(window, MSG_LBUTTONDOWN, x, y);
    TestHook_Mouse(window, MSG_MOUSEMOVE, x + 24, y);
    TestHook_Mouse(window, MSG_LBUTTONUP, x + 24, y);
    const auto after = Events(unit);
    ASSERT_NE(after, before);
    EXPECT_EQ(Title().back(), '*');

    CtrlKey('Z');
    EXPECT_EQ(Events(unit), before);
    CtrlKey('Y');
    EXPECT_EQ(Events(unit), after);
    Command(CMD_UNDO);
    EXPECT_EQ(Events(unit), before);
    Command(CMD_REDO);
    EXPECT_EQ(Events(unit), after);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ComposerTest, CtrlASelectsTheSongCtrlCCopiesAndCtrlVPastesAtTheSelection)
{
    Start(DemoCopy());
    std::vector<std::vector<std::tuple<int, int, int>>> before;
    for (int i = 0; i < Units_Count(); i++) before.push_back(Events(Unit_Get(i)));
    const int32_t song_end = Master_GetClock(Master_GetMeasNum(), 0, 0);
    EditMenu_Open(200, 200);
    CtrlKey('A');
    EXPECT_FALSE(EditMenu_IsOpen());
    int32_t start = -1, end = -1;
    Selection_Get(&start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, song_end));

    CtrlKey('C');
    EXPECT_GT(Clipboard_Count(), 0);
    EXPECT_EQ(Clipboard_GetLength(), song_end);
    Selection_Set(song_end, song_end);
    CtrlKey('V');
    EXPECT_EQ(Master_GetMeasNum() * Master_GetClock(1, 0, 0), 2 * song_end);
    for (int i = 0; i < Units_Count(); i++) EXPECT_GE(Events(Unit_Get(i)).size(), before[static_cast<size_t>(i)].size());
    CtrlKey('Z');
    for (int i = 0; i < Units_Count(); i++) EXPECT_EQ(Events(Unit_Get(i)), before[static_cast<size_t>(i)]);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ComposerTest, CtrlXCutsDeleteClosesTheGapAndShiftSpacePlaysFromTheSelection)
{
    Start(DemoCopy());
    const UnitRecord* unit = Unit_Get(0);
    const auto before = Events(unit);
    const int32_t measure = Master_GetClock(1, 0, 0);
    auto inside = [&](int32_t from, int32_t to) {
        int n = 0;
        for (auto [kind, clock, value] : Events(unit)) n += clock >= from && clock < to;
        return n;
    };
    // A measure of unit 0 with events, and events in the measure after it.
    int32_t m = 0;
    while (m < Master_GetMeasNum() && !(inside(m * measure, (m + 1) * measure) > 0 &&
                                         inside((m + 1) * measure, (m + 2) * measure) > 0)) {
        m++;
    }
    ASSERT_LT(m, Master_GetMeasNum());
    const int32_t from = m * measure, to = (m + 1) * measure;
    Selection_Set(from, to);

    // Cut: copied, then emptied over the selection as one undo step; a paste there puts it back.
    CtrlKey('X');
    EXPECT_GT(Clipboard_Count(), 0);
    EXPECT_EQ(inside(from, to), 0);
    CtrlKey('V');
    EXPECT_EQ(Events(unit), before);
    CtrlKey('Z');
    CtrlKey('Z');
    EXPECT_EQ(Events(unit), before);

    // Delete: the measure goes and what came after moves a measure earlier.
    const int after_count = inside(to, to + measure);
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    EXPECT_EQ(inside(from, to), after_count);
    CtrlKey('Z');
    EXPECT_EQ(Events(unit), before);

    // Shift+Space starts at the selection; while it plays the cut and delete keys do nothing.
    Selection_Set(3 * measure, 3 * measure);
    Key(VK_SHIFT, true);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    Key(VK_SHIFT, false);
    ASSERT_TRUE(PlayTune_IsPlaying());
    // The start sample is truncated as the sampler truncates a measure's, so the clock may read
    // the one before.
    EXPECT_GE(SamplerClock(), 3 * measure - 1);
    EXPECT_LT(SamplerClock(), 4 * measure);
    CtrlKey('X');
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    EXPECT_EQ(Events(unit), before);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    EXPECT_FALSE(PlayTune_IsPlaying());
    // A plain space plays from the start again.
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    ASSERT_TRUE(PlayTune_IsPlaying());
    EXPECT_LT(SamplerClock(), measure);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
}

}  // namespace
