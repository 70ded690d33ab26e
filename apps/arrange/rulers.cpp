/*
 * Keeps the play range markers and the selection, draws their two strips, and runs the popup menu
 * that sets or cuts the song's repeat and last measures. A button press on the marker strip starts
 * a drag held in the shared PointerState; releasing the left button sets or removes a marker,
 * releasing the right one opens the menu for that measure. Markers count measures and the
 * selection counts clocks; both live in statics here and do not mark the project as modified. The
 * repeat and last measures belong to the song, so changing them does.
 */
#include "apps/arrange/rulers.h"

#include <algorithm>
#include <cstdint>

#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/project.h"
#include "engine/song/master.h"
#include "framework/draw.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"

// Red goes in the lowest byte: Rgb(0, 240, 128) gives 0x80F000.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
constexpr uint32_t COLOR_SONG = Rgb(128, 0, 0);
constexpr uint32_t COLOR_BEYOND = Rgb(64, 0, 0);
constexpr uint32_t COLOR_PLAY_RANGE = Rgb(240, 0, 0);
constexpr uint32_t COLOR_SELECTION_STRIP = Rgb(0, 64, 32);
constexpr uint32_t COLOR_SELECTION = Rgb(0, 240, 128);

// End and last marks are drawn this far left of their measure line, start and repeat marks
// directly at theirs.
constexpr int LABEL_WIDTH = 40;
constexpr int REPEAT_MENU_WIDTH = 88;
constexpr int REPEAT_MENU_HEIGHT = 80;
constexpr int MENU_MARGIN = 16;   // a menu stays open while the cursor is this far above it

enum MarkerCandidate { CANDIDATE_START = 0, CANDIDATE_END = 1 };
// The values from 0 up are the menu's rows from top to bottom. The hover calculation and the
// highlight table both index by them, so the three must keep one order.
enum RepeatItem { ITEM_NONE = -1, ITEM_SET_REPEAT = 0, ITEM_SET_LAST, ITEM_CUT_REPEAT, ITEM_CUT_LAST };

struct RepeatMenu {
    bool visible;
    int left, top;
    int32_t measure;
    int hovered;
};

// Measure numbers from 0, with -1 for no marker. The end is exclusive, so it runs from 1 to the
// measure count, and when both are set the start stays below the end.
static int32_t g_start_marker = -1;
static int32_t g_end_marker = -1;
// In clocks, with start never above end; equal values are a cursor without a range.
static int32_t g_selection_start;
static int32_t g_selection_end;
static RepeatMenu g_repeat_menu;

// ---- Markers --------------------------------------------------------------------------------

void Markers_Clear()
{
    g_start_marker = -1;
    g_end_marker = -1;
}

// An unset start reads as measure 0, while an unset end comes back as -1 and is left to the caller
// to handle.
int32_t Markers_GetStart() { return g_start_marker < 0 ? 0 : g_start_marker; }
int32_t Markers_GetEnd() { return g_end_marker; }

// The toggle compares the measure as given, before clamping. A start at or past the end pushes the
// end along: in a song of 10 measures with the end at 5, a start of 12 becomes 9 and the end moves
// to 10.
void Markers_SetStart(int32_t m, bool toggle)
{
    if (toggle && m == g_start_marker) {
        g_start_marker = -1;
        return;
    }
    const int32_t last = Master_GetMeasNum() - 1;
    if (m > last) m = last;
    if (m < 0) m = 0;
    g_start_marker = m;
    if (g_end_marker != -1 && m >= g_end_marker) g_end_marker = m + 1;
}

// Mirror of Markers_SetStart: an end at or before the start pulls the start back, so with the
// start at 6 an end of 4 moves it to 3. The lowest end is 1, which leaves room for measure 0.
void Markers_SetEnd(int32_t m, bool toggle)
{
    if (toggle && m == g_end_marker) {
        g_end_marker = -1;
        return;
    }
    if (m > Master_GetMeasNum()) m = Master_GetMeasNum();
    if (m <= 0) m = 1;
    g_end_marker = m;
    if (g_start_marker != -1 && g_start_marker >= m) g_start_marker = m - 1;
}

// ---- Marker strip ---------------------------------------------------------------------------

static int MeasureWidth() { return Master_GetBeatNum() * View_GetPixelsPerBeat(); }
static int MeasureX(int32_t m) { return View_ClockToX(Master_GetClock(m, 0, 0)); }

// The measure under x and the candidate there; false when the cursor lies at or past the song's end.
static bool Candidate(int x, int32_t* m, int* candidate)
{
    // A width of 0 would divide by zero below. The outputs are then left untouched, which is why
    // the caller initialises them.
    const int width = MeasureWidth();
    if (width <= 0) return false;
    // Adding the scroll offset turns the window x into a position in the song. With measures 64
    // pixels wide, 150 is measure 2 with remainder 22, in the left half, so a start; 170 leaves
    // 42, so an end.
    const int content = x - Panels_GetLayout().marker_strip.left + ScrollBar_GetOffset(Panels_GetGridScrollBar());
    *m = content / width;
    *candidate = content % width < width / 2 ? CANDIDATE_START : CANDIDATE_END;
    return *m < Master_GetMeasNum();
}

static void ShowCandidate(PointerState* p, int32_t m, int candidate)
{
    p->anchor_left = m;
    p->anchor_right = m + 1;
    p->row = candidate;
    p->feedback_left = MeasureX(candidate == CANDIDATE_START ? m : m + 1);
}


// `drag` is 0 while hovering, 1 for a left drag and 2 for a right one. The strip's bounds are
// tested only at 0, so a drag goes on when the cursor leaves the strip.
bool MarkerStrip_Pointer(int x, int y)
{
    PointerState* p = Pointer_Get();
    const Rect& strip = Panels_GetLayout().marker_strip;
    int32_t m = 0;
    int candidate = CANDIDATE_START;
    if (p->drag == 0) {
        if (!Rect_Contains(strip, x, y)) return false;
        if (!Candidate(x, &m, &candidate)) {
            p->focus = FOCUS_NONE;
            return false;
        }
        p->focus = FOCUS_MARKER_STRIP;
        p->area = strip;
        ShowCandidate(p, m, candidate);
        if (Input_LeftPressed()) {
            p->drag = 1;
        } else if (Input_RightPressed()) {
            p->drag = 2;
        }
        return true;
    }
    const bool inside_song = Candidate(x, &m, &candidate);
    // Holding both buttons cancels the drag without setting a marker or opening the menu.
    if (Input_LeftHeld() && Input_RightHeld()) {
        p->drag = 0;
        return true;
    }
    if (p->drag == 1) {
        ShowCandidate(p, m, candidate);
        // A release past the song's end still sets a marker, since the setters clamp the measure.
        // Releasing on the marker already there removes it.
        if (!Input_LeftHeld()) {
            if (candidate == CANDIDATE_START) {
                Markers_SetStart(m, true);
            } else {
                Markers_SetEnd(m + 1, true);
            }
            p->drag = 0;
        }
        return true;
    }
    p->anchor_left = m;
    if (!inside_song) {
        p->drag = 0;
    } else if (!Input_RightHeld()) {
        RepeatMenu_Open(x, y, m);
        p->drag = 0;
    }
    return true;
}

void MarkerStrip_Draw()
{
    const Rect& strip = Panels_GetLayout().marker_strip;
    const int32_t meas_num = Master_GetMeasNum();
    const int song_end = MeasureX(meas_num);
    Draw_FillClipped(strip, {MeasureX(0), strip.top, song_end, strip.bottom}, Draw_PixelFromColor(COLOR_SONG));
    Draw_SpriteClipped(strip, MeasureX(0), strip.top, Piece_Rect(SYMBOL_TOP), SLOT_SYMBOL);
    Draw_FillClipped(strip, {song_end, strip.top, strip.right, strip.bottom}, Draw_PixelFromColor(COLOR_BEYOND));
    if (g_start_marker >= 0 && g_end_marker > 0) {
        Draw_FillClipped(strip, {MeasureX(g_start_marker), strip.top + 11, MeasureX(g_end_marker), strip.bottom - 2},
                         Draw_PixelFromColor(COLOR_PLAY_RANGE));
    }
    if (g_start_marker >= 0) {
        Draw_SpriteClipped(strip, MeasureX(g_start_marker), strip.top + 8, Piece_Rect(SYMBOL_START), SLOT_SYMBOL);
    }
    if (g_end_marker > 0) {
        Draw_SpriteClipped(strip, MeasureX(g_end_marker) - LABEL_WIDTH, strip.top + 8, Piece_Rect(SYMBOL_END),
                           SLOT_SYMBOL);
    }
    // 0 means not set for both. The last measure is stored as an exclusive end, so its mark sits
    // left of that line.
    const int32_t repeat = Master_GetRepeatMeas(), last = Master_GetLastMeas();
    if (repeat != 0) Draw_SpriteClipped(strip, MeasureX(repeat), strip.top, Piece_Rect(SYMBOL_REPEAT), SLOT_SYMBOL);
    if (last != 0) {
        Draw_SpriteClipped(strip, MeasureX(last) - LABEL_WIDTH, strip.top, Piece_Rect(SYMBOL_LAST), SLOT_SYMBOL);
    }
}

void MarkerStrip_DrawFeedback()
{
    const PointerState& p = *Pointer_Get();
    if (p.focus != FOCUS_MARKER_STRIP) return;
    const Rect& strip = Panels_GetLayout().marker_strip;
    if (p.row == CANDIDATE_START) {
        Draw_SpriteClipped(strip, p.feedback_left, strip.top + 8, Piece_Rect(SYMBOL_START_OUTLINED), SLOT_SYMBOL);
    } else {
        Draw_SpriteClipped(strip, p.feedback_left - LABEL_WIDTH, strip.top + 8, Piece_Rect(SYMBOL_END_OUTLINED),
                           SLOT_SYMBOL);
    }
}

// ---- Repeat menu ----------------------------------------------------------------------------

static void KeepMenuInside(const Rect& client)
{
    RepeatMenu& menu = g_repeat_menu;
    const int right = client.right - (REPEAT_MENU_WIDTH + 8);
    const int bottom = client.bottom - (REPEAT_MENU_HEIGHT + 8);
    // The right and bottom limits come first and the minimum of 8 last, so a window too small for
    // the menu still shows its top left corner. In a client area 1000 wide, left is at most 904.
    if (menu.left > right) menu.left = right;
    if (menu.top > bottom) menu.top = bottom;
    if (menu.left < 8) menu.left = 8;
    if (menu.top < 8) menu.top = 8;
}

void RepeatMenu_Open(int x, int y, int32_t measure)
{
    g_repeat_menu = RepeatMenu{true, x - REPEAT_MENU_WIDTH / 2, y, measure, ITEM_NONE};
    KeepMenuInside(Panels_GetLayout().client);
}

void RepeatMenu_Close() { g_repeat_menu.visible = false; }
bool RepeatMenu_IsOpen() { return g_repeat_menu.visible; }

bool RepeatMenu_Pointer(int x, int y)
{
    RepeatMenu& menu = g_repeat_menu;
    if (!menu.visible) return false;
    // Repeated on each call because the window may have been resized since the menu opened.
    KeepMenuInside(Panels_GetLayout().client);
    const Rect reach = {menu.left, menu.top - MENU_MARGIN, menu.left + REPEAT_MENU_WIDTH, menu.top + REPEAT_MENU_HEIGHT};
    if (!Rect_Contains(reach, x, y)) {
        menu.visible = false;
        return false;
    }
    PointerState* p = Pointer_Get();
    p->focus = FOCUS_REPEAT_MENU;
    const int dx = x - menu.left, dy = y - menu.top;
    // Inside a border of 8 pixels lie four rows of 16: a dy of 40 gives (40 - 8) / 16 = 2,
    // ITEM_CUT_REPEAT.
    menu.hovered = dx >= 8 && dx < 80 && dy >= 8 && dy < 72 ? (dy - 8) / 16 : ITEM_NONE;
    if (Input_LeftPressed()) {
        // Kept for comparison afterwards, so choosing a value the song already has does not mark
        // it as modified.
        const int32_t repeat = Master_GetRepeatMeas(), last = Master_GetLastMeas();
        switch (menu.hovered) {
        case ITEM_SET_REPEAT: Master_SetRepeatMeas(menu.measure); break;
        // One past the clicked measure, so that measure is still included.
        case ITEM_SET_LAST: Master_SetLastMeas(menu.measure + 1); break;
        case ITEM_CUT_REPEAT: Master_SetRepeatMeas(0); break;
        case ITEM_CUT_LAST: Master_SetLastMeas(0); break;
        default: break;
        }
        // The repeat and last measures are saved with the song.
        if (Master_GetRepeatMeas() != repeat || Master_GetLastMeas() != last) Project_SetModified(true);
        menu.visible = false;
    }
    return true;
}

void RepeatMenu_Draw(const Rect& client)
{
    const RepeatMenu& menu = g_repeat_menu;
    if (!menu.visible) return;
    KeepMenuInside(client);
    Draw_SpriteClipped(client, menu.left, menu.top, Piece_Rect(MENU_REPEAT), SLOT_MENU);
    static const SheetPiece* const kHighlights[] = {&MENU_HI_SET_REPEAT, &MENU_HI_SET_LAST, &MENU_HI_CUT_REPEAT,
                                                    &MENU_HI_CUT_LAST};
    // ITEM_NONE is -1 and would index before the table.
    if (menu.hovered >= 0) {
        Draw_SpriteClipped(client, menu.left + 8, menu.top + 8 + 16 * menu.hovered, Piece_Rect(*kHighlights[menu.hovered]),
                           SLOT_MENU);
    }
}

// ---- Selection ------------------------------------------------------------------------------

void Selection_Set(int32_t a, int32_t b)
{
    g_selection_start = a < b ? a : b;
    g_selection_end = a < b ? b : a;
}

void Selection_Get(int32_t* start, int32_t* end)
{
    if (start) *start = g_selection_start;
    if (end) *end = g_selection_end;
}

void Selection_SelectAll()
{
    // A song read with more measures than clocks can count ends its selection at the last clock
    // instead of wrapping below 0.
    const int64_t end = static_cast<int64_t>(Master_GetMeasNum()) * Master_GetBeatNum() * Master_GetBeatClock();
    // Four measures of 4 beats at 480 clocks select 0 to 7680.
    Selection_Set(0, static_cast<int32_t>(std::clamp<int64_t>(end, 0, INT32_MAX)));
}

void SelectionStrip_Draw()
{
    const Rect& strip = Panels_GetLayout().selection_strip;
    Draw_FillClipped(strip, strip, Draw_PixelFromColor(COLOR_SELECTION_STRIP));
    const int left = View_ClockToX(g_selection_start);
    // An empty selection is a cursor, a thin taller bar.
    const Rect bar = g_selection_start == g_selection_end
                         ? Rect{left, strip.top + 3, left + 2, strip.bottom - 3}
                         : Rect{left, strip.top + 5, View_ClockToX(g_selection_end), strip.bottom - 5};
    Draw_FillClipped(strip, bar, Draw_PixelFromColor(COLOR_SELECTION));
}
