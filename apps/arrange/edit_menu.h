// The edit menu: the pop-up the selection strip opens, through which the selection is copied,
// cleared, deleted, transposed or re-scoped, or the clipboard pasted or inserted at it.
// User-interface thread only.
#pragma once

struct Rect;

enum EditMenuItem {
    EDIT_MENU_NONE = -1,
    EDIT_MENU_COPY,
    EDIT_MENU_CLEAR,
    EDIT_MENU_DELETE,
    EDIT_MENU_TRANSPOSE,
    EDIT_MENU_PASTE,
    EDIT_MENU_INSERT,
    EDIT_MENU_SCOPE,
};

constexpr int EDIT_MENU_WIDTH = 88;
constexpr int EDIT_MENU_HEIGHT = 96;        // edit form: COPY, CLEAR, DELETE, TRANSPOSE, SCOPE
constexpr int EDIT_MENU_PASTE_HEIGHT = 64;  // paste form: PASTE, INSERT, SCOPE

// Opens the menu at (x − 44, y), kept inside the client area: the paste form when the selection
// is empty, the edit form otherwise.
void EditMenu_Open(int x, int y);
void EditMenu_Close();
bool EditMenu_IsOpen();
bool EditMenu_IsPasteForm();
void EditMenu_GetPosition(int* left, int* top);
// The item under (x, y) of the open menu's form, or EDIT_MENU_NONE.
int EditMenu_ItemAt(int x, int y);
// Offered the pointer after the repeat menu: keeps it while the cursor is over the menu or up to
// 16 pixels above it, otherwise hides the menu. A left press hides the menu and runs the item
// under it (the dialogs are refused while a song plays).
bool EditMenu_Pointer(int x, int y);
// Cut (Ctrl+X, Edit › Cut): closes the menu, copies the selection to the clipboard and empties it
// (one undo step); time stays, so a paste at the same place puts it back. The caller refuses it
// while a song plays.
void EditMenu_Cut();
// Runs an item on the current selection; TRANSPOSE and SCOPE open their dialogs over the main
// window, then reset the input state.
void EditMenu_Run(int item);
// The menu and its hovered item, clipped to `client`.
void EditMenu_Draw(const Rect& client);
