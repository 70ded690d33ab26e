// Menus built from templates: items carry command numbers, and their texts are readable and
// writable by position (the language switch rewrites them). User-interface thread only.
#pragma once

#include <cstddef>

struct Menu;  // opaque

// One item of a menu template. Items follow each other depth-first: an item whose next item has
// a greater depth opens a submenu holding those deeper items. A null text ends the template; an
// empty text is a separator.
struct MenuTemplateItem {
    int depth;           // 0 for the menu bar's own items
    unsigned command;    // 0 for submenu openers and separators
    const char* text;    // UTF-8; "\t" separates the shortcut label
};

// Builds a menu tree. Null when the template is malformed (a depth jump of more than one).
Menu* Menu_Load(const MenuTemplateItem* items);
// Frees the menu and its submenus; detach it from its window first (Window_Destroy does).
void Menu_Destroy(Menu* menu);

int Menu_GetItemCount(const Menu* menu);
// Copies the text of the item at `position` into `text` (cut to size − 1 bytes, before a partial
// UTF-8 character) and returns its full length, or −1 when there is no such item.
int Menu_GetItemText(const Menu* menu, int position, char* text, size_t size);
// Replaces the item's text, keeping its command and submenu. Returns false for no such item.
bool Menu_SetItemText(Menu* menu, int position, const char* text);
// The item's command number (0 for submenus and separators), or −1 for no such item.
int Menu_GetItemCommand(const Menu* menu, int position);
// The submenu the item opens, or null.
Menu* Menu_GetSubmenu(const Menu* menu, int position);
// Removes the first item with `command`, searching submenus too. Returns whether one was found.
bool Menu_RemoveCommand(Menu* menu, unsigned command);
// Greys out or enables every item with `command`.
void Menu_EnableCommand(Menu* menu, unsigned command, bool enable);
// Replaces the text of every item with `command`. Returns whether there was one.
bool Menu_SetCommandText(Menu* menu, unsigned command, const char* text);
// Hides or shows again every item with `command`; a hidden item cannot be activated.
void Menu_ShowCommand(Menu* menu, unsigned command, bool show);
// Sends MSG_COMMAND for `command` to the window the menu bar belongs to, as a click does.
// For tests and keyboard shortcuts. Returns false when no enabled item has that command.
bool Menu_Activate(Menu* menu, unsigned command);
