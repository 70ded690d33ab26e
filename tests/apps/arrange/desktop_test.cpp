// What a user expects of an editor on a desktop: a drag held past the grid's right edge keeps
// scrolling while the pointer rests, and Home and End go to the song's start and end.
#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "engine/song/master.h"
#include "framework/scroll_bar.h"
#include "tests/apps/arrange/composer_fixture.h"

TEST_F(ComposerTest, AutoscrollGoesOnWhileThePointerRestsPastTheEdge)
{
    Start(DemoCopy());
    Master_SetMeasNum(100);
    Pump();
    const Rect rows = Panels_GetLayout().unit_rows;
    const Rect grid = Panels_GetLayout().grid;
    const int y = rows.top + 8;
    ScrollBar* bar = Panels_GetGridScrollBar();
    ScrollBar_SetOffset(bar, 0);
    TestHook_Mouse(window, MSG_MOUSEMOVE, grid.left + 2, y);
    TestHook_Mouse(window, MSG_LBUTTONDOWN, grid.left + 2, y);
    TestHook_Mouse(window, MSG_MOUSEMOVE, grid.right + 20, y);
    const int first = ScrollBar_GetOffset(bar);
    // Half a second at rest: a beat (48 pixels) every third frame of 20 ms.
    Pump(500);
    const int rested = ScrollBar_GetOffset(bar);
    EXPECT_GE(rested - first, 3 * 48) << "scrolled " << first << " then " << rested;
    TestHook_Mouse(window, MSG_LBUTTONUP, grid.right + 20, y);
    Pump(100);
    const int released = ScrollBar_GetOffset(bar);
    Pump(200);
    EXPECT_EQ(ScrollBar_GetOffset(bar), released);
}

TEST_F(ComposerTest, HomeAndEndScrollToTheSongsStartAndEnd)
{
    Start(DemoCopy());
    Master_SetMeasNum(100);
    Pump();
    ScrollBar* bar = Panels_GetGridScrollBar();
    const Rect grid = Panels_GetLayout().grid;
    TestHook_Mouse(window, MSG_MOUSEMOVE, 300, 200);
    Key(VK_END, true);
    Key(VK_END, false);
    EXPECT_EQ(ScrollBar_GetOffset(bar), ScrollBar_GetLength(bar) - (grid.right - grid.left));
    EXPECT_GT(ScrollBar_GetOffset(bar), 0);
    Key(VK_HOME, true);
    Key(VK_HOME, false);
    EXPECT_EQ(ScrollBar_GetOffset(bar), 0);
}
