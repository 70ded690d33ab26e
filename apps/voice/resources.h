// The voice editor's resources: menu commands and template, the basic-key dialog, the drawing
// slots, and the sheet pieces as drawing rectangles.
#pragma once

#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/rect.h"
#include "resources/sheet_layout.h"

enum : unsigned {
    CMD_QUIT = 40002,
    CMD_CONFIG = 40010,
    CMD_VOLUME = 40011,
    CMD_ABOUT = 40013,
    CMD_LOAD = 40020,
    CMD_UNIT = 40024,
    CMD_INITIALIZE = 40026,
    CMD_SAVE = 40028,
    CMD_SAVE_AS = 40029,
    CMD_COPY_A_TO_B = 40032,
    CMD_COPY_B_TO_A = 40033,
    CMD_UNDO = 40040,
    CMD_REDO = 40041,
    CMD_MIDI_INPUT = 40050,
};

// "MENU_MAIN".
extern const MenuTemplateItem VOICE_MENU[];

// "DLG_UNIT": the unit's basic key as a note number.
constexpr int UNIT_KEY_EDIT = 1076;
constexpr int UNIT_KEY_UP = 1123;    // "+": an octave up
constexpr int UNIT_KEY_DOWN = 1124;  // "-": an octave down
constexpr int UNIT_KEY_MEANING = 1125;  // what the basic key changes
extern const DialogTemplate VOICE_UNIT_DIALOG;

// "DLG_VALUE": a value typed exactly, one or two fields with their ranges and the reason a value
// was refused.
constexpr int VALUE_TITLE = 1201;
constexpr int VALUE_LABEL_1 = 1202;
constexpr int VALUE_EDIT_1 = 1203;
constexpr int VALUE_LABEL_2 = 1204;
constexpr int VALUE_EDIT_2 = 1205;
constexpr int VALUE_REASON = 1206;
extern const DialogTemplate VOICE_VALUE_DIALOG;

// Drawing slots.
constexpr int SLOT_SPLASH = 0;
constexpr int SLOT_MONITOR = 1;
constexpr int SLOT_SLIDERFLD = 2;
constexpr int SLOT_SCROLL_H = 3;
constexpr int SLOT_SCROLL_V = 4;
constexpr int SLOT_KEYBOARD = 5;
constexpr int SLOT_VOICESW = 6;
constexpr int SLOT_VOICEVOL = 7;
constexpr int SLOT_SYMBOL = 8;
constexpr int SLOT_PRESET = 9;
constexpr int SLOT_ETCETERA = 10;
constexpr int SLOT_TENKEY = 15;
constexpr int SLOT_WAVE_CANVAS = 16;
constexpr int SLOT_ENVELOPE_CANVAS = 17;
constexpr int SLOT_LABEL = 18;  // scratch for a line of text drawn over the panels
constexpr int CANVAS_WIDTH = 200;
constexpr int CANVAS_HEIGHT = 128;

// The client area: fixed width, at least this tall.
constexpr int VOICE_WIDTH = 592;
constexpr int VOICE_HEIGHT = 288;

