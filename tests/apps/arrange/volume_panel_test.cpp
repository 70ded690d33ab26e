// The volume panel: writing each kind's values by dragging in the graph with its snapping, each
// write one undo step; the kind selector and the toggle; hiding in a low window; the drawing.
#include <string>
#include <vector>

#include "apps/arrange/history.h"
#include "apps/arrange/volume_panel.h"
#include "tests/apps/arrange/composer_fixture.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

// Expected pixels carry no alpha, because Back() masks to 24 bits: the point colour reads as
// 0x00F0F0 and the line colour as 0x006060.
constexpr uint32_t POINT = ViewFixture::Rgb(0, 240, 240);
constexpr uint32_t LINE = ViewFixture::Rgb(0, 96, 96);

// Runs the panel on one empty, selected unit in a four-measure song, without a window. Tests feed
// the pointer through Step and Drag or call the handlers directly, then compare the unit's event
// lists, the undo count or back buffer pixels. At the 48 pixels per beat expected here, one pixel
// is 10 clocks, so clock 480 lies 48 pixels right of the graph's left edge.
class VolumePanelTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_TRUE(History_Create(UNIT_MAX));
        VolumePanel_Init();
        // The panel has to be shown before the Frame call below, since a hidden panel is laid out
        // with a graph of no height and every coordinate taken from it would be useless.
        VolumePanel_SetVisible(true);
        Master_SetMeasNum(4);
        a = AddUnit("a", 0x4500);
        ASSERT_NE(a, nullptr);
        Editing_SelectUnit(0, true);
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
        // A copy, not a reference: it stays right only while a test keeps the full screen size and
        // the panel shown.
        graph = Panels_GetLayout().volume_graph;
    }
    // The pointer and panel states live outside the fixture object, so they are put back here
    // before the base class releases the song and the surfaces. Otherwise a focus or a chosen kind
    // could reach the next test.
    void TearDown() override
    {
        History_Release();
        Pointer_Reset();
        VolumePanel_Init();
        ViewFixture::TearDown();
    }
    // Client y of value v in the graph.
    int ValueY(int v) const { return graph.bottom - v; }
    // Frame without coordinates puts the cursor at (-1, -1), outside the graph. The back buffer is
    // cleared to black first, so a pixel the graph does not draw reads 0.
    void DrawGraph()
    {
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
        ClearBack();
        VolumePanel_DrawGraph();
    }

    UnitRecord* a = nullptr;
    Rect graph{};
};

TEST_F(VolumePanelTest, DragsWriteEachKindSnappedToEightAndUndoRestoresExactly)
{
    // Cells are 12 pixels, 120 clocks. The written level is where the button is released.
    struct Case {
        const char* name;
        int kind;
        // The offsets go through ValueY and may leave the graph: 300 is above its top and -40
        // below its bottom, which tests the clamping to 0 and 128.
        int from_cell, to_cell, press_y, release_y;  // y as value offsets from the graph's bottom
        bool right;
        // In the order Events() gives, grouped by kind and then by list order, so a velocity at
        // clock 0 comes after a pan at 480.
        std::vector<Event> after;
    };
    // Levels round to the nearest 8: 61 gives 64, 101 gives 104 and 37 gives 40. A pan drag from
    // cell 5 back to cell 2 covers clocks 240 to 720: it adds an event at the range's start, 240,
    // and sets the one already at 480, while the pan at 0 stays. Velocity only changes events that
    // exist. A portamento over cells 1 to 3 starts at 120 and lasts three whole cells, 360, yet a
    // click within one cell gives 0 and not 120.
    const std::vector<Case> cases = {
        {"pan click at the middle", VOLUME_KIND_PAN, 2, 2, 61, 61, false,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_PAN, 0, 10}, {EVENTKIND_PAN, 240, 64}, {EVENTKIND_PAN, 480, 20},
          {EVENTKIND_VELOCITY, 0, 104}, {EVENTKIND_VELOCITY, 600, 90}, {EVENTKIND_VOLUME, 360, 50}}},
        {"pan drag sets the range, level follows the cursor", VOLUME_KIND_PAN, 5, 2, 10, 101, false,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_PAN, 0, 10}, {EVENTKIND_PAN, 240, 104}, {EVENTKIND_PAN, 480, 104},
          {EVENTKIND_VELOCITY, 0, 104}, {EVENTKIND_VELOCITY, 600, 90}, {EVENTKIND_VOLUME, 360, 50}}},
        {"pan right drag erases", VOLUME_KIND_PAN, 0, 4, 30, 30, true,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_VELOCITY, 0, 104}, {EVENTKIND_VELOCITY, 600, 90},
          {EVENTKIND_VOLUME, 360, 50}}},
        {"volume above the top is 128", VOLUME_KIND_VOLUME, 3, 3, 127, 300, false,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_PAN, 0, 10}, {EVENTKIND_PAN, 480, 20}, {EVENTKIND_VELOCITY, 0, 104},
          {EVENTKIND_VELOCITY, 600, 90}, {EVENTKIND_VOLUME, 360, 128}}},
        {"velocity below the bottom is 0, no event added", VOLUME_KIND_VELOCITY, 1, 6, 50, -40, false,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_PAN, 0, 10}, {EVENTKIND_PAN, 480, 20}, {EVENTKIND_VELOCITY, 0, 104},
          {EVENTKIND_VELOCITY, 600, 0}, {EVENTKIND_VOLUME, 360, 50}}},
        {"velocity right drag writes too", VOLUME_KIND_VELOCITY, 0, 7, 37, 37, true,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_PAN, 0, 10}, {EVENTKIND_PAN, 480, 20}, {EVENTKIND_VELOCITY, 0, 40},
          {EVENTKIND_VELOCITY, 600, 40}, {EVENTKIND_VOLUME, 360, 50}}},
        {"portamento click is length 0", VOLUME_KIND_PORTAMENTO, 4, 4, 64, 64, false,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_PAN, 0, 10}, {EVENTKIND_PAN, 480, 20},
          {EVENTKIND_VELOCITY, 0, 104}, {EVENTKIND_VELOCITY, 600, 90}, {EVENTKIND_VOLUME, 360, 50},
          {EVENTKIND_PORTAMENTO, 480, 0}}},
        {"portamento drag lasts the range", VOLUME_KIND_PORTAMENTO, 1, 3, 90, 20, false,
         {{EVENTKIND_ON, 0, 960}, {EVENTKIND_PAN, 0, 10}, {EVENTKIND_PAN, 480, 20},
          {EVENTKIND_VELOCITY, 0, 104}, {EVENTKIND_VELOCITY, 600, 90}, {EVENTKIND_VOLUME, 360, 50},
          {EVENTKIND_PORTAMENTO, 120, 360}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new song and an empty history, because the case before it ends
        // with a redone step. The unit must be added again, as the reset takes the old one and its
        // pointer with it.
        Song_Reset();
        History_Clear();
        a = AddUnit("a", 0x4500);
        Editing_SelectUnit(0, true);
        AddNote(a, 0, 960);
        Unit_AddEvent(a, EVENTKIND_VELOCITY, 600, 90);
        Unit_AddEvent(a, EVENTKIND_PAN, 0, 10);
        Unit_AddEvent(a, EVENTKIND_PAN, 480, 20);
        Unit_AddEvent(a, EVENTKIND_VOLUME, 360, 50);
        // Taken after the direct Unit_AddEvent calls, so undo has to bring back exactly these
        // events.
        const std::vector<Event> before = Events(a);
        VolumePanel_SetKind(c.kind);
        Drag(CellX(graph, c.from_cell), ValueY(c.press_y), CellX(graph, c.to_cell), ValueY(c.release_y), c.right);
        EXPECT_EQ(Events(a), c.after);
        // Exactly one step shows both that a whole drag is a single write and that the setup's
        // direct edits record nothing.
        EXPECT_EQ(History_UndoCount(), 1);
        ASSERT_TRUE(History_Undo());
        EXPECT_EQ(Events(a), before);
        ASSERT_TRUE(History_Redo());
        EXPECT_EQ(Events(a), c.after);
    }
}

TEST_F(VolumePanelTest, ChangingNothingLeavesNoStepAndNoUnitTakesNoCursor)
{
    // Velocities where no note is, and erasing an empty range.
    VolumePanel_SetKind(VOLUME_KIND_VELOCITY);
    // Cells 2 to 9 hold no velocity event, and a velocity drag adds none, so there is nothing to
    // change.
    Drag(CellX(graph, 2), ValueY(64), CellX(graph, 9), ValueY(64));
    VolumePanel_SetKind(VOLUME_KIND_VOLUME);
    // The right button erases for this kind; with no volume event in the range the drag must not
    // leave an empty undo step.
    Drag(CellX(graph, 2), ValueY(64), CellX(graph, 9), ValueY(64), true);
    EXPECT_TRUE(Events(a).empty());
    EXPECT_EQ(History_UndoCount(), 0);

    // With the only unit gone there is nothing to write to, so hovering over the graph must not
    // take the focus.
    ASSERT_TRUE(Unit_Remove(0));
    Step(CellX(graph, 2), ValueY(64));
    EXPECT_EQ(Pointer_Get()->focus, FOCUS_NONE);
}

TEST_F(VolumePanelTest, TheFeedbackShowsTheSnappedLevelInsideTheGraph)
{
    VolumePanel_SetKind(VOLUME_KIND_PAN);
    Step(CellX(graph, 3), ValueY(61));
    // Bound once and read again after each Step, so the checks rely on Pointer_Get giving the same
    // live object throughout.
    const PointerState& p = *Pointer_Get();
    EXPECT_EQ(p.focus, FOCUS_VOLUME_GRAPH);
    // The feedback is snapped while merely hovering: 61 shows at 64 before any button is down.
    EXPECT_EQ(p.feedback_centre, ValueY(64));
    Press(MSG_LBUTTONDOWN);
    Step(CellX(graph, 3), ValueY(61));
    EXPECT_EQ(p.drag, 1);
    struct Move {
        int y, centre;
    };
    // 99 snaps down to 96. The other two moves lie 50 pixels outside the graph and are held at its
    // edges, levels 128 and 0.
    for (const Move& m : {Move{ValueY(99), ValueY(96)}, Move{graph.top - 50, graph.top}, Move{graph.bottom + 50, graph.bottom}}) {
        // The cursor is also 40 pixels left of the graph; the drag goes on there and the feedback
        // stops at the left edge.
        Step(graph.left - 40, m.y);
        EXPECT_EQ(p.feedback_centre, m.centre);
        EXPECT_EQ(p.feedback_left, graph.left);
    }
    Press(MSG_LBUTTONUP);
    Step(graph.left - 40, graph.bottom + 50);
    // The range runs from the press in cell 3 back to cell 0, and the release below the bottom
    // writes level 0, so a single pan of 0 at clock 0 results.
    EXPECT_EQ(Events(a), (std::vector<Event>{{EVENTKIND_PAN, 0, 0}}));
}

TEST_F(VolumePanelTest, KindSelectorAndToggleTakeLeftPressesInsideTheirBoxes)
{
    const int B = SCREEN_HEIGHT, y0 = B - 144;
    struct Case {
        int x, y;
        bool shown_before;
        int kind;   // after, from velocity
        bool shown;
    };
    // The kind rows are 12 pixels high from y0 + 8, so y0 + 20 falls in row 1 and y0 + 55 in row
    // 3, while y0 + 56 is already past the list. At y0 + 40 a hit would choose volume, so a kind
    // still at velocity shows that x = 16, x = 32 and the hidden panel are refused. The last rows
    // probe the toggle's edges in the same way.
    const Case cases[] = {
        {24, y0 + 9, true, VOLUME_KIND_VELOCITY, true},     {24, y0 + 20, true, VOLUME_KIND_PAN, true},
        {31, y0 + 32, true, VOLUME_KIND_VOLUME, true},      {17, y0 + 55, true, VOLUME_KIND_PORTAMENTO, true},
        {16, y0 + 40, true, VOLUME_KIND_VELOCITY, true},    {32, y0 + 40, true, VOLUME_KIND_VELOCITY, true},
        {24, y0 + 56, true, VOLUME_KIND_VELOCITY, true},    {24, y0 + 40, false, VOLUME_KIND_VELOCITY, false},
        {24, B - 8, true, VOLUME_KIND_VELOCITY, false},     {17, B - 13, false, VOLUME_KIND_VELOCITY, true},
        {24, B - 14, true, VOLUME_KIND_VELOCITY, true},     {24, B - 2, true, VOLUME_KIND_VELOCITY, true},
        {32, B - 8, true, VOLUME_KIND_VELOCITY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        VolumePanel_SetKind(VOLUME_KIND_VELOCITY);
        VolumePanel_SetVisible(c.shown_before);
        // The message is queued before Frame, whose Input_Update turns it into this frame's press;
        // the handlers are then called directly, without the dispatcher.
        Press(MSG_LBUTTONDOWN);
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
        const bool taken_kind = VolumeKind_Pointer(c.x, c.y);
        const bool taken_toggle = VolumeToggle_Pointer(c.x, c.y);
        EXPECT_EQ(VolumePanel_GetKind(), c.kind);
        EXPECT_EQ(VolumePanel_IsVisible(), c.shown);
        // Choosing velocity again changes neither state but still takes the press, hence the
        // separate term for y0 + 9.
        EXPECT_EQ(taken_kind || taken_toggle, c.kind != VOLUME_KIND_VELOCITY || c.y == y0 + 9 || c.shown != c.shown_before);
        // A held button is no press.
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
        EXPECT_FALSE(VolumeToggle_Pointer(24, B - 8) || VolumeKind_Pointer(24, y0 + 20));
        // The release needs a frame of its own, or the next case's button down would not count as
        // a new press.
        Press(MSG_LBUTTONUP);
        Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    }
}

TEST_F(VolumePanelTest, AWindowLowerThan328HidesThePanel)
{
    for (int height : {480, 328, 327, 0}) {
        // Shown again for every height, since a low window before it has hidden the panel.
        VolumePanel_SetVisible(true);
        VolumePanel_FitClient({0, 0, 640, height});
        EXPECT_EQ(VolumePanel_IsVisible(), height >= 328) << height;
    }
    VolumePanel_FitClient({0, 0, 640, 327});
    Frame(640, 327);
    const Rect& g = Panels_GetLayout().volume_graph;
    // Hiding reaches the layout too: the graph collapses to no height.
    EXPECT_EQ(g.bottom - g.top, 0);
}

TEST_F(VolumePanelTest, PanAndVolumeDrawStepLinesFromTheirBaseLevels)
{
    // Pan 64 is in effect before the first event at clock 480 (x + 48), which steps to 100.
    VolumePanel_SetKind(VOLUME_KIND_PAN);
    // The event goes straight into the list, because only the drawing is tested here.
    Unit_AddEvent(a, EVENTKIND_PAN, 480, 100);
    DrawGraph();
    const int x = graph.left + 48;
    // The line before the first event stands at pan's base level, 64.
    EXPECT_EQ(Back(graph.left + 10, ValueY(64)), LINE);
    // The background tile starts at column 120 of the sheet and its row is 128 minus the level, so
    // three pixels above level 64 is row 61.
    EXPECT_EQ(Back(graph.left + 10, ValueY(64) - 3), Sheet(SLOT_VOLUME, 120 + 10, 128 - 64 - 3));  // the tile
    EXPECT_EQ(Back(x + 1, ValueY(80)), LINE);     // the connector up
    // The point covers two pixels each way, and the line takes over at x + 2.
    EXPECT_EQ(Back(x, ValueY(100)), POINT);
    EXPECT_EQ(Back(x + 1, ValueY(100) + 1), POINT);
    EXPECT_EQ(Back(x + 2, ValueY(100)), LINE);    // on to the right edge
    EXPECT_EQ(Back(graph.right - 1, ValueY(100)), LINE);
    // Past the event the base line must have stopped, leaving the tile. It repeats every 128
    // pixels; here the offset is 48 + 20 = 68, sheet column 188.
    EXPECT_EQ(Back(x + 20, ValueY(64)), Sheet(SLOT_VOLUME, 120 + (x + 20 - graph.left) % 128, 64));

    // Volume starts from 104; with no events the line runs across at it.
    VolumePanel_SetKind(VOLUME_KIND_VOLUME);
    DrawGraph();
    EXPECT_EQ(Back(graph.left, ValueY(104)), LINE);
    EXPECT_EQ(Back(graph.right - 1, ValueY(104) + 1), LINE);
    EXPECT_EQ(Back(graph.right, ValueY(104)), 0u);  // clipped at the graph
}

TEST_F(VolumePanelTest, VelocityAndPortamentoDrawTheirMarks)
{
    AddNote(a, 240, 240);
    // AddNote has already given a velocity of 104 at this clock; the mark is expected at 40, the
    // later value.
    Unit_AddEvent(a, EVENTKIND_VELOCITY, 240, 40);
    Unit_AddEvent(a, EVENTKIND_PORTAMENTO, 960, 0);
    Unit_AddEvent(a, EVENTKIND_PORTAMENTO, 1440, 480);
    VolumePanel_SetKind(VOLUME_KIND_VELOCITY);
    DrawGraph();
    // Clock 240 is 24 pixels in, and the piece's top lies 8 pixels above the level it marks.
    EXPECT_TRUE(ShowsOver(graph.left + 24, ValueY(40) - 8, Piece_Rect(SYMBOL_VELOCITY), SLOT_SYMBOL));

    VolumePanel_SetKind(VOLUME_KIND_PORTAMENTO);
    DrawGraph();
    // Portamento marks sit at the graph's middle whatever their value, since the value is a length
    // and not a level.
    const int c = graph.bottom - 64;
    // Only the chosen kind is drawn, so the velocity mark must be gone after the switch.
    EXPECT_FALSE(ShowsOver(graph.left + 24, ValueY(40) - 8, Piece_Rect(SYMBOL_VELOCITY), SLOT_SYMBOL));
    EXPECT_TRUE(ShowsOver(graph.left + 96, c - 8, Piece_Rect(SYMBOL_PORTA_ZERO), SLOT_SYMBOL));
    EXPECT_TRUE(ShowsOver(graph.left + 144, c - 8, Piece_Rect(SYMBOL_PORTA_START), SLOT_SYMBOL));
    // The glide starts at 144 and lasts 480 clocks, 48 pixels, so it ends at 192; the end cap
    // begins 2 pixels before that.
    EXPECT_TRUE(ShowsOver(graph.left + 190, c - 8, Piece_Rect(SYMBOL_PORTA_END), SLOT_SYMBOL));
    EXPECT_EQ(Back(graph.left + 160, c), POINT);
    // Two rows below the middle the tile shows again, which bounds the bar's thickness. Column 160
    // wraps to 32 within the tile.
    EXPECT_EQ(Back(graph.left + 160, c + 2), Sheet(SLOT_VOLUME, 120 + 160 % 128, 64 + 2));
}

TEST_F(VolumePanelTest, TheLeftPartShowsTheKindAndTheToggleItsState)
{
    const int y0 = SCREEN_HEIGHT - 144;
    VolumePanel_SetKind(VOLUME_KIND_VOLUME);
    ClearBack();
    VolumePanel_Draw(Panels_GetLayout().client);
    EXPECT_TRUE(Shows(104, y0, Piece_Rect(VOLUME_SCALE, VOLUME_KIND_VOLUME), SLOT_VOLUME));
    // The check mark is tested with ShowsOver, which skips the piece's empty pixels. Volume is row
    // 2, 24 pixels below the first row, and row 0 must stay unmarked.
    EXPECT_TRUE(ShowsOver(16, y0 + 8 + 24, Piece_Rect(UNIT_CHECK_MARK), SLOT_UNIT));
    EXPECT_FALSE(ShowsOver(16, y0 + 8, Piece_Rect(UNIT_CHECK_MARK), SLOT_UNIT));
    EXPECT_TRUE(Shows(0, SCREEN_HEIGHT - 16, Piece_Rect(UNIT_TOGGLE, 1), SLOT_UNIT));

    VolumePanel_SetVisible(false);
    // Lays the view out again, so that the drawing below works from the hidden panel's layout.
    Frame(SCREEN_WIDTH, SCREEN_HEIGHT);
    ClearBack();
    VolumePanel_Draw(Panels_GetLayout().client);
    EXPECT_TRUE(Shows(0, SCREEN_HEIGHT - 16, Piece_Rect(UNIT_TOGGLE, 0), SLOT_UNIT));
    // This spot belonged to the level scale; black shows that a hidden panel draws only its toggle
    // there.
    EXPECT_EQ(Back(104 + 20, y0 + 60), 0u);
}

// The same through the composer's window: the toggle and the kind list take the frame pass's
// clicks, a drag in the graph writes pans, Ctrl+Z takes them back.
TEST_F(ComposerTest, ThePanelOpensChoosesPanAndWritesThroughTheWindow)
{
    Start(DemoCopy());
    const Rect client = Panels_GetLayout().client;
    // Sends move, press and release as window messages, so the clicks pass through the real input
    // path instead of direct handler calls.
    auto click = [&](int x, int y) {
        TestHook_Mouse(window, MSG_MOUSEMOVE, x, y);
        TestHook_Mouse(window, MSG_LBUTTONDOWN, x, y);
        TestHook_Mouse(window, MSG_LBUTTONUP, x, y);
    };
    click(24, client.bottom - 8);
    ASSERT_TRUE(VolumePanel_IsVisible());
    click(24, client.bottom - 144 + 20);
    ASSERT_EQ(VolumePanel_GetKind(), VOLUME_KIND_PAN);

    // Read only after the panel is open, because the graph has no height before that.
    const Rect graph = Panels_GetLayout().volume_graph;
    ASSERT_EQ(graph.bottom - graph.top, 128);
    const UnitRecord* unit = Unit_Get(Editing_GetCurrentUnit());
    ASSERT_NE(unit, nullptr);
    const auto before = ViewFixture::Events(unit);
    // Cell 8 starts at clock 8 × 120 = 960, and 30 above the bottom snaps to 32. The drag of 36
    // pixels ends three cells on, in cell 11.
    const int x = graph.left + 12 * 8 + 2, y = graph.bottom - 30;  // cell 8, level 32
    TestHook_Mouse(window, MSG_MOUSEMOVE, x, y);
    TestHook_Mouse(window, MSG_LBUTTONDOWN, x, y);
    TestHook_Mouse(window, MSG_MOUSEMOVE, x + 36, y);
    TestHook_Mouse(window, MSG_LBUTTONUP, x + 36, y);
    const EventList& pans = unit->lists[EVENTKIND_PAN];
    ASSERT_FALSE(pans.order.empty());
    // One event is added, at the range's start; it is the last in the list only as long as the
    // song has no later pan on this unit.
    EXPECT_EQ(pans.order.back()->clock, 960);
    EXPECT_EQ(pans.order.back()->value, 32);
    CtrlKey('Z');
    EXPECT_EQ(ViewFixture::Events(unit), before);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
