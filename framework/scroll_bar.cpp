/*
 * Moves a pixel offset through content longer than its view. In a frame, ScrollBar_Layout places
 * arrows and thumb from the current offset, then ScrollBar_Update tests the mouse against those
 * rectangles and changes the offset, which the thumb shows at the next layout. The wheel bypasses
 * the state machine: ScrollBar_SetWheel stores a factor and the next update uses it up.
 * ScrollBar_Draw only reads the look and rectangles the others left.
 */
#include "framework/scroll_bar.h"

#include "framework/draw.h"
#include "framework/input.h"

constexpr int SCROLLBAR_SIZE = 16;
constexpr int SCROLLBAR_REPEAT_START = 20;   // frames before a held arrow repeats
constexpr int SCROLLBAR_REPEAT_AGAIN = 18;   // counter after a repeat: every third frame

// Only one bar can be held at a time.
static int g_repeat_counter = 0;

// Sprite cells by look (rows of the bitmap).
static const Rect kArrow1[3] = {{0, 0, 16, 16}, {0, 16, 16, 32}, {0, 32, 16, 48}};
static const Rect kArrow2[3] = {{16, 0, 32, 16}, {16, 16, 32, 32}, {16, 32, 32, 48}};
// Row 0 is empty because look 0 draws no thumb.
static const Rect kThumbH[3] = {{0, 0, 0, 0}, {48, 16, 176, 32}, {48, 32, 176, 48}};
static const Rect kThumbV[3] = {{0, 0, 0, 0}, {16, 48, 32, 176}, {32, 48, 48, 176}};
static const Rect kTrackH = {48, 0, 176, 16};
static const Rect kTrackV = {0, 48, 16, 176};

void ScrollBar_Init(ScrollBar* bar)
{
    *bar = ScrollBar{};
    // A view must exceed 32 pixels to scroll at all, so a bar with this length stays idle until
    // ScrollBar_SetLength is called.
    bar->length = 16;
    bar->step = 16;
    bar->page = 16;
}

void ScrollBar_SetSurface(ScrollBar* bar, int slot, int vertical)
{
    bar->slot = slot;
    bar->vertical = vertical;
}

void ScrollBar_SetLength(ScrollBar* bar, int length) { bar->length = length; }
int ScrollBar_GetLength(const ScrollBar* bar) { return bar->length; }

void ScrollBar_SetSteps(ScrollBar* bar, int step, int page)
{
    bar->step = step;
    bar->page = page;
}

void ScrollBar_SetOffset(ScrollBar* bar, int offset) { bar->offset = offset < 0 ? 0 : offset; }
int ScrollBar_GetOffset(const ScrollBar* bar) { return bar->offset; }

void ScrollBar_SetWheel(ScrollBar* bar, float factor)
{
    // While an arrow or the thumb is held the wheel is dropped, so the two do not move the offset
    // together.
    bar->wheel = bar->state == SCROLLBAR_READY ? factor : 0.0f;
}

void ScrollBar_ScrollBy(ScrollBar* bar, int view_length, float factor)
{
    // The cast truncates toward zero: a step of 16 with factor -0.55 gives -8.8 and moves by -8.
    bar->offset += static_cast<int32_t>(static_cast<float>(bar->step) * factor);
    int maximum = bar->length - view_length;
    if (maximum < 0) maximum = 0;
    if (bar->offset > maximum) bar->offset = maximum;
    if (bar->offset < 0) bar->offset = 0;
}

static int ViewLength(const ScrollBar* bar, const Rect& view)
{
    return bar->vertical ? view.bottom - view.top : view.right - view.left;
}

void ScrollBar_Layout(ScrollBar* bar, const Rect& view)
{
    int l = ViewLength(bar, view);
    if (l >= bar->length) bar->offset = 0;
    int t = 0, p = 0;
    if (bar->length != 0) {
        // The thumb travels l - 32 pixels, the view less two 16-pixel arrows. With l 232 and
        // length 1000, t is 232 * 200 / 1000 = 46; at the largest offset, 768, p is 153, so the
        // thumb ends at 199 of 200. Multiplying before dividing keeps the precision.
        t = l * (l - 32) / bar->length;
        p = (l - 32) * bar->offset / bar->length;
    }
    if (bar->vertical) {
        bar->arrow1 = {view.right, view.top, view.right + SCROLLBAR_SIZE, view.top + SCROLLBAR_SIZE};
        bar->arrow2 = {view.right, view.bottom - SCROLLBAR_SIZE, view.right + SCROLLBAR_SIZE, view.bottom};
        // The 15 and 17 make the thumb overlap its drawn area by one pixel at both ends;
        // ScrollBar_Draw takes these pixels off again.
        bar->thumb = {view.right, view.top + p + 15, view.right + SCROLLBAR_SIZE, view.top + p + t + 17};
    } else {
        bar->arrow1 = {view.left, view.bottom, view.left + SCROLLBAR_SIZE, view.bottom + SCROLLBAR_SIZE};
        bar->arrow2 = {view.right - SCROLLBAR_SIZE, view.bottom, view.right, view.bottom + SCROLLBAR_SIZE};
        bar->thumb = {view.left + p + 15, view.bottom, view.left + p + t + 17, view.bottom + SCROLLBAR_SIZE};
    }
}

// Returns 1 when the bar used the mouse. The offset may leave its range here, since
// ScrollBar_Update clamps it afterwards. The caller must ensure l > 32, because dragging divides
// by l - 32.
static int RunStates(ScrollBar* bar, int l, int mouse_x, int mouse_y)
{
    int p = bar->vertical ? mouse_y : mouse_x;
    switch (bar->state) {
    case SCROLLBAR_IDLE:
        bar->look = 0;
        if (l >= bar->length) return 0;
        bar->state = SCROLLBAR_READY;
        [[fallthrough]];
    case SCROLLBAR_READY: {
        bar->look = 1;
        if (l >= bar->length) {
            bar->state = SCROLLBAR_IDLE;
            bar->offset = 0;
            return 0;
        }
        if (!Input_LeftPressed()) return 0;
        // Spans the whole bar, arrows and thumb included, so it is tested last: a hit there means
        // the bare track.
        Rect whole{bar->arrow1.left, bar->arrow1.top, bar->arrow2.right, bar->arrow2.bottom};
        if (Rect_Contains(bar->arrow1, mouse_x, mouse_y)) {
            bar->state = SCROLLBAR_HOLDING_1;
            bar->look = 2;
            bar->offset -= bar->step;
            g_repeat_counter = 0;
        } else if (Rect_Contains(bar->arrow2, mouse_x, mouse_y)) {
            bar->state = SCROLLBAR_HOLDING_2;
            bar->look = 2;
            bar->offset += bar->step;
            g_repeat_counter = 0;
        } else if (Rect_Contains(bar->thumb, mouse_x, mouse_y)) {
            bar->state = SCROLLBAR_DRAGGING;
            bar->look = 2;
            // Dragging measures from these starting values instead of the last frame, so rounding
            // errors do not add up.
            bar->drag_offset = bar->offset;
            bar->drag_position = p;
        } else if (Rect_Contains(whole, mouse_x, mouse_y)) {
            // A track click leaves the state at READY, so it pages once per press and the look
            // returns to 1 at the next update.
            bar->look = 2;
            int near_edge = bar->vertical ? bar->thumb.top : bar->thumb.left;
            if (p <= near_edge) bar->offset -= bar->page;
            else bar->offset += bar->page;
        } else {
            return 0;
        }
        return 1;
    }
    case SCROLLBAR_DRAGGING:
        if (Input_LeftHeld()) {
            // Reverses the thumb scaling in ScrollBar_Layout: with l 232 and length 1000, 10
            // pixels of mouse travel scroll 10 * 1000 / 200 = 50.
            bar->offset = bar->drag_offset + (p - bar->drag_position) * bar->length / (l - 32);
        } else {
            bar->state = l < bar->length ? SCROLLBAR_READY : SCROLLBAR_IDLE;
        }
        return 1;
    case SCROLLBAR_HOLDING_1:
    case SCROLLBAR_HOLDING_2: {
        bool first = bar->state == SCROLLBAR_HOLDING_1;
        const Rect& arrow = first ? bar->arrow1 : bar->arrow2;
        // Sliding off the arrow ends the hold, and coming back needs a new press.
        if (Input_LeftHeld() && Rect_Contains(arrow, mouse_x, mouse_y)) {
            g_repeat_counter++;
            // The first repeat comes on the 21st held frame. The counter then restarts at 18 and
            // passes 20 again after 19, 20, 21.
            if (g_repeat_counter > SCROLLBAR_REPEAT_START) {
                g_repeat_counter = SCROLLBAR_REPEAT_AGAIN;
                bar->offset += first ? -bar->step : bar->step;
            }
        } else {
            bar->state = l < bar->length ? SCROLLBAR_READY : SCROLLBAR_IDLE;
        }
        return 1;
    }
    default:
        bar->state = SCROLLBAR_IDLE;
        return 0;
    }
}

int ScrollBar_Update(ScrollBar* bar, const Rect& view, int mouse_x, int mouse_y)
{
    int l = ViewLength(bar, view);
    int maximum;
    if (l < bar->length) {
        maximum = bar->length - l;
        if (l > 32 && bar->wheel != 0.0f) ScrollBar_ScrollBy(bar, l, bar->wheel);
    } else {
        maximum = 0;
        bar->offset = 0;
    }
    // Cleared even when it was not used, so an old wheel turn cannot take effect in a later frame.
    bar->wheel = 0.0f;
    // Two arrows fill 32 pixels, so a shorter view has no track. This return also keeps the
    // divisor in RunStates above 0.
    if (l <= 32) return 0;
    if (maximum == 0) {
        bar->look = 0;
        bar->state = SCROLLBAR_IDLE;
        return 0;
    }
    int handled = RunStates(bar, l, mouse_x, mouse_y);
    if (bar->offset > maximum) bar->offset = maximum;
    if (bar->offset < 0) bar->offset = 0;
    return handled;
}

void ScrollBar_Draw(const ScrollBar* bar)
{
    // The look indexes tables of three rows, so it is forced into 0 to 2.
    int look = bar->look < 0 ? 0 : bar->look > 2 ? 2 : bar->look;
    if (bar->vertical) {
        Rect track{bar->arrow1.left, bar->arrow1.bottom, bar->arrow1.right, bar->arrow2.top};
        Draw_TileVertical(track, &kTrackV, 1, 0, bar->slot);
        if (look != 0) {
            Rect thumb{bar->thumb.left, bar->thumb.top + 1, bar->thumb.right, bar->thumb.bottom - 1};
            // With t 0 the laid-out thumb is 2 pixels long and the inset leaves 0; this keeps 2
            // visible.
            if (thumb.bottom < thumb.top + 2) thumb.bottom = thumb.top + 2;
            Draw_TileVertical(thumb, &kThumbV[look], 1, 0, bar->slot);
        }
    } else {
        Rect track{bar->arrow1.right, bar->arrow1.top, bar->arrow2.left, bar->arrow1.bottom};
        Draw_TileHorizontal(track, &kTrackH, 1, 0, bar->slot);
        if (look != 0) {
            Rect thumb{bar->thumb.left + 1, bar->thumb.top, bar->thumb.right - 1, bar->thumb.bottom};
            if (thumb.right < thumb.left + 2) thumb.right = thumb.left + 2;
            Draw_TileHorizontal(thumb, &kThumbH[look], 1, 0, bar->slot);
        }
    }
    Draw_Sprite(bar->arrow1.left, bar->arrow1.top, kArrow1[look], bar->slot);
    Draw_Sprite(bar->arrow2.left, bar->arrow2.top, kArrow2[look], bar->slot);
}
