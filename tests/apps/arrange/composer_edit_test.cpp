// Notes written with the mouse through the composer's window, undone and redone with Ctrl+Z and
// Ctrl+Y and with Edit › Undo and Redo.
#include <tuple>
#include <vector>

#include "apps/arrange/panels.h"
#include "apps/arrange/resources.h"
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

}  // namespace
