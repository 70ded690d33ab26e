// The unit list: which unit is current and how the list is drawn.
#include "apps/arrange/unit_list.h"

#include "apps/arrange/panels.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/scroll_bar.h"

static ScrollBar g_scroll;
static int g_current = 0;
static bool g_mute_shown = true;

void UnitList_Reset()
{
    g_current = 0;
    g_mute_shown = true;
    ScrollBar_Init(&g_scroll);
    ScrollBar_SetSurface(&g_scroll, SLOT_SCROLL_V, 1);
    ScrollBar_SetLength(&g_scroll, PANELS_ROW_HEIGHT * Units_GetMax());
}

void Panels_SetMuteShown(bool shown) { g_mute_shown = shown; }

int Unit_GetCurrent()
{
    int count = Units_Count();
    if (count <= 0) return -1;
    return g_current < count ? g_current : count - 1;
}

void Unit_Select(int index, bool selected)
{
    UnitRecord* unit = index < Units_Count() ? Unit_Get(index) : nullptr;
    if (!unit) return;
    g_current = index;
    unit->selected = selected ? 1 : 0;
}

void UnitList_SetCurrent(int index)
{
    if (index >= 0 && index < Units_Count()) g_current = index;
}

void UnitList_CentreOnCurrent()
{
    const PanelsLayout& layout = Panels_GetLayout();
    Panels_Layout(layout.client);
    int current = Unit_GetCurrent();
    if (current < 0) return;
    int height = layout.unit_list.bottom - layout.unit_list.top;
    ScrollBar_SetOffset(&g_scroll, PANELS_ROW_HEIGHT * current - height / 2 + 8);
}

ScrollBar* UnitList_GetScrollBar() { return &g_scroll; }

void UnitList_Draw()
{
    const Rect list = Panels_GetLayout().unit_list;
    const int scroll = ScrollBar_GetOffset(&g_scroll);
    const Rect tile = Piece_Rect(UNIT_LIST_TILE);
    Draw_TileVertical(list, &tile, 1, scroll, SLOT_UNIT);
    const int current = Unit_GetCurrent();
    if (current < 0) return;
    const int x = list.left + 16;
    for (int i = 0; i < Units_GetMax(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        if (!unit) continue;
        int y = list.top + PANELS_ROW_HEIGHT * i - scroll;
        if (y <= list.top - PANELS_ROW_HEIGHT || y >= list.bottom) continue;
        const int selected = unit->selected ? 1 : 0;
        Draw_Sprite(x, y, Piece_Rect(UNIT_ROW, selected), SLOT_UNIT);
        if (g_mute_shown) {
            Draw_Sprite(x, y, Piece_Rect(UNIT_SPEAKER, selected), SLOT_UNIT);
            if (unit->played) Draw_Sprite(x, y, Piece_Rect(UNIT_PLAYED), SLOT_UNIT);
        }
        if (i == current) Draw_Sprite(x, y, Piece_Rect(UNIT_CURRENT_FRAME), SLOT_UNIT);
        int slot;
        Rect name;
        if (UnitNames_GetImage(i, &slot, &name)) Draw_Sprite(list.left + 32, y + 2, name, slot);
    }
}
