#include "apps/arrange/playhead.h"

#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "engine/sampler/play_tune.h"
#include "framework/draw.h"
#include "framework/scroll_bar.h"

constexpr int PLAYHEAD_WIDTH = 2;
constexpr int CAP_ROWS = 5;  // the marker at the ruler's top: a triangle 5 rows tall


struct PlayheadView {
    int32_t left_clock;
    int keyboard_scroll;
    int unit_scroll;
    bool operator==(const PlayheadView&) const = default;
};

struct Playhead {
    int state = PLAYHEAD_NONE;
    int32_t clock = 0;
    int32_t start = 0, repeat = 0, end = 0, latency = 0;
    int32_t last_reported = 0;
    bool looped = false;
    int drawn_x = 0;
    PlayheadView stopped_view{};
};

static Playhead g_playhead;

static PlayheadView CurrentView()
{
    return {View_XToClock(Panels_GetLayout().grid.left), ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()),
            ScrollBar_GetOffset(Panels_GetUnitScrollBar())};
}

void Playhead_Reset() { g_playhead = Playhead{}; }

void Playhead_Start(int32_t start, int32_t repeat, int32_t end, int32_t latency)
{
    g_playhead = Playhead{};
    g_playhead.state = PLAYHEAD_PLAYING;
    g_playhead.clock = start;
    g_playhead.start = start;
    g_playhead.repeat = repeat;
    g_playhead.end = end;
    g_playhead.latency = latency > 0 ? latency : 0;
    g_playhead.last_reported = start;
    g_playhead.drawn_x = View_ClockToX(start);
}

bool Playhead_Follow(int32_t reported)
{
    Playhead& p = g_playhead;
    if (p.state != PLAYHEAD_PLAYING) return false;
    // A report behind the previous one is the jump back to the repeat position.
    if (reported < p.last_reported) p.looped = true;
    p.last_reported = reported;
    int64_t heard = static_cast<int64_t>(reported) - p.latency;
    const int32_t pass_start = p.looped ? p.repeat : p.start;
    if (heard < pass_start) {
        // What is heard lies before this pass: the previous pass's tail, or nothing yet.
        heard = p.looped ? static_cast<int64_t>(p.end) - (pass_start - heard) : p.start;
        if (heard < 0) heard = 0;
    }
    p.clock = static_cast<int32_t>(heard);
    const int x = View_ClockToX(p.clock);
    const bool moved = x != p.drawn_x;
    p.drawn_x = x;
    return moved;
}

void Playhead_Stopped()
{
    if (g_playhead.state != PLAYHEAD_PLAYING) return;
    g_playhead.state = PLAYHEAD_STOPPED;
    g_playhead.stopped_view = CurrentView();
}

void Playhead_Forget()
{
    if (g_playhead.state == PLAYHEAD_STOPPED) g_playhead.state = PLAYHEAD_NONE;
}

int Playhead_GetState() { return g_playhead.state; }
int32_t Playhead_GetClock() { return g_playhead.clock; }

void Playhead_Draw()
{
    Playhead& p = g_playhead;
    // Playback can end without passing through the player (a load, the window closing).
    if (p.state == PLAYHEAD_PLAYING && !PlayTune_IsPlaying()) Playhead_Stopped();
    if (p.state == PLAYHEAD_STOPPED && !(CurrentView() == p.stopped_view)) p.state = PLAYHEAD_NONE;
    if (p.state == PLAYHEAD_NONE) return;
    const Rect& grid = Panels_GetLayout().grid;
    const int x = View_ClockToX(p.clock);
    if (x + PLAYHEAD_WIDTH <= grid.left || x >= grid.right) return;
    const uint32_t pixel =
        static_cast<uint32_t>(Draw_PixelFromColor(p.state == PLAYHEAD_PLAYING ? PLAYHEAD_COLOR_PLAYING : PLAYHEAD_COLOR_STOPPED));
    Draw_FillClipped(grid, {x, grid.top, x + PLAYHEAD_WIDTH, grid.bottom}, pixel);
    // A cap over the measure numbers, so the line is found at a glance.
    for (int i = 0; i < CAP_ROWS; i++) {
        const int half = CAP_ROWS - 1 - i;
        Draw_FillClipped(grid, {x - half, grid.top + i, x + PLAYHEAD_WIDTH + half, grid.top + i + 1}, pixel);
    }
}
