/*
 * Holds the constant tables from which the menu bar and the unit and value dialogs are built. Each
 * dialog template points at its own control array and works out the count from the array's size,
 * so a row added there is counted without a second edit.
 */
#include "apps/voice/resources.h"

// The first number is the nesting level: 0 opens a top menu, 1 puts the item under the latest one.
// The array is handed over without a count, so the row with a null text has to stay last.
const MenuTemplateItem VOICE_MENU[] = {
    {0, 0, "File"},
    {1, CMD_INITIALIZE, "Initialize"},
    {1, CMD_LOAD, "Load *.dvvoice"},
    {1, CMD_SAVE, "Save"},
    {1, CMD_SAVE_AS, "Save As *.dvvoice"},
    {1, 0, ""},
    {1, CMD_QUIT, "Quit"},
    {0, 0, "Edit"},
    {1, CMD_UNDO, "Undo\tCtrl+Z"},
    {1, CMD_REDO, "Redo\tCtrl+Y"},
    {1, 0, ""},
    {1, CMD_COPY_A_TO_B, "Copy A to B"},
    {1, CMD_COPY_B_TO_A, "Copy B to A"},
    {0, 0, "Setting"},
    {1, CMD_UNIT, "Unit"},
    {1, CMD_CONFIG, "Config"},
    {1, CMD_VOLUME, "Volume"},
    {1, CMD_MIDI_INPUT, "MIDI Input"},
    {0, 0, "etc"},
    {1, CMD_ABOUT, "About"},
    {0, 0, nullptr},
};

// The meaning row is 34 units tall because the dialog procedure fills it with several lines of
// text.
static const ControlTemplate kUnitControls[] = {
    {CONTROL_STATIC, 1059, "== Unit Config ==", 8, 6, 184, 10, CONTROL_CENTER},
    {CONTROL_STATIC, 1081, "Basic Key", 12, 26, 48, 10, 0},
    {CONTROL_EDIT, UNIT_KEY_EDIT, "", 62, 24, 30, 12, CONTROL_NUMBER},
    {CONTROL_BUTTON, UNIT_KEY_UP, "+", 96, 24, 18, 12, 0},
    {CONTROL_BUTTON, UNIT_KEY_DOWN, "-", 116, 24, 18, 12, 0},
    {CONTROL_STATIC, UNIT_KEY_MEANING, "", 12, 44, 180, 34, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 88, 82, 50, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 142, 82, 50, 15, 0},
};
const DialogTemplate VOICE_UNIT_DIALOG = {"DLG_UNIT", "Unit", 200, 104, kUnitControls,
                                          sizeof(kUnitControls) / sizeof(kUnitControls[0])};

// Title, edits and Cancel share a right edge at 272 (8 + 264, 204 + 68, 222 + 50), which leaves a
// margin of 8 in the width of 280.
static const ControlTemplate kValueControls[] = {
    {CONTROL_STATIC, VALUE_TITLE, "", 8, 6, 264, 10, 0},
    {CONTROL_STATIC, VALUE_LABEL_1, "", 8, 24, 190, 10, 0},
    {CONTROL_EDIT, VALUE_EDIT_1, "", 204, 22, 68, 12, CONTROL_DECIMAL},
    {CONTROL_STATIC, VALUE_LABEL_2, "", 8, 40, 190, 10, 0},
    {CONTROL_EDIT, VALUE_EDIT_2, "", 204, 38, 68, 12, CONTROL_DECIMAL},
    {CONTROL_STATIC, VALUE_REASON, "", 8, 56, 264, 10, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 168, 72, 50, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 222, 72, 50, 15, 0},
};
const DialogTemplate VOICE_VALUE_DIALOG = {"DLG_VALUE", "Value", 280, 94, kValueControls,
                                           sizeof(kValueControls) / sizeof(kValueControls[0])};
