/*
 * Runs the pop-up menu of edit commands for the selected clock range. EditMenu_Open places it and
 * fixes its form: paste commands when the selection is empty, otherwise commands on the range.
 * EditMenu_Pointer then tracks the cursor, closes the menu when it leaves, and on a click passes
 * the hovered item to EditMenu_Run. EditMenu_Draw paints the same state, g_menu, so the highlight
 * follows the last pointer call.
 */
#include "apps/arrange/edit_menu.h"

#include "apps/arrange/dialogs_edit.h"
#include "apps/arrange/edit.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/session.h"
#include "framework/draw.h"
#include "framework/input.h"

constexpr int MENU_MARGIN = 16;  // the menu stays open while the cursor is this far above it
constexpr int ITEM_HEIGHT = 16;

struct EditMenu {
    bool visible;
    bool paste_form;
    int left, top;
    int hovered;  // EditMenuItem
};

static EditMenu g_menu = {false, false, 0, 0, EDIT_MENU_NONE};

// Rows from top to bottom. The order must match the menu pictures, since a row's index gives both
// its click area and its highlight; the counts 5 and 3 are repeated in EditMenu_ItemAt and
// EditMenu_Draw.
static const int kEditForm[] = {EDIT_MENU_COPY, EDIT_MENU_CLEAR, EDIT_MENU_DELETE, EDIT_MENU_TRANSPOSE, EDIT_MENU_SCOPE};
static const int kPasteForm[] = {EDIT_MENU_PASTE, EDIT_MENU_INSERT, EDIT_MENU_SCOPE};

static int Height() { return g_menu.paste_form ? EDIT_MENU_PASTE_HEIGHT : EDIT_MENU_HEIGHT; }

// Keeps 8 pixels free at the edges. The left and top limits are applied last, so in a client area
// too small for the menu its top left corner stays in view. The height depends on paste_form,
// which must be set first.
static void KeepInside(const Rect& client)
{
    const int right = client.right - (EDIT_MENU_WIDTH + 8);
    const int bottom = client.bottom - (Height() + 8);
    if (g_menu.left > right) g_menu.left = right;
    if (g_menu.top > bottom) g_menu.top = bottom;
    if (g_menu.left < 8) g_menu.left = 8;
    if (g_menu.top < 8) g_menu.top = 8;
}

void EditMenu_Open(int x, int y)
{
    int32_t start = 0, end = 0;
    Selection_Get(&start, &end);
    g_menu = EditMenu{true, start == end, x - EDIT_MENU_WIDTH / 2, y, EDIT_MENU_NONE};
    KeepInside(Panels_GetLayout().client);
}

void EditMenu_Close() { g_menu.visible = false; }
bool EditMenu_IsOpen() { return g_menu.visible; }
bool EditMenu_IsPasteForm() { return g_menu.paste_form; }

void EditMenu_GetPosition(int* left, int* top)
{
    *left = g_menu.left;
    *top = g_menu.top;
}

// Rows start 8 pixels inside the menu and are 16 high: dy 40 gives (40 - 8) / 16 = 2, Delete in
// the edit form and Scope in the paste form. The bounds test must precede the division, which
// would round dy 7 to row 0 and could index past the table.
int EditMenu_ItemAt(int x, int y)
{
    const int dx = x - g_menu.left, dy = y - g_menu.top;
    const int count = g_menu.paste_form ? 3 : 5;
    if (dx < 8 || dx >= EDIT_MENU_WIDTH - 8 || dy < 8 || dy >= 8 + ITEM_HEIGHT * count) return EDIT_MENU_NONE;
    const int position = (dy - 8) / ITEM_HEIGHT;
    return g_menu.paste_form ? kPasteForm[position] : kEditForm[position];
}

// Reads the selection anew, so a command works on the range as it is at the click. EDIT_MENU_NONE
// falls through to nothing.
void EditMenu_Run(int item)
{
    int32_t start = 0, end = 0;
    Selection_Get(&start, &end);
    // The song is never changed under the sound thread; a menu left open may be clicked while
    // a song plays.
    const bool changes = item == EDIT_MENU_CLEAR || item == EDIT_MENU_DELETE || item == EDIT_MENU_PASTE ||
                         item == EDIT_MENU_INSERT;
    if (changes && !PlayState_CheckNotPlaying(Session_GetWindow())) return;
    switch (item) {
    case EDIT_MENU_COPY: Edit_Copy(start, end); break;
    case EDIT_MENU_CLEAR: Edit_Clear(start, end); break;
    case EDIT_MENU_DELETE: Edit_Delete(start, end); break;
    case EDIT_MENU_PASTE: Edit_Paste(start, 1); break;
    case EDIT_MENU_INSERT: Edit_Insert(start, 1); break;
    case EDIT_MENU_TRANSPOSE:
        EventVolumeDialog_Open(Session_GetWindow(), EVENT_VOLUME_TRANSPOSE);
        Input_Reset();
        break;
    case EDIT_MENU_SCOPE:
        ScopeDialog_Open(Session_GetWindow());
        Input_Reset();
        break;
    default: break;
    }
}

// Copies first, because Edit_Clear removes the events the clipboard needs. Only the clear takes an
// undo step, so one undo brings the events back.
void EditMenu_Cut()
{
    int32_t start = 0, end = 0;
    Selection_Get(&start, &end);
    EditMenu_Close();
    Edit_Copy(start, end);
    Edit_Clear(start, end);
}

// Returns whether the menu took the pointer. The strip above the menu counts as inside but holds
// no item, so a click there only closes it.
bool EditMenu_Pointer(int x, int y)
{
    if (!g_menu.visible) return false;
    // The client area may have changed since the last call, so the position is corrected before
    // the cursor is tested against it.
    KeepInside(Panels_GetLayout().client);
    if (x < g_menu.left || x >= g_menu.left + EDIT_MENU_WIDTH || y < g_menu.top - MENU_MARGIN || y >= g_menu.top + Height()) {
        g_menu.visible = false;
        return false;
    }
    Pointer_Get()->focus = FOCUS_EDIT_MENU;
    g_menu.hovered = EditMenu_ItemAt(x, y);
    if (Input_LeftPressed()) {
        // Hidden before the command runs, so the menu is already closed while a dialog opened by
        // EditMenu_Run is up.
        g_menu.visible = false;
        EditMenu_Run(g_menu.hovered);
    }
    return true;
}

static const SheetPiece* Highlight(int item)
{
    switch (item) {
    case EDIT_MENU_COPY: return &MENU_HI_COPY;
    case EDIT_MENU_CLEAR: return &MENU_HI_CLEAR;
    case EDIT_MENU_DELETE: return &MENU_HI_DELETE;
    case EDIT_MENU_TRANSPOSE: return &MENU_HI_TRANSPOSE;
    case EDIT_MENU_PASTE: return &MENU_HI_PASTE;
    case EDIT_MENU_INSERT: return &MENU_HI_INSERT;
    case EDIT_MENU_SCOPE: return &MENU_HI_SCOPE;
    default: return nullptr;
    }
}

void EditMenu_Draw(const Rect& client)
{
    if (!g_menu.visible) return;
    KeepInside(client);
    Draw_SpriteClipped(client, g_menu.left, g_menu.top, Piece_Rect(g_menu.paste_form ? MENU_PASTE : MENU_EDIT), SLOT_MENU);
    const SheetPiece* highlight = Highlight(g_menu.hovered);
    if (!highlight) return;
    const int* form = g_menu.paste_form ? kPasteForm : kEditForm;
    const int count = g_menu.paste_form ? 3 : 5;
    // Finds the hovered item's row in the current form; row 2 is drawn 8 + 16 * 2 = 40 pixels
    // below the top, where EditMenu_ItemAt expects it.
    for (int position = 0; position < count; position++) {
        if (form[position] == g_menu.hovered) {
            Draw_SpriteClipped(client, g_menu.left + 8, g_menu.top + 8 + ITEM_HEIGHT * position, Piece_Rect(*highlight),
                               SLOT_MENU);
        }
    }
}
