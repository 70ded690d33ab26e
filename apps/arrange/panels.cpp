// The composer's layout, sheets, number drawing, name surfaces, control panel, tab panel and corner
// pieces. The unit list lives in unit_list.cpp, the grid and the roll in editor_view.cpp.
#include "apps/arrange/panels.h"

#include <cstdint>

#include "apps/arrange/editor.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_menu.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"
#include "framework/surface.h"

constexpr int TAB_HEIGHT = 48;
constexpr int SEPARATOR_HEIGHT = 8;
constexpr int VOLUME_PANEL_HEIGHT = 128;
constexpr int SCROLL_SIZE = 16;

static PanelsLayout g_layout;
static Window* g_window = nullptr;
static bool g_ready = false;
static bool g_volume_shown = false;
static void (*g_project_command)(Window*) = nullptr;
static bool (*g_add_unit_command)(Window*) = nullptr;

void Piece_Draw(int x, int y, const SheetPiece& piece, int i, int slot)
{
    Draw_Sprite(x, y, Piece_Rect(piece, i), slot);
}

static bool InsideOpen(int x, int y, int left, int top, int right, int bottom)
{
    return x > left && x < right && y > top && y < bottom;
}

// A rectangle whose far edges never lie before its near ones, so a window smaller than the panels
// need gives empty areas rather than inverted ones.
static Rect Area(int left, int top, int right, int bottom)
{
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return {left, top, right, bottom};
}

bool Panels_LoadSheets()
{
    struct Sheet {
        const char* name;
        int slot;
    };
    static const Sheet kSheets[] = {
        {"Unit", SLOT_UNIT},         {"Scroll_H", SLOT_SCROLL_H}, {"Scroll_V", SLOT_SCROLL_V},
        {"Control", SLOT_CONTROL},   {"FREE", SLOT_FREE},         {"SYMBOL", SLOT_SYMBOL},
        {"Tenkey", SLOT_TENKEY},     {"Volume", SLOT_VOLUME},     {"Keyboard", SLOT_KEYBOARD},
        {"Player", SLOT_PLAYER},     {"Menu", SLOT_MENU},
    };
    bool ok = true;
    for (const Sheet& sheet : kSheets) {
        if (!Surface_LoadResource(sheet.name, sheet.slot, 0)) ok = false;
    }
    for (int i = 0; i < UNIT_NAME_SLOT_COUNT; i++) {
        if (!Surface_CreateBlank(UNIT_NAME_WIDTH, PANELS_ROW_HEIGHT * UNIT_NAMES_PER_SLOT, SLOT_UNIT_NAMES + i, 0)) {
            ok = false;
        }
    }
    if (!Surface_CreateBlank(PROJECT_NAME_WIDTH, PROJECT_NAME_WIDTH, SLOT_PROJECT_NAME, 0)) ok = false;
    return ok;
}

void Panels_Init(Window* window)
{
    g_window = window;
    View_Init();
    UnitList_Reset();
    ProjectName_Render();
    Editor_Reset();
    RepeatMenu_Close();
    UnitMenu_Close();
    UnitMenu_SetWindow(window);
    g_ready = true;
}

bool Panels_IsReady() { return g_ready; }

void Panels_Reset()
{
    g_ready = false;
    g_window = nullptr;
    g_volume_shown = false;
    g_layout = PanelsLayout{};
    UnitList_Reset();
    Editor_Reset();
}

void Panels_Layout(const Rect& client)
{
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    const bool vol = g_volume_shown;
    const bool kbd = View_IsKeyboardMode();
    PanelsLayout& p = g_layout;
    p.client = client;
    p.control_left = R - CONTROL_PANEL_WIDTH < 0 ? 0 : R - CONTROL_PANEL_WIDTH;
    const int x0 = p.control_left;
    p.control = {x0, T, x0 + CONTROL_PANEL_WIDTH, T + CONTROL_PANEL_HEIGHT};
    p.free_area = Area(L, T, x0, T + CONTROL_PANEL_HEIGHT);
    const int tab_top = T + CONTROL_PANEL_HEIGHT;
    const int list_top = tab_top + TAB_HEIGHT;
    p.tab = {L, tab_top, L + PANELS_LEFT_WIDTH, list_top};
    const int lower = vol ? B - SCROLL_SIZE - VOLUME_PANEL_HEIGHT : B - SCROLL_SIZE;
    const int list_bottom = kbd ? list_top + PANELS_ROW_HEIGHT : lower;
    const int right = R - SCROLL_SIZE;
    p.unit_list = Area(L, list_top, L + PANELS_LEFT_WIDTH, list_bottom);
    p.unit_rows = Area(L + PANELS_LEFT_WIDTH, list_top, right, list_bottom);
    if (kbd) {
        const int roll_top = list_top + PANELS_ROW_HEIGHT + SEPARATOR_HEIGHT;
        p.keyboard = Area(L, roll_top, L + PANELS_LEFT_WIDTH, lower);
        p.roll = Area(L + PANELS_LEFT_WIDTH, roll_top, right, lower);
    } else {
        p.keyboard = {L, list_top, L, list_top};
        p.roll = {L + PANELS_LEFT_WIDTH, list_top, L + PANELS_LEFT_WIDTH, list_top};
    }
    p.grid = Area(L + PANELS_LEFT_WIDTH, tab_top, right, B - SCROLL_SIZE);
    p.marker_strip = Area(L + PANELS_LEFT_WIDTH, T + 90, right, T + 106);
    p.selection_strip = Area(L + PANELS_LEFT_WIDTH, T + 107, right, T + 121);
    p.volume_left = Area(L, lower, L + PANELS_LEFT_WIDTH, B - SCROLL_SIZE);
    p.volume_graph = Area(L + PANELS_LEFT_WIDTH, lower, right, B - SCROLL_SIZE);
    p.volume_toggle = Area(L, B - SCROLL_SIZE, L + PANELS_LEFT_WIDTH, B);
    ScrollBar_Layout(View_GetHorizontalScrollBar(), p.grid);
    ScrollBar_Layout(View_GetKeyboardScrollBar(), p.roll);
    ScrollBar_Layout(UnitList_GetScrollBar(), p.unit_rows);
}

const PanelsLayout& Panels_GetLayout() { return g_layout; }

void Panels_SetVolumeShown(bool shown) { g_volume_shown = shown; }
bool Panels_IsVolumeShown() { return g_volume_shown; }

void Panels_SetProjectCommand(void (*command)(Window* window)) { g_project_command = command; }
void Panels_SetAddUnitCommand(bool (*command)(Window* window)) { g_add_unit_command = command; }

void Number_Draw(int x, int y, int value, int digits)
{
    if (digits < 1) digits = 1;
    if (digits > 6) digits = 6;
    int limit = 1;
    for (int i = 0; i < digits; i++) limit *= 10;
    limit -= 1;
    const bool negative = value < 0;
    int magnitude = negative ? (value < -limit ? limit : -value) : (value > limit ? limit : value);
    int power = (limit + 1) / 10;
    bool started = false;
    for (int place = digits - 1; place >= 0; place--, power /= 10, x += 8) {
        int digit = magnitude / power;
        magnitude -= digit * power;
        if (digit == 0 && !started && place != 0) continue;
        if (negative && !started) Piece_Draw(x - 8, y, TENKEY_MINUS, 0, SLOT_TENKEY);
        started = true;
        Piece_Draw(x, y, TENKEY_DIGIT, digit, SLOT_TENKEY);
    }
}

void ProjectName_Render()
{
    Draw_FillSlot({0, 0, PROJECT_NAME_WIDTH, PANELS_ROW_HEIGHT}, 0, SLOT_PROJECT_NAME);
    Draw_TextToSlot(4, 3, Song_GetName(), PROJECT_NAME_COLOR, SLOT_PROJECT_NAME);
}

// Identities are the lowest free numbers, so the 32 units fit the ten slots; anything beyond is
// not drawn rather than written into another slot.
static bool NamePlace(const UnitRecord* unit, int* slot, int* top)
{
    if (!unit || unit->id < 0 || unit->id >= UNIT_NAMES_PER_SLOT * UNIT_NAME_SLOT_COUNT) return false;
    *slot = SLOT_UNIT_NAMES + unit->id / UNIT_NAMES_PER_SLOT;
    *top = PANELS_ROW_HEIGHT * (unit->id % UNIT_NAMES_PER_SLOT);
    return true;
}

static void RenderUnitName(const UnitRecord* unit)
{
    int slot, y;
    if (!NamePlace(unit, &slot, &y)) return;
    uint32_t color = unit->material_kind == MATERIAL_VOICE   ? UNIT_NAME_VOICE_COLOR
                     : unit->material_kind == MATERIAL_NOISE ? UNIT_NAME_NOISE_COLOR
                                                             : UNIT_NAME_PCM_COLOR;
    Draw_FillSlot({0, y, UNIT_NAME_WIDTH, y + PANELS_ROW_HEIGHT}, 0, slot);
    Draw_TextToSlot(4, y, unit->name, color, slot);
}

void UnitNames_Render(int index)
{
    if (index != UNIT_NAMES_ALL) {
        RenderUnitName(Unit_Get(index));
        return;
    }
    for (int i = 0; i < Units_GetMax(); i++) RenderUnitName(Unit_Get(i));
}

bool UnitNames_GetImage(int index, int* slot, Rect* source)
{
    int top;
    if (!NamePlace(Unit_Get(index), slot, &top)) return false;
    *source = {0, top, UNIT_NAME_WIDTH, top + UNIT_NAME_IMAGE_HEIGHT};
    return true;
}

// ---- Control panel --------------------------------------------------------------------------

void ControlPanel_Draw()
{
    const int x0 = g_layout.control_left, T = g_layout.client.top;
    Piece_Draw(x0, T, CONTROL_PANEL, 0, SLOT_CONTROL);
    Piece_Draw(x0 + 24, T + 24 + 12 * View_GetZoom(), UNIT_CHECK_MARK, 0, SLOT_UNIT);
    const int division = View_GetDivision();
    if (division <= 3) Piece_Draw(x0 + 96, T + 24 + 12 * division, UNIT_CHECK_MARK, 0, SLOT_UNIT);
    else Piece_Draw(x0 + 144, T + 24 + 12 * (division - 4), UNIT_CHECK_MARK, 0, SLOT_UNIT);
    Draw_Sprite(x0 + 280, T + 12, {0, 0, PROJECT_NAME_WIDTH, PANELS_ROW_HEIGHT}, SLOT_PROJECT_NAME);
    Number_Draw(x0 + 276, T + 40, Master_GetBeatNum(), 4);
    Number_Draw(x0 + 276, T + 60, static_cast<int>(Master_GetBeatTempo()), 4);
    Number_Draw(x0 + 412, T + 40, Master_GetMeasNum(), 4);
    const Rect tile = Piece_Rect(FREE_TILE);
    Draw_TileHorizontal(g_layout.free_area, &tile, 1, 0, SLOT_FREE);
}

bool ControlPanel_Pointer(int x, int y)
{
    if (!Input_LeftPressed()) return false;
    const int x0 = g_layout.control_left, T = g_layout.client.top;
    const int row = (y - T - 24) / 12;
    if (InsideOpen(x, y, x0 + 24, T + 24, x0 + 40, T + 72)) {
        View_SetZoom(row);
        return true;
    }
    if (InsideOpen(x, y, x0 + 96, T + 24, x0 + 112, T + 72)) {
        View_SetDivision(row);
        return true;
    }
    if (InsideOpen(x, y, x0 + 144, T + 24, x0 + 160, T + 72)) {
        if (row >= 1) View_SetDivision(row + 4);
        return true;
    }
    return false;
}

bool ProjectButton_Pointer(int x, int y)
{
    if (!Input_LeftPressed()) return false;
    const int x0 = g_layout.control_left, T = g_layout.client.top;
    if (!InsideOpen(x, y, x0 + 432, T + 12, x0 + 448, T + 28)) return false;
    if (g_project_command) g_project_command(g_window);
    Input_Reset();
    return true;
}

// ---- Tab panel ------------------------------------------------------------------------------

void TabPanel_Draw()
{
    const int X = g_layout.tab.left, Y = g_layout.tab.top;
    const bool kbd = View_IsKeyboardMode();
    Piece_Draw(X, Y, UNIT_TAB_PANEL, kbd ? 1 : 0, SLOT_UNIT);
    if (kbd && View_GetTool() == VIEW_TOOL_HAND) Piece_Draw(X + 16, Y + 24, UNIT_HAND_PRESSED, 0, SLOT_UNIT);
}

static void StepCurrentUnit(int delta)
{
    int current = Unit_GetCurrent();
    if (current < 0) return;
    int next = current + delta;
    if (next >= 0 && next < Units_Count()) UnitList_SetCurrent(next);
    Keyboard_CentreOnUnit();
    UnitList_CentreOnCurrent();
}

// Switching the mode changes the areas; the centring that follows needs this frame's new ones.
static void SetMode(bool keyboard)
{
    View_SetKeyboardMode(keyboard);
    View_SetTool(VIEW_TOOL_PENCIL);
    Panels_Layout(g_layout.client);
}

bool TabPanel_Pointer(int x, int y)
{
    if (!Input_LeftPressed()) return false;
    const int X = g_layout.tab.left, Y = g_layout.tab.top;
    auto button = [&](int left, int right) { return Rect_Contains({X + left, Y + 24, X + right, Y + 40}, x, y); };
    if (View_IsKeyboardMode()) {
        if (button(16, 32)) {
            View_SetTool(VIEW_TOOL_PENCIL);
        } else if (button(40, 56)) {
            View_SetTool(VIEW_TOOL_HAND);
        } else if (button(88, 104)) {
            StepCurrentUnit(-1);
        } else if (button(112, 128)) {
            StepCurrentUnit(+1);
        } else if (Rect_Contains({X, Y, X + 64, Y + 16}, x, y)) {
            SetMode(false);
            UnitList_CentreOnCurrent();
        } else {
            return false;
        }
        return true;
    }
    if (button(16, 32)) {
        if (PlayTune_IsPlaying()) return false;
        if (g_add_unit_command && g_add_unit_command(g_window)) UnitNames_Render(UNIT_NAMES_ALL);
        Input_Reset();
        return true;
    }
    if (button(112, 128)) {
        if (PlayTune_IsPlaying()) return false;
        Units_SetSelected(1);
        return true;
    }
    if (Rect_Contains({X + 64, Y, X + 144, Y + 16}, x, y)) {
        SetMode(true);
        UnitList_CentreOnCurrent();
        Keyboard_CentreOnUnit();
        return true;
    }
    return false;
}

// ---- Corner pieces and separators -------------------------------------------------------------

void Panels_DrawCorners()
{
    const int T = g_layout.client.top, R = g_layout.client.right, B = g_layout.client.bottom;
    if (g_volume_shown) {
        Piece_Draw(R - SCROLL_SIZE, B - SCROLL_SIZE - VOLUME_PANEL_HEIGHT, VOLUME_CORNER, 0, SLOT_VOLUME);
    }
    Piece_Draw(R - SCROLL_SIZE, T + CONTROL_PANEL_HEIGHT, UNIT_CORNER_RULER, 0, SLOT_UNIT);
    Piece_Draw(R - SCROLL_SIZE, B - SCROLL_SIZE, UNIT_CORNER_SCROLL, 0, SLOT_UNIT);
}

void Panels_DrawSeparators()
{
    if (!View_IsKeyboardMode()) return;
    const int y = g_layout.unit_list.bottom;
    Piece_Draw(g_layout.client.left, y, UNIT_SEPARATOR_LEFT, 0, SLOT_UNIT);
    Piece_Draw(g_layout.client.right - SCROLL_SIZE, y, UNIT_SEPARATOR_RIGHT, 0, SLOT_UNIT);
}
