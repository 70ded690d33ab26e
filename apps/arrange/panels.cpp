// The composer's layout and scroll bars, sheets, number drawing, name surfaces and corner pieces.
// The control and tab panels live in control_panel.cpp, the unit list in unit_list.cpp, the grid
// and the roll in editor_view.cpp.
#include "apps/arrange/panels.h"

#include <cstdint>

#include "apps/arrange/editing.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/digits.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/scroll_bar.h"
#include "framework/surface.h"

constexpr int TAB_HEIGHT = 48;
constexpr int SEPARATOR_HEIGHT = 8;
constexpr int VOLUME_PANEL_HEIGHT = 128;
constexpr int SCROLL_SIZE = 16;

// Filled by Panels_Layout and read by the drawing steps, so it holds the previous rectangles until
// the next layout.
static PanelsLayout g_layout;
static bool g_volume_shown = false;
static ScrollBar g_grid_bar, g_keyboard_bar, g_unit_bar;

void Piece_Draw(int x, int y, const SheetPiece& piece, int i, int slot)
{
    Draw_Sprite(x, y, Piece_Rect(piece, i), slot);
}

// A rectangle whose far edges never lie before its near ones, so a window smaller than the panels
// need gives empty areas rather than inverted ones.
static Rect Area(int left, int top, int right, int bottom)
{
    // Only the far edge moves: in a client area 100 wide starting at 0, the unit rows would run
    // from 144 to 84 and become 144 to 144, which is empty.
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
        // A failure is only remembered, so the remaining sheets still load and the caller gets one
        // answer for all of them.
        if (!Surface_LoadResource(sheet.name, sheet.slot, 0)) ok = false;
    }
    // Each name slot is one 112 by 160 surface, ten rows of 16 pixels, and the ten slots follow
    // each other from SLOT_UNIT_NAMES.
    for (int i = 0; i < UNIT_NAME_SLOT_COUNT; i++) {
        if (!Surface_CreateBlank(UNIT_NAME_WIDTH, PANELS_ROW_HEIGHT * UNIT_NAMES_PER_SLOT, SLOT_UNIT_NAMES + i, 0)) {
            ok = false;
        }
    }
    if (!Surface_CreateBlank(PROJECT_NAME_WIDTH, PROJECT_NAME_WIDTH, SLOT_PROJECT_NAME, 0)) ok = false;
    return ok;
}

void Panels_Clear()
{
    g_volume_shown = false;
    g_layout = PanelsLayout{};
}

void Panels_Layout(const Rect& client)
{
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    const bool vol = g_volume_shown;
    const bool kbd = Editing_IsKeyboardMode();
    PanelsLayout& p = g_layout;
    p.client = client;
    // The panel keeps its full width and sits at the right edge. With R = 1000 it starts at 528;
    // with R = 400 the difference is -72, so it starts at 0 and runs past the right edge.
    p.control_left = R - CONTROL_PANEL_WIDTH < 0 ? 0 : R - CONTROL_PANEL_WIDTH;
    const int x0 = p.control_left;
    p.control = {x0, T, x0 + CONTROL_PANEL_WIDTH, T + CONTROL_PANEL_HEIGHT};
    p.free_area = Area(L, T, x0, T + CONTROL_PANEL_HEIGHT);
    const int tab_top = T + CONTROL_PANEL_HEIGHT;
    const int list_top = tab_top + TAB_HEIGHT;
    p.tab = {L, tab_top, L + PANELS_LEFT_WIDTH, list_top};
    // The lower edge of the editing areas, above the bottom scroll bar and, when shown, the volume
    // panel: with B = 600 it is 584, or 456 with the panel.
    const int lower = vol ? B - SCROLL_SIZE - VOLUME_PANEL_HEIGHT : B - SCROLL_SIZE;
    // Keyboard mode keeps a single unit row, since the roll takes the space below it.
    const int list_bottom = kbd ? list_top + PANELS_ROW_HEIGHT : lower;
    const int right = R - SCROLL_SIZE;
    p.unit_list = Area(L, list_top, L + PANELS_LEFT_WIDTH, list_bottom);
    p.unit_rows = Area(L + PANELS_LEFT_WIDTH, list_top, right, list_bottom);
    if (kbd) {
        // The gap left here is where Panels_DrawSeparators draws. With T = 0 the list starts at
        // 128, its row ends at 144 and the roll starts at 152.
        const int roll_top = list_top + PANELS_ROW_HEIGHT + SEPARATOR_HEIGHT;
        p.keyboard = Area(L, roll_top, L + PANELS_LEFT_WIDTH, lower);
        p.roll = Area(L + PANELS_LEFT_WIDTH, roll_top, right, lower);
    } else {
        // Empty rather than left over from keyboard mode, because the roll's scroll bar is still
        // laid out from this rectangle below.
        p.keyboard = {L, list_top, L, list_top};
        p.roll = {L + PANELS_LEFT_WIDTH, list_top, L + PANELS_LEFT_WIDTH, list_top};
    }
    // The grid spans the whole height from the tab row down to the horizontal scroll bar, so it
    // overlaps the unit rows, the roll and the volume graph.
    p.grid = Area(L + PANELS_LEFT_WIDTH, tab_top, right, B - SCROLL_SIZE);
    // Both strips lie within the tab row's height, which runs from T + 80 to T + 128.
    p.marker_strip = Area(L + PANELS_LEFT_WIDTH, T + 90, right, T + 106);
    p.selection_strip = Area(L + PANELS_LEFT_WIDTH, T + 107, right, T + 121);
    p.volume_left = Area(L, lower, L + PANELS_LEFT_WIDTH, B - SCROLL_SIZE);
    p.volume_graph = Area(L + PANELS_LEFT_WIDTH, lower, right, B - SCROLL_SIZE);
    p.volume_toggle = Area(L, B - SCROLL_SIZE, L + PANELS_LEFT_WIDTH, B);
    // The bars are placed last because each takes its position from a rectangle computed above.
    ScrollBar_Layout(Panels_GetGridScrollBar(), p.grid);
    ScrollBar_Layout(Panels_GetKeyboardScrollBar(), p.roll);
    ScrollBar_Layout(Panels_GetUnitScrollBar(), p.unit_rows);
}

const PanelsLayout& Panels_GetLayout() { return g_layout; }

// Only stores the flag: the rectangles change at the next Panels_Layout, while Panels_DrawCorners
// reads the flag directly.
void Panels_SetVolumeShown(bool shown) { g_volume_shown = shown; }
bool Panels_IsVolumeShown() { return g_volume_shown; }

ScrollBar* Panels_GetGridScrollBar() { return &g_grid_bar; }
ScrollBar* Panels_GetKeyboardScrollBar() { return &g_keyboard_bar; }
ScrollBar* Panels_GetUnitScrollBar() { return &g_unit_bar; }

void Number_Draw(int x, int y, int value, int digits)
{
    static constexpr DigitSheet kDigits = {TENKEY_DIGIT, TENKEY_MINUS, 8, 8, SLOT_TENKEY};
    // A digit count outside 1 to 6 is brought to the nearer limit, so 0 draws one cell and 9 draws
    // six.
    Digits_Draw(kDigits, nullptr, x, y, value, digits < 1 ? 1 : digits > 6 ? 6 : digits);
}

void ProjectName_Render()
{
    // The old name is wiped first, otherwise the end of a longer one would stay visible behind a
    // shorter one.
    Draw_FillSlot({0, 0, PROJECT_NAME_WIDTH, PANELS_ROW_HEIGHT}, 0, SLOT_PROJECT_NAME);
    Draw_TextToSlot(4, 3, Song_GetName(), PROJECT_NAME_COLOR, SLOT_PROJECT_NAME);
}

// Identities are the lowest free numbers, so the 32 units fit the ten slots; anything beyond is
// not drawn rather than written into another slot.
static bool NamePlace(const UnitRecord* unit, int* slot, int* top)
{
    // Also turns away a null unit, so callers can pass the result of Unit_Get unchecked. Identity
    // 23 gives slot 22 and top 48: the third slot, fourth row.
    if (!unit || unit->id < 0 || unit->id >= UNIT_NAMES_PER_SLOT * UNIT_NAME_SLOT_COUNT) return false;
    *slot = SLOT_UNIT_NAMES + unit->id / UNIT_NAMES_PER_SLOT;
    *top = PANELS_ROW_HEIGHT * (unit->id % UNIT_NAMES_PER_SLOT);
    return true;
}

static void RenderUnitName(const UnitRecord* unit)
{
    int slot, y;
    if (!NamePlace(unit, &slot, &y)) return;
    // Any kind other than voice or noise gets the PCM colour.
    uint32_t color = unit->material_kind == MATERIAL_VOICE   ? UNIT_NAME_VOICE_COLOR
                     : unit->material_kind == MATERIAL_NOISE ? UNIT_NAME_NOISE_COLOR
                                                             : UNIT_NAME_PCM_COLOR;
    // Clears just this unit's row, since nine other names share the surface.
    Draw_FillSlot({0, y, UNIT_NAME_WIDTH, y + PANELS_ROW_HEIGHT}, 0, slot);
    Draw_TextToSlot(4, y, unit->name, color, slot);
}

void UnitNames_Render(int index)
{
    if (index != UNIT_NAMES_ALL) {
        RenderUnitName(Unit_Get(index));
        return;
    }
    // Walks every index up to the maximum; those without a unit are skipped by NamePlace.
    for (int i = 0; i < Units_GetMax(); i++) RenderUnitName(Unit_Get(i));
}

// Finds the place by the unit's identity, not its index, so it matches what RenderUnitName drew.
// It renders nothing itself: a changed name or kind shows only after UnitNames_Render. On false,
// slot and source are left untouched.
bool UnitNames_GetImage(int index, int* slot, Rect* source)
{
    int top;
    if (!NamePlace(Unit_Get(index), slot, &top)) return false;
    *source = {0, top, UNIT_NAME_WIDTH, top + UNIT_NAME_IMAGE_HEIGHT};
    return true;
}

// ---- Corner pieces and separators -------------------------------------------------------------

void Panels_DrawCorners()
{
    const int T = g_layout.client.top, R = g_layout.client.right, B = g_layout.client.bottom;
    // This corner fills the scroll bar column beside the top of the volume panel, so it is drawn
    // only with the panel.
    if (g_volume_shown) {
        Piece_Draw(R - SCROLL_SIZE, B - SCROLL_SIZE - VOLUME_PANEL_HEIGHT, VOLUME_CORNER, 0, SLOT_VOLUME);
    }
    Piece_Draw(R - SCROLL_SIZE, T + CONTROL_PANEL_HEIGHT, UNIT_CORNER_RULER, 0, SLOT_UNIT);
    Piece_Draw(R - SCROLL_SIZE, B - SCROLL_SIZE, UNIT_CORNER_SCROLL, 0, SLOT_UNIT);
}

void Panels_DrawSeparators()
{
    if (!Editing_IsKeyboardMode()) return;
    // The separator starts where the single unit row ends, which is 8 pixels above the roll.
    const int y = g_layout.unit_list.bottom;
    Piece_Draw(g_layout.client.left, y, UNIT_SEPARATOR_LEFT, 0, SLOT_UNIT);
    Piece_Draw(g_layout.client.right - SCROLL_SIZE, y, UNIT_SEPARATOR_RIGHT, 0, SLOT_UNIT);
}
