// Modal dialogs from templates: controls with numeric ids placed in dialog units, driven by a
// dialog procedure that receives MSG_INITDIALOG, MSG_COMMAND (id + notification), MSG_TIMER and
// MSG_CLOSE. Dialogs use the Window handle of platform/window.h. User-interface thread only,
// except Window_Post to a dialog, which any thread may call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window.h"

enum ControlKind {
    CONTROL_STATIC,      // text; style CONTROL_CENTER or CONTROL_RIGHT aligns it
    CONTROL_GROUP,       // group box with a caption
    CONTROL_BUTTON,      // push button; CONTROL_DEFAULT makes it the default
    CONTROL_EDIT,        // one-line edit; CONTROL_NUMBER for digits, CONTROL_READONLY
    CONTROL_MULTILINE,   // multi-line edit with vertical scrolling; Enter makes a new line
    CONTROL_UPDOWN,      // up-down arrows that step the integer in the control just before it
    CONTROL_CHECK,       // check box
    CONTROL_DROPLIST,    // drop-down list (no typing)
    CONTROL_LISTVIEW,    // list with 16 × 16 images, one column, single selection
    CONTROL_PROGRESS,    // progress bar, 0 to 100
};

enum : unsigned {
    CONTROL_CENTER = 1u << 0,
    CONTROL_RIGHT = 1u << 1,
    CONTROL_DEFAULT = 1u << 2,
    CONTROL_NUMBER = 1u << 3,
    CONTROL_READONLY = 1u << 4,
    CONTROL_HIDDEN = 1u << 5,
    CONTROL_DISABLED = 1u << 6,
    CONTROL_DECIMAL = 1u << 7,  // edit for a signed decimal number, typed without input method
};

// Notifications in the high word of MSG_COMMAND's wparam.
enum : unsigned {
    NOTIFY_CLICKED = 0,          // a button or check box was pressed
    NOTIFY_CHANGED = 0x0300,     // an edit's text changed (also when set by the program)
    NOTIFY_SELCHANGE = 1,        // the user chose another item of a list
    NOTIFY_ACTIVATE = 2,         // the user double-clicked or pressed Enter on a list item
};

// Standard button ids.
enum { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct ControlTemplate {
    ControlKind kind;
    int id;              // −1 for controls the program never addresses
    const char* text;    // UTF-8 initial text or caption
    int x, y, width, height;  // dialog units
    unsigned style;
};

struct DialogTemplate {
    const char* name;    // "DLG_ABOUT"; test hooks see it
    const char* title;
    int width, height;   // dialog units
    const ControlTemplate* controls;
    int control_count;
};

using DialogProc = intptr_t (*)(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam);

// Shows the dialog modally over `owner` (may be null) and returns the value given to Dialog_End.
// Escape and the close button send MSG_CLOSE; a procedure that returns 0 for it gets
// MSG_COMMAND IDCANCEL. −1 when the dialog cannot be made.
intptr_t Dialog_Run(Window* owner, const DialogTemplate* dialog_template, DialogProc proc,
                    intptr_t param);
// Ends the modal loop with `result` once the current message has been handled (also from
// MSG_INITDIALOG).
void Dialog_End(Window* dialog, intptr_t result);
const char* Dialog_GetName(const Window* dialog);

bool Dialog_HasItem(const Window* dialog, int id);
// Text of a static, group, button, check box, edit or the selected item of a drop-down list.
// Returns false for an unknown id.
bool Dialog_SetItemText(Window* dialog, int id, const char* text);
// Copies the text into `text` (cut to size − 1 bytes before a partial character); returns its
// full length, 0 for an unknown id.
size_t Dialog_GetItemText(const Window* dialog, int id, char* text, size_t size);
// Limits an edit to `characters` characters.
void Dialog_LimitText(Window* dialog, int id, int characters);
void Dialog_SetCheck(Window* dialog, int id, bool checked);
bool Dialog_GetCheck(const Window* dialog, int id);
void Dialog_EnableItem(Window* dialog, int id, bool enable);
bool Dialog_IsItemEnabled(const Window* dialog, int id);
void Dialog_ShowItem(Window* dialog, int id, bool show);
bool Dialog_IsItemVisible(const Window* dialog, int id);
// Range of an up-down control.
void Dialog_SetUpDownRange(Window* dialog, int id, int minimum, int maximum);
// Position of a progress bar, 0 to 100.
void Dialog_SetProgress(Window* dialog, int id, int percent);
int Dialog_GetProgress(const Window* dialog, int id);

// Lists (drop-down lists and list views). Indices count from 0; −1 is "no selection".
// Images of a list view, by "ICON" resource name (BMP or PNG bytes); index i is names[i].
void Dialog_ListSetImages(Window* dialog, int id, const char* const* names, int count);
// Appends an item; returns its index, −1 for an unknown id.
int Dialog_ListAdd(Window* dialog, int id, const char* text, int image);
void Dialog_ListClear(Window* dialog, int id);
int Dialog_ListGetCount(const Window* dialog, int id);
// Selects without notifying the procedure.
void Dialog_ListSetSelection(Window* dialog, int id, int index);
int Dialog_ListGetSelection(const Window* dialog, int id);
size_t Dialog_ListGetText(const Window* dialog, int id, int index, char* text, size_t size);
int Dialog_ListGetImage(const Window* dialog, int id, int index);
