/*
 * Keeps the one unit menu in a static record that opening fills, the pointer handler updates and
 * drawing reads. The position is limited to the client area again on each pointer and draw pass,
 * since the window may have changed size meanwhile. A chosen item goes to the registered command
 * with the registered window, so both need setting before the menu is of use.
 */
#include "apps/arrange/unit_menu.h"

#include "apps/arrange/panels.h"
#include "apps/arrange/pointer.h"
#include "framework/draw.h"
#include "framework/input.h"

constexpr int MENU_WIDTH = 128;
constexpr int MENU_HEIGHT = 80;
constexpr int MENU_MARGIN = 16;

struct UnitMenu {
    bool visible;
    bool above;     // opened above the unit's row
    int left, top;
    int row_y;      // the unit's row at opening
    int unit;
    int hovered;    // UnitMenuItem
};

static UnitMenu g_menu;
static Window* g_window = nullptr;
static void (*g_command)(Window*, int, int) = nullptr;

// The near edges are applied last, so in a client too small for the menu its top left corner stays
// visible. With a client bottom of 480 the top is at most 392.
static void KeepInside(const Rect& client)
{
    const int right = client.right - (MENU_WIDTH + 8);
    const int bottom = client.bottom - (MENU_HEIGHT + 8);
    if (g_menu.left > right) g_menu.left = right;
    if (g_menu.top > bottom) g_menu.top = bottom;
    if (g_menu.left < 8) g_menu.left = 8;
    if (g_menu.top < 8) g_menu.top = 8;
}

void UnitMenu_Open(int x, int y, int unit)
{
    const Rect& client = Panels_GetLayout().client;
    // 96 is the 16 of the row plus the menu's 80. With a client bottom of 480, a row at y 376
    // opens the menu above at 296, one at 375 below at 391.
    const bool above = y + 96 >= client.bottom - 8;
    g_menu = UnitMenu{true, above, x, above ? y - 80 : y + 16, y, unit, UNIT_MENU_NONE};
    KeepInside(client);
}

void UnitMenu_Close() { g_menu.visible = false; }
bool UnitMenu_IsOpen() { return g_menu.visible; }

void UnitMenu_GetPosition(int* left, int* top)
{
    *left = g_menu.left;
    *top = g_menu.top;
}
void UnitMenu_SetCommand(void (*command)(Window*, int, int)) { g_command = command; }
void UnitMenu_SetWindow(Window* window) { g_window = window; }

bool UnitMenu_Pointer(int x, int y)
{
    if (!g_menu.visible) return false;
    KeepInside(Panels_GetLayout().client);
    // The margin lies toward the row, so the cursor can travel from the row into the menu.
    const int top = g_menu.above ? g_menu.top : g_menu.top - MENU_MARGIN;
    const int bottom = g_menu.top + MENU_HEIGHT + (g_menu.above ? MENU_MARGIN : 0);
    if (x < g_menu.left || x >= g_menu.left + MENU_WIDTH || y < top || y >= bottom) {
        g_menu.visible = false;
        return false;
    }
    Pointer_Get()->focus = FOCUS_UNIT_MENU;
    const int dx = x - g_menu.left, dy = y - g_menu.top;
    // Four items of 16 pixels inside an 8-pixel border: dy 40 gives 1 + 32 / 16 = 3, and dy 71,
    // the last row, gives 4.
    g_menu.hovered = dx >= 8 && dx < 120 && dy >= 8 && dy < 72 ? 1 + (dy - 8) / 16 : UNIT_MENU_NONE;
    if (Input_LeftPressed()) {
        // Hidden before the command runs, as the command may open a dialog.
        g_menu.visible = false;
        if (g_menu.hovered != UNIT_MENU_NONE && g_command) g_command(g_window, g_menu.hovered, g_menu.unit);
    }
    return true;
}

void UnitMenu_Draw(const Rect& client)
{
    if (!g_menu.visible) return;
    KeepInside(client);
    Draw_SpriteClipped(client, g_menu.left, g_menu.top, Piece_Rect(MENU_UNIT), SLOT_MENU);
    Draw_SpriteClipped(client, g_menu.left, g_menu.row_y, Piece_Rect(MENU_UNIT_ROW_FRAME), SLOT_MENU);
    if (g_menu.hovered != UNIT_MENU_NONE) {
        Draw_SpriteClipped(client, g_menu.left + 8, g_menu.top + 8 + 16 * (g_menu.hovered - 1),
                           Piece_Rect(MENU_HI_UNIT, g_menu.hovered - 1), SLOT_MENU);
    }
}
