// The editor view: zoom, division and scrolling of the time grid, and its drawing. Events are
// found by binary search in each list's order, so a frame costs what is visible, not what the
// song holds.
#include "apps/arrange/editor_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "apps/arrange/editing.h"
#include "apps/arrange/panels.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/scroll_bar.h"

constexpr int KEYBOARD_CONTENT = VIEW_KEY_ROWS * VIEW_KEY_ROW_HEIGHT;  // 1408
constexpr int32_t KEY_TOP_VALUE = 0xCC00;   // key value of row 0 at a basic key of 0
constexpr int32_t KEY_ROW_TOP = 0x6C00;     // semitone 108 in key units

constexpr int kPixelsPerBeat[VIEW_ZOOM_MAX + 1] = {24, 48, 96, 192};
constexpr int kZoomFactor[VIEW_ZOOM_MAX + 1] = {1, 2, 4, 8};
constexpr int kDivisions[VIEW_DIVISION_COUNT] = {1, 2, 4, 8, 0, 3, 6, 24};

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Colours as 0x00BBGGRR.
constexpr uint32_t COLOR_BACKGROUND = Rgb(0, 0, 16);
constexpr uint32_t COLOR_MEASURE = Rgb(240, 240, 240);
constexpr uint32_t COLOR_BEAT = Rgb(128, 128, 128);
constexpr uint32_t COLOR_HOVER = Rgb(96, 96, 96);
constexpr uint32_t COLOR_ROW_BLACK = Rgb(32, 32, 32);
constexpr uint32_t COLOR_ROW_WHITE = Rgb(64, 64, 64);
constexpr uint32_t COLOR_CURRENT_BAR = Rgb(192, 96, 0);
constexpr uint32_t COLOR_CURRENT_MARK = Rgb(240, 128, 0);
constexpr uint32_t COLOR_CURRENT_GUIDE = Rgb(80, 48, 32);
constexpr uint32_t COLOR_OTHER_BAR = Rgb(32, 80, 128);
constexpr uint32_t COLOR_OTHER_MARK = Rgb(48, 96, 160);
constexpr uint32_t COLOR_OTHER_GUIDE = Rgb(32, 48, 80);
constexpr uint32_t COLOR_UNIT_ROW_SELECTED = Rgb(64, 0, 112);
constexpr uint32_t COLOR_UNIT_ROW_OTHER = Rgb(32, 0, 64);
constexpr uint32_t COLOR_NOTE_SELECTED = Rgb(240, 128, 0);
constexpr uint32_t COLOR_NOTE_OTHER = Rgb(128, 64, 0);

struct ViewState {
    int zoom = 1;
    int division = 2;
    int pixels_per_beat = 48;
    int divisions_per_beat = 4;
    int hover_beat = 0;
    int tool = VIEW_TOOL_PENCIL;
    uint8_t pressed[11] = {};   // row r: bit 128 >> (r % 8) of byte r / 8
};

static ViewState g_view;
// The grid's lines and the roll's note pieces of one frame, each filled in one batch in the
// order they were made.
static std::vector<DrawFill> g_fills;

static uint32_t Pixel(uint32_t color) { return static_cast<uint32_t>(Draw_PixelFromColor(color)); }

// Clocks per beat and beats per measure as divisors: a song read without checks must not stop the
// drawing with a division by zero or an endless loop.
static int32_t BeatClock()
{
    int32_t c = Master_GetBeatClock();
    return c > 0 ? c : 1;
}

static int32_t BeatNum()
{
    int32_t n = Master_GetBeatNum();
    return n > 0 ? n : 1;
}

static int Scroll() { return ScrollBar_GetOffset(Panels_GetGridScrollBar()); }
static int KeyScroll() { return ScrollBar_GetOffset(Panels_GetKeyboardScrollBar()); }

// Content x of a clock and clock of a content x at this zoom.
static int64_t ContentX(int64_t clock) { return clock * g_view.pixels_per_beat / BeatClock(); }
static int32_t ContentClock(int64_t x) { return static_cast<int32_t>(x * BeatClock() / g_view.pixels_per_beat); }

static int ClampInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

void View_Init()
{
    g_view = ViewState{};
    Editing_SetKeyboardMode(false);
    ScrollBar_Init(Panels_GetGridScrollBar());
    ScrollBar_SetSurface(Panels_GetGridScrollBar(), SLOT_SCROLL_H, 0);
    ScrollBar_Init(Panels_GetKeyboardScrollBar());
    ScrollBar_SetSurface(Panels_GetKeyboardScrollBar(), SLOT_SCROLL_V, 1);
    ScrollBar_SetLength(Panels_GetKeyboardScrollBar(), KEYBOARD_CONTENT);
    View_ApplyZoom();
}

void View_ApplyZoom()
{
    g_view.pixels_per_beat = kPixelsPerBeat[g_view.zoom];
    g_view.divisions_per_beat = kDivisions[g_view.division];
}

// The horizontal bar's length and steps follow the zoom and the song's length.
static void UpdateHorizontalLength()
{
    const int ppb = g_view.pixels_per_beat;
    const int measure = BeatNum() * ppb;
    ScrollBar_SetLength(Panels_GetGridScrollBar(), ClampInt(static_cast<int64_t>(measure) * (Master_GetMeasNum() + 2)));
    ScrollBar_SetSteps(Panels_GetGridScrollBar(), ppb, measure);
}

// The length changes with the offset, so that a scroll bar update before the next hover does not
// clamp the new offset to the old length and move the left clock.
void View_SetZoom(int level)
{
    if (level < 0 || level > VIEW_ZOOM_MAX) return;
    int64_t offset = static_cast<int64_t>(Scroll()) * kZoomFactor[level] / kZoomFactor[g_view.zoom];
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), ClampInt(offset));
    g_view.zoom = level;
    View_ApplyZoom();
    UpdateHorizontalLength();
}

void View_ZoomStep(bool zoom_in)
{
    int level = g_view.zoom + (zoom_in ? 1 : -1);
    if (level >= 0 && level <= VIEW_ZOOM_MAX) View_SetZoom(level);
}

void View_SetDivision(int index)
{
    if (index < 0 || index >= VIEW_DIVISION_COUNT || kDivisions[index] == 0) return;
    g_view.division = index;
    View_ApplyZoom();
}

int View_GetZoom() { return g_view.zoom; }
int View_GetDivision() { return g_view.division; }
int View_GetPixelsPerBeat() { return g_view.pixels_per_beat; }
int View_GetDivisionsPerBeat() { return g_view.divisions_per_beat; }
int View_GetHoverBeat() { return g_view.hover_beat; }

void View_ResetScroll()
{
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 0);
    ScrollBar_SetOffset(Panels_GetKeyboardScrollBar(), 0);
    ScrollBar_SetOffset(Panels_GetUnitScrollBar(), 0);
}


int View_GetTool() { return g_view.tool; }
void View_SetTool(int tool) { g_view.tool = tool == VIEW_TOOL_HAND ? VIEW_TOOL_HAND : VIEW_TOOL_PENCIL; }

void View_SetPressedRow(int row)
{
    for (uint8_t& bits : g_view.pressed) bits = 0;
    if (row >= 0 && row < VIEW_KEY_ROWS) g_view.pressed[row / 8] = static_cast<uint8_t>(128 >> (row % 8));
}

bool View_IsRowPressed(int row)
{
    return row >= 0 && row < VIEW_KEY_ROWS && (g_view.pressed[row / 8] & (128 >> (row % 8))) != 0;
}

int View_ClockToX(int clock)
{
    return ClampInt(ContentX(clock) + Panels_GetLayout().grid.left - Scroll());
}

int View_XToClock(int x)
{
    return ContentClock(static_cast<int64_t>(x) - Panels_GetLayout().grid.left + Scroll());
}

size_t View_EventInEffect(const EventList& list, int32_t clock)
{
    auto it = std::lower_bound(list.order.begin(), list.order.end(), clock,
                               [](const EventRecord* e, int32_t c) { return e->clock < c; });
    size_t index = static_cast<size_t>(it - list.order.begin());
    return index > 0 ? index - 1 : 0;
}

// Content y of the centre of a key value's row, and of the basic key's row.
static int KeyCentre(int32_t basic_key, int32_t value) { return ((KEY_TOP_VALUE - basic_key - value) * 16) / 256 + 8; }
static int BasicKeyCentre(int32_t basic_key) { return VIEW_KEY_ROW_HEIGHT * (VIEW_KEY_TOP - basic_key / 256) + 8; }

int View_KeyCentre(int32_t basic_key, int32_t value) { return KeyCentre(basic_key, value); }
int View_BasicKeyCentre(int32_t basic_key) { return BasicKeyCentre(basic_key); }

static int32_t LeftClock() { return ContentClock(Scroll()); }

void View_CentreKeyboardOnUnit()
{
    const UnitRecord* unit = Unit_Get(Editing_GetCurrentUnit());
    if (!unit) return;
    const EventList& keys = unit->lists[EVENTKIND_KEY];
    int32_t basic = unit->material.basic_key;
    int y = keys.order.empty() ? BasicKeyCentre(basic) : KeyCentre(basic, keys.order[View_EventInEffect(keys, LeftClock())]->value);
    const Rect& roll = Panels_GetLayout().roll;
    ScrollBar_SetOffset(Panels_GetKeyboardScrollBar(), y - (roll.bottom - roll.top) / 2);
}

bool View_Hover(int x, int y)
{
    const int ppb = g_view.pixels_per_beat;
    UpdateHorizontalLength();
    if (PlayTune_IsPlaying()) return false;
    const Rect& grid = Panels_GetLayout().grid;
    if (x < grid.left || x >= grid.right || y < grid.top || y >= grid.bottom) return false;
    g_view.hover_beat = (x - grid.left + Scroll()) / ppb;
    return true;
}

// ---- Grid -----------------------------------------------------------------------------------

// The key rows of the roll that show at the keyboard scroll: first and last row index.
static void VisibleKeyRows(const Rect& roll, int* first, int* last)
{
    const int ks = KeyScroll();
    *first = ks / VIEW_KEY_ROW_HEIGHT;
    *last = std::min((ks + roll.bottom - roll.top) / VIEW_KEY_ROW_HEIGHT, VIEW_KEY_ROWS - 1);
}

// The inside of key row r, which the roll fills opaquely.
static Rect KeyRowInside(const Rect& roll, int r)
{
    int y = roll.top + VIEW_KEY_ROW_HEIGHT * r - KeyScroll();
    return {roll.left, std::max(y + 1, roll.top), roll.right, std::min(y + 15, roll.bottom)};
}

// The unit rows that show: calls `visit(index, unit, row top)` for every unit in use whose row
// shows in them.
template <typename Visit>
static void ForVisibleRows(const Rect& rows, Visit visit)
{
    const int scroll = ScrollBar_GetOffset(Panels_GetUnitScrollBar());
    for (int i = 0; i < Units_GetMax(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        if (!unit) continue;
        int y = rows.top + PANELS_ROW_HEIGHT * i - scroll;
        if (y > rows.top - PANELS_ROW_HEIGHT && y < rows.bottom) visit(i, unit, y);
    }
}

// Spans of the grid's height, top to bottom, that later draws of the frame fill opaquely across
// its whole width: the insides of the unit rows and, in keyboard mode, of the roll's key rows.
// The background and the grid's lines are drawn only between them; a busy frame otherwise writes
// most of its pixels twice.
struct CoveredSpans {
    int count = 0;
    int top[VIEW_KEY_ROWS + UNIT_MAX + 2], bottom[VIEW_KEY_ROWS + UNIT_MAX + 2];
    void Add(int t, int b)
    {
        if (count < VIEW_KEY_ROWS + UNIT_MAX + 2 && b > t) {
            top[count] = t;
            bottom[count++] = b;
        }
    }
};

static void FindCoveredSpans(const Rect& grid, CoveredSpans* spans)
{
    spans->count = 0;
    const PanelsLayout& layout = Panels_GetLayout();
    const Rect& rows = layout.unit_rows;
    if (Editing_GetCurrentUnit() >= 0 && rows.left <= grid.left && rows.right >= grid.right) {
        ForVisibleRows(rows, [&](int, const UnitRecord*, int y) { spans->Add(std::max(y + 1, rows.top), std::min(y + 15, rows.bottom)); });
    }
    const Rect& roll = layout.roll;
    if (Editing_IsKeyboardMode() && roll.right > roll.left && roll.bottom > roll.top && roll.left <= grid.left && roll.right >= grid.right) {
        int first, last;
        VisibleKeyRows(roll, &first, &last);
        for (int r = first; r <= last; r++) {
            Rect inside = KeyRowInside(roll, r);
            spans->Add(inside.top, inside.bottom);
        }
    }
}

void View_DrawGridBackground()
{
    const Rect& grid = Panels_GetLayout().grid;
    const uint32_t pixel = Pixel(COLOR_BACKGROUND);
    CoveredSpans covered;
    FindCoveredSpans(grid, &covered);
    int y = grid.top;
    for (int i = 0; i < covered.count; i++) {
        if (covered.bottom[i] <= y) continue;
        Draw_Fill({grid.left, y, grid.right, covered.top[i]}, pixel);
        y = covered.bottom[i];
    }
    Draw_Fill({grid.left, y, grid.right, grid.bottom}, pixel);
}

// The grid's vertical lines are filled in bands, where the covered spans leave them showing.
constexpr Rect EVERYWHERE = {0, 0, INT32_MAX, INT32_MAX};  // clipped by the back buffer only

struct GridBands {
    int count = 0;
    int top[VIEW_KEY_ROWS + UNIT_MAX + 3], bottom[VIEW_KEY_ROWS + UNIT_MAX + 3];
};

static void MakeGridBands(const Rect& grid, int top, GridBands* bands)
{
    bands->count = 0;
    CoveredSpans covered;
    FindCoveredSpans(grid, &covered);
    int y = top;
    for (int i = 0; i < covered.count; i++) {
        if (covered.bottom[i] <= y) continue;
        if (covered.top[i] > y) {
            bands->top[bands->count] = y;
            bands->bottom[bands->count++] = covered.top[i];
        }
        y = covered.bottom[i];
    }
    if (y < grid.bottom) {
        bands->top[bands->count] = y;
        bands->bottom[bands->count++] = grid.bottom;
    }
}

// The lines' columns below the split of View_DrawGridLines, in the order they are drawn.
static std::vector<DrawColumn> g_columns;

// A vertical line at x from `top` (at or above `split`) down to the grid's bottom, where it shows:
// above `split` as fills of the batch, below it as a column drawn with the others a row at a time.
static void VerticalLine(const GridBands& bands, int split, int x, int top, uint32_t pixel)
{
    for (int i = 0; i < bands.count; i++) {
        const int t = std::max(top, bands.top[i]), b = std::min(bands.bottom[i], split);
        if (t < b) g_fills.push_back({{x, t, x + 1, b}, pixel});
    }
    g_columns.push_back({x, pixel});
}

void View_DrawGridLines()
{
    const Rect& grid = Panels_GetLayout().grid;
    const int G = grid.top, s = Scroll(), ppb = g_view.pixels_per_beat;
    const int64_t W = static_cast<int64_t>(BeatNum()) * ppb;
    // Every line starts at G + 1 or below; below the beat line across the grid every line runs
    // through every band.
    GridBands bands;
    MakeGridBands(grid, G + 1, &bands);
    const int split = G + 48;
    g_fills.clear();
    g_columns.clear();
    if (!PlayTune_IsPlaying()) {
        const int divisions = g_view.divisions_per_beat, cell = ppb / divisions;
        const uint32_t hover = Pixel(COLOR_HOVER);
        const int64_t base = grid.left + static_cast<int64_t>(g_view.hover_beat) * ppb - s;
        for (int i = 1; i < divisions; i++) {
            if (divisions == 24 && i % 3 != 0) continue;
            int64_t x = base + static_cast<int64_t>(i) * cell;
            if (x >= grid.left && x < grid.right) VerticalLine(bands, split, static_cast<int>(x), G + 27, hover);
        }
    }
    const uint32_t beat = Pixel(COLOR_BEAT);
    g_fills.push_back({{grid.left, G + 47, grid.right, G + 48}, beat});
    for (int x = grid.left + (ppb - s % ppb) % ppb; x < grid.right; x += ppb) VerticalLine(bands, split, x, G + 26, beat);
    const uint32_t measure = Pixel(COLOR_MEASURE);
    const int first_line = static_cast<int>((s + W - 1) / W);
    for (int64_t x = first_line * W - s + grid.left; x < grid.right; x += W) {
        VerticalLine(bands, split, static_cast<int>(x), G + 1, measure);
    }
    for (int i = 0; i < bands.count; i++) {
        if (bands.bottom[i] > split) {
            Draw_FillColumns(EVERYWHERE, std::max(bands.top[i], split), bands.bottom[i], g_columns.data(), static_cast<int>(g_columns.size()));
        }
    }
    Draw_FillBatch(EVERYWHERE, g_fills.data(), static_cast<int>(g_fills.size()));
    const uint32_t box = Pixel(COLOR_HOVER);
    int64_t first_number = (s + W - 33) / W;
    if (first_number < 0) first_number = 0;
    for (int64_t k = first_number;; k++) {
        int64_t x = k * W + grid.left - s;
        if (x >= grid.right) break;
        int xi = static_cast<int>(x);
        Draw_Fill({xi + 1, G + 1, xi + 26, G + 10}, box);
        Number_Draw(xi + 1, G + 1, static_cast<int>(k), 3);
    }
    ScrollBar_Draw(Panels_GetGridScrollBar());
}

// ---- Keyboard mode ----------------------------------------------------------------------------

static bool IsBlackKeyRow(int r)
{
    switch (r % 12) {
    case 2: case 4: case 6: case 9: case 11: return true;
    default: return false;
    }
}

struct SweepColors {
    uint32_t bar, mark, guide;
    bool current;
};

// A segment given in content coordinates as an 8-pixel-tall band; empty ones are left out.
static void FillSegment(const Rect& roll, int s, int ks, int64_t x0, int64_t x1, int y0, int y1, uint32_t pixel)
{
    if (x1 <= x0) return;
    g_fills.push_back({{ClampInt(x0 - s + roll.left), y0 - ks + roll.top - 4, ClampInt(x1 - s + roll.left), y1 - ks + roll.top + 4}, pixel});
}

// One unit's notes in the roll: bars at their keys, a step at every key change, and for the
// current unit the guide line that follows its key between notes.
static void SweepUnit(const Rect& roll, const UnitRecord* unit, const SweepColors& c)
{
    const EventList& keys = unit->lists[EVENTKIND_KEY];
    const EventList& ons = unit->lists[EVENTKIND_ON];
    const int32_t left_clock = LeftClock();
    size_t k = View_EventInEffect(keys, left_clock), n = View_EventInEffect(ons, left_clock);
    const int32_t basic = unit->material.basic_key;
    const int scroll = Scroll(), ks = KeyScroll();
    const int64_t s = scroll, right = s + (roll.right - roll.left);
    const int64_t ppb = g_view.pixels_per_beat, beat_clock = BeatClock();
    auto content_x = [&](int64_t clock) { return clock * ppb / beat_clock; };
    auto fill = [&](int64_t x0, int64_t x1, int y0, int y1, uint32_t pixel) { FillSegment(roll, scroll, ks, x0, x1, y0, y1, pixel); };
    int e = BasicKeyCentre(basic);
    int64_t f = s;
    bool inside = false;
    while (f < right) {
        const EventRecord* K = k < keys.order.size() ? keys.order[k] : nullptr;
        const EventRecord* N = n < ons.order.size() ? ons.order[n] : nullptr;
        const int64_t n_end = N ? static_cast<int64_t>(N->clock) + N->value : 0;
        bool key_change, note = false;
        if (inside) {
            key_change = K && (!N || K->clock < n_end);
            note = !key_change && N;
        } else {
            key_change = K && (!N || K->clock < N->clock);
            note = !key_change && N;
        }
        if (key_change) {
            int64_t x = content_x(K->clock);
            if (inside) fill(f, x, e, e, c.bar);
            else if (c.current) fill(f, x, e, e, c.guide);
            int m = KeyCentre(basic, K->value);
            if (c.current) fill(x, x + 2, std::min(e, m), std::max(e, m), c.guide);
            fill(x, x + 2, m, m, c.mark);
            k++;
            e = m;
            f = x + 2;
        } else if (note && !inside) {
            int64_t x = content_x(N->clock);
            if (c.current) fill(f, x, e, e, c.guide);
            inside = true;
            f = x;
        } else if (note) {
            int64_t x = content_x(n_end);
            fill(f, x, e, e, c.bar);
            n++;
            inside = false;
            f = x;
        } else {
            if (c.current) fill(f, right, e, e, c.guide);
            break;
        }
    }
}

void View_DrawRoll()
{
    if (!Editing_IsKeyboardMode()) return;
    const PanelsLayout& layout = Panels_GetLayout();
    const Rect& roll = layout.roll;
    const int ks = KeyScroll();
    const uint32_t black = Pixel(COLOR_ROW_BLACK), white = Pixel(COLOR_ROW_WHITE);
    int first, last;
    VisibleKeyRows(roll, &first, &last);
    for (int r = first; r <= last; r++) Draw_Fill(KeyRowInside(roll, r), IsBlackKeyRow(r) ? black : white);
    ScrollBar_Draw(Panels_GetKeyboardScrollBar());

    const int current = Editing_GetCurrentUnit();
    if (current >= 0) {
        g_fills.clear();
        const SweepColors other{Pixel(COLOR_OTHER_BAR), Pixel(COLOR_OTHER_MARK), Pixel(COLOR_OTHER_GUIDE), false};
        for (int i = 0; i < Units_GetMax(); i++) {
            const UnitRecord* unit = Unit_Get(i);
            if (i == current || !unit || !unit->selected) continue;
            SweepUnit(roll, unit, other);
        }
        const SweepColors mine{Pixel(COLOR_CURRENT_BAR), Pixel(COLOR_CURRENT_MARK), Pixel(COLOR_CURRENT_GUIDE), true};
        SweepUnit(roll, Unit_Get(current), mine);
        Draw_FillBatch(roll, g_fills.data(), static_cast<int>(g_fills.size()));
    }

    const Rect& kb = layout.keyboard;
    const Rect tile = Piece_Rect(KEYBOARD_TILE);
    Draw_TileVertical(kb, &tile, 1, ks, SLOT_KEYBOARD);
    const int octave = tile.bottom - tile.top;
    for (int b = 0; b <= 8; b++) {
        int y = kb.top + octave * b - ks + 4;
        if (y >= kb.top - 12 && y <= kb.bottom + 4) Number_Draw(kb.left + 32, y, 7 - b, 2);
    }
    for (int r = 0; r < VIEW_KEY_ROWS; r++) {
        if (!(g_view.pressed[r / 8] & (128 >> (r % 8)))) continue;
        Draw_SpriteClipped(kb, kb.left + 56, kb.top + VIEW_KEY_ROW_HEIGHT * r - ks, Piece_Rect(KEYBOARD_PRESSED, r % 12),
                           SLOT_KEYBOARD);
    }
    if (const UnitRecord* unit = Unit_Get(current)) {
        int row = VIEW_KEY_TOP - unit->material.basic_key / 256;
        Draw_SpriteClipped(kb, kb.left + 128, kb.top + VIEW_KEY_ROW_HEIGHT * row - ks, Piece_Rect(KEYBOARD_BASIC_KEY),
                           SLOT_KEYBOARD);
    }
}

// ---- Unit rows ----------------------------------------------------------------------------------

void View_DrawUnitRows()
{
    const Rect& rows = Panels_GetLayout().unit_rows;
    if (Editing_IsKeyboardMode()) Piece_Draw(rows.right, rows.top, UNIT_CORNER_SCROLL, 0, SLOT_UNIT);
    else ScrollBar_Draw(Panels_GetUnitScrollBar());
    if (Editing_GetCurrentUnit() < 0) return;
    const uint32_t selected = Pixel(COLOR_UNIT_ROW_SELECTED), other = Pixel(COLOR_UNIT_ROW_OTHER);
    ForVisibleRows(rows, [&](int, const UnitRecord* unit, int y) {
        Draw_FillClipped(rows, {rows.left, y + 1, rows.right, y + 15}, unit->selected ? selected : other);
    });
}

// A note cap as fills, so that a row's bars and caps go in one batch of fills.
struct CapFills {
    DrawFill fills[32];
    int count = 0;
};

// Appends a fill to the batch, joined to the one before when it goes on from its right edge in
// the same rows and pixel (a cap, its bar, the other cap): the same pixels, a third of the fills.
static void AddFill(const Rect& r, uint32_t pixel)
{
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!g_fills.empty()) {
        DrawFill& last = g_fills.back();
        if (last.pixel == pixel && last.rect.right == r.left && last.rect.top == r.top && last.rect.bottom == r.bottom) {
            last.rect.right = r.right;
            return;
        }
    }
    g_fills.push_back({r, pixel});
}

static void AddCap(const CapFills& cap, int x, int y)
{
    for (int i = 0; i < cap.count; i++) {
        const DrawFill& f = cap.fills[i];
        AddFill({f.rect.left + x, f.rect.top + y, f.rect.right + x, f.rect.bottom + y}, f.pixel);
    }
}

void View_DrawNoteBars()
{
    if (Editing_GetCurrentUnit() < 0) return;
    const Rect& rows = Panels_GetLayout().unit_rows;
    const int32_t left_clock = LeftClock();
    const int32_t right_clock = ContentClock(static_cast<int64_t>(Scroll()) + rows.right - rows.left);
    const uint32_t selected_pixel = Pixel(COLOR_NOTE_SELECTED), other_pixel = Pixel(COLOR_NOTE_OTHER);
    // [look][0 start, 1 end]; a cap that cannot be drawn as fills is blitted.
    CapFills caps[2][2];
    bool as_fills = true;
    for (int look = 0; look < 2; look++) {
        for (int end = 0; end < 2; end++) {
            CapFills& cap = caps[look][end];
            cap.count = Draw_SpriteAsFills(Piece_Rect(end ? SYMBOL_CAP_END : SYMBOL_CAP_START, look), SLOT_SYMBOL, cap.fills, 32);
            if (cap.count < 0) as_fills = false;
        }
    }
    // View_ClockToX with the frame's constants.
    const int64_t ppb = g_view.pixels_per_beat, beat_clock = BeatClock();
    const int64_t origin = static_cast<int64_t>(Panels_GetLayout().grid.left) - Scroll();
    auto clock_x = [&](int64_t clock) { return ClampInt(clock * ppb / beat_clock + origin); };
    ForVisibleRows(rows, [&](int, const UnitRecord* unit, int y) {
        const int c = y + 8, look = unit->selected ? 0 : 1;
        const uint32_t pixel = unit->selected ? selected_pixel : other_pixel;
        const Rect start_cap = Piece_Rect(SYMBOL_CAP_START, look), end_cap = Piece_Rect(SYMBOL_CAP_END, look);
        const EventList& ons = unit->lists[EVENTKIND_ON];
        g_fills.clear();
        for (size_t n = View_EventInEffect(ons, left_clock); n < ons.order.size(); n++) {
            const EventRecord* e = ons.order[n];
            if (e->clock >= right_clock) break;
            const int x0 = clock_x(e->clock);
            const int x1 = clock_x(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(e->clock) + e->value, INT32_MAX)));
            if (!as_fills) {
                Draw_FillClipped(rows, {x0 + 2, c - 2, x1 - 2, c + 2}, pixel);
                if (x0 >= rows.left - 2) Draw_SpriteClipped(rows, x0, c - 8, start_cap, SLOT_SYMBOL);
                if (x1 - 2 < rows.right) Draw_SpriteClipped(rows, x1 - 2, c - 8, end_cap, SLOT_SYMBOL);
                continue;
            }
            // The bar lies between the caps when there is room for it; with none it is empty, and
            // only the caps' own order matters.
            if (x0 >= rows.left - 2) AddCap(caps[look][0], x0, c - 8);
            AddFill({x0 + 2, c - 2, x1 - 2, c + 2}, pixel);
            if (x1 - 2 < rows.right) AddCap(caps[look][1], x1 - 2, c - 8);
        }
        Draw_FillBatch(rows, g_fills.data(), static_cast<int>(g_fills.size()));
    });
}
