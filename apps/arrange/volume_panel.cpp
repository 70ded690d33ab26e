// The volume panel. Values run from 0 at the graph's bottom to 128 at its top, one pixel each;
// the graph does not scroll vertically, so only its events follow the editor's horizontal scroll.
#include "apps/arrange/volume_panel.h"

#include <algorithm>
#include <cstdint>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/note_edit.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/preview.h"
#include "apps/arrange/session.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/input.h"

constexpr int LEVEL_STEP = 8;         // the graph writes values in steps of 8 pixels
constexpr int KIND_ROW_HEIGHT = 12;   // rows of the kind list
constexpr int PAN_BASE = 64;          // the level in effect before the first pan event
constexpr int VOLUME_BASE = 104;      // … and before the first volume event
constexpr int PORTAMENTO_LINE = 64;   // portamento bars lie on the middle line

// Colours as 0x00BBGGRR.
constexpr uint32_t COLOR_POINT = 0x00F0F000;  // RGB 0, 240, 240: points and portamento bars
constexpr uint32_t COLOR_LINE = 0x00606000;   // RGB 0, 96, 96: step lines

constexpr int32_t kEventKinds[VOLUME_KIND_COUNT] = {EVENTKIND_VELOCITY, EVENTKIND_PAN, EVENTKIND_VOLUME,
                                                    EVENTKIND_PORTAMENTO};

static int g_kind = VOLUME_KIND_VELOCITY;

void VolumePanel_Init()
{
    Panels_SetVolumeShown(false);
    g_kind = VOLUME_KIND_VELOCITY;
}

void VolumePanel_SetVisible(bool visible) { Panels_SetVolumeShown(visible); }
bool VolumePanel_IsVisible() { return Panels_IsVolumeShown(); }

void VolumePanel_FitClient(const Rect& client)
{
    if (client.bottom - client.top < COMPOSER_MIN_CLIENT_HEIGHT) Panels_SetVolumeShown(false);
}

void VolumePanel_SetKind(int kind)
{
    if (kind >= 0 && kind < VOLUME_KIND_COUNT) g_kind = kind;
}

int VolumePanel_GetKind() { return g_kind; }
int32_t VolumePanel_GetEventKind() { return kEventKinds[g_kind]; }

static bool InsideOpen(int x, int y, int left, int top, int right, int bottom)
{
    return x > left && x < right && y > top && y < bottom;
}

bool VolumeKind_Pointer(int x, int y)
{
    if (!Input_LeftPressed() || !Panels_IsVolumeShown()) return false;
    const int L = Panels_GetLayout().client.left, y0 = Panels_GetLayout().volume_left.top;
    if (!InsideOpen(x, y, L + 16, y0 + 8, L + 32, y0 + 8 + VOLUME_KIND_COUNT * KIND_ROW_HEIGHT)) return false;
    g_kind = (y - y0 - 8) / KIND_ROW_HEIGHT;
    return true;
}

bool VolumeToggle_Pointer(int x, int y)
{
    if (!Input_LeftPressed()) return false;
    const Rect& client = Panels_GetLayout().client;
    if (!InsideOpen(x, y, client.left + 16, client.bottom - 14, client.left + 32, client.bottom - 2)) return false;
    Panels_SetVolumeShown(!Panels_IsVolumeShown());
    return true;
}

// ---- Writing --------------------------------------------------------------------------------

// The level nearest to y on the graph's 8-pixel steps.
static int SnapLevel(const Rect& graph, int y)
{
    return graph.top + LEVEL_STEP * ((y - graph.top + LEVEL_STEP / 2) / LEVEL_STEP);
}


static bool Graph_Offer(PointerState* p, int x, int y)
{
    const Rect& graph = Panels_GetLayout().volume_graph;
    const int current = Editing_GetCurrentUnit();
    if (current < 0 || !Rect_Contains(graph, x, y)) return false;
    p->unit = current;
    p->row = SnapLevel(graph, y);
    p->feedback_centre = p->row;
    Pointer_TakeCell(FOCUS_VOLUME_GRAPH, graph, x);
    const int value = graph.bottom - p->row;
    if (Input_LeftPressed()) {
        Pointer_StartRange(1, x, y);
        // A portamento click is a point in time: it writes a glide of length 0.
        p->range = g_kind != VOLUME_KIND_PORTAMENTO;
        if (g_kind == VOLUME_KIND_PAN) Preview_Start(current, 1.0f, value, -1);
        else if (g_kind != VOLUME_KIND_PORTAMENTO) Preview_Start(current, 1.0f, -1, value);
    } else if (Input_RightPressed()) {
        Pointer_StartRange(2, x, y);
    }
    return true;
}

static void Graph_Drag(PointerState* p, int x, int y)
{
    const bool erase = p->drag == 2;
    int32_t start = 0, end = 0;
    const RangeResult result = Pointer_UpdateRangeInArea(x, y, &start, &end);
    const Rect& graph = p->area;
    if (result == RANGE_CONTINUING) {
        const int lowest = graph.top + LEVEL_STEP * ((graph.bottom - graph.top + 3) / LEVEL_STEP);
        p->row = std::clamp(SnapLevel(graph, y), graph.top, lowest);
        p->feedback_centre = p->row;
    } else if (result == RANGE_FINISHED) {
        NoteEdit_VolumeGraph(Unit_Get(p->unit), VolumePanel_GetEventKind(), start, end, erase, graph.bottom - p->row);
    }
}

bool VolumeGraph_Pointer(int x, int y)
{
    PointerState* p = Pointer_Get();
    if (p->drag == 0) return Graph_Offer(p, x, y);
    Graph_Drag(p, x, y);
    return true;
}

// ---- Drawing --------------------------------------------------------------------------------

static uint32_t Pixel(uint32_t color) { return static_cast<uint32_t>(Draw_PixelFromColor(color)); }

// The y of value v above `bottom`. Values outside 0 … 128 (a song read from elsewhere) are held a
// little outside the graph: clipped away all the same, without overflowing.
static int ValueY(int bottom, int32_t v)
{
    return bottom - std::clamp<int32_t>(v, -LEVEL_STEP, 128 + LEVEL_STEP);
}

// Calls `visit(event)` for the events that show: from the one in effect at the graph's left edge
// to the last starting before its right edge.
template <typename Visit>
static void ForShown(const Rect& graph, const EventList& list, Visit visit)
{
    const int32_t right_clock = View_XToClock(graph.right);
    for (size_t i = View_EventInEffect(list, View_XToClock(graph.left)); i < list.order.size(); i++) {
        const EventRecord* e = list.order[i];
        if (e->clock >= right_clock) break;
        visit(e);
    }
}

static void DrawVelocities(const Rect& graph, const EventList& list)
{
    const Rect mark = Piece_Rect(SYMBOL_VELOCITY);
    ForShown(graph, list, [&](const EventRecord* e) {
        const int x = View_ClockToX(e->clock);
        if (x >= graph.left - 8) Draw_SpriteClipped(graph, x, ValueY(graph.bottom, e->value) - 8, mark, SLOT_SYMBOL);
    });
}

static void DrawPortamento(const Rect& graph, const EventList& list)
{
    const int c = graph.bottom - PORTAMENTO_LINE;
    const uint32_t bar = Pixel(COLOR_POINT);
    const Rect start_cap = Piece_Rect(SYMBOL_PORTA_START), end_cap = Piece_Rect(SYMBOL_PORTA_END);
    const Rect zero = Piece_Rect(SYMBOL_PORTA_ZERO);
    ForShown(graph, list, [&](const EventRecord* e) {
        const int x0 = View_ClockToX(e->clock);
        if (e->value <= 0) {
            Draw_SpriteClipped(graph, x0, c - 8, zero, SLOT_SYMBOL);
            return;
        }
        const int x1 = View_ClockToX(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(e->clock) + e->value, INT32_MAX)));
        Draw_FillClipped(graph, {x0 + 2, c - 2, x1 - 2, c + 2}, bar);
        if (x0 >= graph.left - 2) Draw_SpriteClipped(graph, x0, c - 8, start_cap, SLOT_SYMBOL);
        if (x1 - 2 < graph.right - 2) Draw_SpriteClipped(graph, x1 - 2, c - 8, end_cap, SLOT_SYMBOL);
    });
}

// A step line from the level in effect before the first event: each event steps to its value
// with a connector and a point.
static void DrawSteps(const Rect& graph, const EventList& list, int base)
{
    const uint32_t line = Pixel(COLOR_LINE), point = Pixel(COLOR_POINT);
    int level = graph.bottom - base;
    int f = graph.left;
    ForShown(graph, list, [&](const EventRecord* e) {
        const int x = View_ClockToX(e->clock), n = ValueY(graph.bottom, e->value);
        Draw_FillClipped(graph, {f, level - 2, x, level + 2}, line);
        if (x >= graph.left) {
            if (n < level) Draw_FillClipped(graph, {x, n + 2, x + 2, level + 2}, line);
            else Draw_FillClipped(graph, {x, level - 2, x + 2, n - 2}, line);
            Draw_FillClipped(graph, {x, n - 2, x + 2, n + 2}, point);
            f = x + 2;
        } else {
            f += 2;
        }
        level = n;
    });
    Draw_FillClipped(graph, {f, level - 2, graph.right, level + 2}, line);
}

void VolumePanel_DrawGraph()
{
    const Rect& graph = Panels_GetLayout().volume_graph;
    if (graph.right <= graph.left || graph.bottom <= graph.top) return;
    const Rect tile = Piece_Rect(VOLUME_GRAPH_TILE);
    Draw_TileHorizontal(graph, &tile, 1, 0, SLOT_VOLUME);
    const UnitRecord* unit = Unit_Get(Editing_GetCurrentUnit());
    if (!unit) return;
    const EventList& list = unit->lists[VolumePanel_GetEventKind()];
    switch (g_kind) {
    case VOLUME_KIND_VELOCITY: DrawVelocities(graph, list); break;
    case VOLUME_KIND_PAN: DrawSteps(graph, list, PAN_BASE); break;
    case VOLUME_KIND_VOLUME: DrawSteps(graph, list, VOLUME_BASE); break;
    default: DrawPortamento(graph, list); break;
    }
}

void VolumePanel_Draw(const Rect& client)
{
    if (Panels_IsVolumeShown()) {
        const int L = client.left, y0 = Panels_GetLayout().volume_left.top;
        Piece_Draw(L, y0, VOLUME_KIND_LIST, 0, SLOT_VOLUME);
        Piece_Draw(L + 16, y0 + KIND_ROW_HEIGHT * g_kind + 8, UNIT_CHECK_MARK, 0, SLOT_UNIT);
        Piece_Draw(L + 104, y0, VOLUME_SCALE, g_kind, SLOT_VOLUME);
    }
    Piece_Draw(client.left, client.bottom - 16, UNIT_TOGGLE, Panels_IsVolumeShown() ? 1 : 0, SLOT_UNIT);
}
