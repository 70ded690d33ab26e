// The unit menu: CHANGE, EDIT, REMOVE and EXPORT for one unit, opened by a right click in the
// unit list. User-interface thread only.
#pragma once

struct Rect;
struct Window;

enum UnitMenuItem { UNIT_MENU_NONE = 0, UNIT_MENU_CHANGE = 1, UNIT_MENU_EDIT = 2, UNIT_MENU_REMOVE = 3, UNIT_MENU_EXPORT = 4 };

// Opens the menu for `unit` at the row whose top-left is (x, y): below the row, or above it when
// the row lies within 104 pixels of the client bottom; kept inside the client area.
void UnitMenu_Open(int x, int y, int unit);
void UnitMenu_Close();
bool UnitMenu_IsOpen();
// The menu's top-left.
void UnitMenu_GetPosition(int* left, int* top);
// What the items do; null does nothing. A command that removes a unit must stop the previews
// first (Preview_StopAll).
void UnitMenu_SetCommand(void (*command)(Window* window, int item, int unit));
void UnitMenu_SetWindow(Window* window);
// Offered the pointer third: keeps it while the cursor is over the menu or within 16 pixels of it
// toward the unit's row, otherwise hides the menu. A left press runs the hovered item on the
// menu's unit and hides the menu.
bool UnitMenu_Pointer(int x, int y);
// The menu, the frame around the unit's row and the hovered item, clipped to `client`.
void UnitMenu_Draw(const Rect& client);
