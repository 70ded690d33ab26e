// Notes written with the mouse through the composer's window, undone and redone with Ctrl+Z and
// Ctrl+Y and with Edit › Undo and Redo.
#include <tuple>
#include <vector>

#include "apps/arrange/edit.h"
#include "apps/arrange/edit_menu.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/resources.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "tests/apps/arrange/composer_fixture.h"

namespace {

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

}  // namespace
