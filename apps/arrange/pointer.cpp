// The pointer's gesture state, the range drag over division cells and its feedback.
#include "apps/arrange/pointer.h"

#include <algorithm>

#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/preview.h"
#include "engine/song/master.h"
#include "framework/draw.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"

// Red goes in the lowest byte: Rgb(240, 128, 0) gives 0x000080F0.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Feedback colours as 0x00BBGGRR.
constexpr uint32_t COLOR_FEEDBACK_NOTE = Rgb(240, 128, 0);
constexpr uint32_t COLOR_FEEDBACK_VOLUME = Rgb(0, 240, 240);
constexpr uint32_t COLOR_FEEDBACK_SELECTION = Rgb(0, 240, 128);
constexpr uint32_t COLOR_FEEDBACK_ERASE = Rgb(240, 0, 0);

constexpr int AUTOSCROLL_FRAMES = 2;  // frames skipped between two steps: a beat every third frame

static PointerState g_pointer;

void Pointer_Reset() { g_pointer = PointerState{}; }
PointerState* Pointer_Get() { return &g_pointer; }

static int HScroll() { return ScrollBar_GetOffset(Panels_GetGridScrollBar()); }
// CellLeft divides by this whole-number quotient, so the pixels per beat must not be fewer than
// the divisions per beat.
static int CellWidth() { return View_GetPixelsPerBeat() / View_GetDivisionsPerBeat(); }

// Left edge, in content pixels, of the division cell under client x (truncating toward zero, so
// the cells left of the content's start are not mirrored but run into the one at 0).
static int CellLeft(int x)
{
    const int w = CellWidth();
    return w * ((x - g_pointer.area.left + HScroll()) / w);
}

// The product is formed in 64 bits so that a far content position does not overflow before the
// division. With 480 clocks and 64 pixels to the beat, x = 96 gives 720.
static int32_t ContentToClock(int64_t x)
{
    const int32_t beat_clock = Master_GetBeatClock() > 0 ? Master_GetBeatClock() : 1;
    return static_cast<int32_t>(x * beat_clock / View_GetPixelsPerBeat());
}

void Pointer_TakeCell(int focus, const Rect& area, int x)
{
    g_pointer.focus = focus;
    // The area has to be stored before CellLeft runs, because CellLeft measures from
    // g_pointer.area.left.
    g_pointer.area = area;
    g_pointer.anchor_left = CellLeft(x);
    g_pointer.anchor_right = g_pointer.anchor_left + CellWidth();
    g_pointer.feedback_left = g_pointer.anchor_left + area.left - HScroll();
    g_pointer.feedback_right = g_pointer.anchor_right + area.left - HScroll();
}

void Pointer_StartRange(int drag, int x, int y)
{
    g_pointer.drag = drag;
    // With the flag set at the press, a release without movement still yields the whole pressed
    // cell; with it clear, Pointer_UpdateRange would finish with an empty range.
    g_pointer.range = true;
    g_pointer.press_x = x;
    g_pointer.press_y = y;
    g_pointer.autoscroll = 0;
}

void Pointer_Autoscroll(int x)
{
    const int L = g_pointer.area.left, R = g_pointer.area.right;
    if (x >= L && x < R) {
        // Clearing the wait inside the area makes the next exit scroll at once.
        g_pointer.autoscroll = 0;
    } else if (g_pointer.autoscroll > 0) {
        g_pointer.autoscroll--;
    } else {
        ScrollBar_ScrollBy(Panels_GetGridScrollBar(), R - L, x < L ? -1.0f : 1.0f);
        g_pointer.autoscroll = AUTOSCROLL_FRAMES;
    }
}

RangeResult Pointer_UpdateRange(int x, int y, int32_t* start, int32_t* end)
{
    // The anchors are content pixels, so they stay on the same cell while the grid scrolls; adding
    // L - s turns them into client coordinates again on each call.
    const int L = g_pointer.area.left, s = HScroll(), w = CellWidth();
    const int A0 = g_pointer.anchor_left, A1 = g_pointer.anchor_right;
    const int X = CellLeft(x);
    const bool left = Input_LeftHeld(), right = Input_RightHeld();
    // A cancel returns without writing *start or *end, so callers may read them only after
    // RANGE_FINISHED.
    if (left && right) {
        Preview_Release();
        g_pointer.drag = 0;
        g_pointer.range = false;
        return RANGE_CANCELLED;
    }
    if (left || right) {
        // The flag latches: moving back to the press point does not turn the drag into a plain
        // press again.
        if (x != g_pointer.press_x || y != g_pointer.press_y) g_pointer.range = true;
        if (!g_pointer.range) {
            g_pointer.feedback_left = A0 + L - s;
            // The pressed cell stays covered in both directions. With 16-pixel cells and the
            // anchor at 32 to 48, a cursor in the cell at 0 gives 0 to 48, and one in the cell at
            // 64 gives 32 to 80.
            g_pointer.feedback_right = g_pointer.feedback_left + 2;
        } else if (X < A0) {
            g_pointer.feedback_left = X + L - s;
            g_pointer.feedback_right = A1 + L - s;
        } else {
            g_pointer.feedback_left = A0 + L - s;
            g_pointer.feedback_right = X + w + L - s;
        }
        Pointer_Autoscroll(x);
        return RANGE_CONTINUING;
    }
    // The same choice in clocks: at 64 pixels and 480 clocks to the beat, those two drags finish
    // as 0 to 360 and 240 to 600.
    int32_t a = X < A0 ? ContentToClock(X) : ContentToClock(A0);
    int32_t b = X < A0 ? ContentToClock(A1) : ContentToClock(static_cast<int64_t>(X) + w);
    if (a < 0) a = 0;
    if (b < 0) b = 0;
    // A press that never moved finishes as an empty range at the start of its cell.
    if (!g_pointer.range) b = a;
    *start = a;
    *end = b;
    Preview_Release();
    g_pointer.drag = 0;
    g_pointer.range = false;
    return RANGE_FINISHED;
}

RangeResult Pointer_UpdateRangeInArea(int x, int y, int32_t* start, int32_t* end)
{
    RangeResult result = Pointer_UpdateRange(x, y, start, end);
    // Only the drawn edges are limited; *start and *end may still reach cells outside the visible
    // area.
    if (g_pointer.feedback_left < g_pointer.area.left) g_pointer.feedback_left = g_pointer.area.left;
    if (g_pointer.feedback_right > g_pointer.area.right) g_pointer.feedback_right = g_pointer.area.right;
    return result;
}

void Pointer_DrawFeedback()
{
    const PointerState& p = g_pointer;
    uint32_t color;
    switch (p.focus) {
    case FOCUS_UNIT_ROWS:
    case FOCUS_ROLL: color = COLOR_FEEDBACK_NOTE; break;
    case FOCUS_VOLUME_GRAPH: color = COLOR_FEEDBACK_VOLUME; break;
    case FOCUS_SELECTION_STRIP: color = COLOR_FEEDBACK_SELECTION; break;
    default: return;
    }
    // Drag phase 2 overrides the colour chosen by the area.
    if (p.drag == 2) color = COLOR_FEEDBACK_ERASE;
    if (p.range) {
        // Only the top and bottom are limited here; the left and right edges are used as the drag
        // left them.
        int top = std::max(p.feedback_centre - 4, p.area.top);
        int bottom = std::min(p.feedback_centre + 4, p.area.bottom);
        Draw_Fill({p.feedback_left, top, p.feedback_right, bottom}, static_cast<uint32_t>(Draw_PixelFromColor(color)));
    } else {
        Draw_SpriteClipped(p.area, p.feedback_left, p.feedback_centre - 8, Piece_Rect(SYMBOL_CURSOR), SLOT_SYMBOL);
    }
}
