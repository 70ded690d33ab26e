// dvArrange's resources: the menu "MENU_MAIN" with its command numbers. The dialog templates of
// the composer's own dialogs join them here.
#pragma once

#include "platform/menu.h"

// Menu commands; the number is the menu item's identifier.
enum : unsigned {
    CMD_ABOUT = 40003,
    CMD_QUIT = 40001,
    CMD_LOAD = 40016,
    CMD_SAVE = 40017,
    CMD_INITIALIZE = 40021,
    CMD_COPY_MEAS = 40024,
    CMD_PROPERTY = 40025,
    CMD_SAVE_AS = 40027,
    CMD_UNDO = 40030,
    CMD_REDO = 40031,
    CMD_BUILD_WAVE = 40033,
    CMD_VOLUME_CONTROL = 40034,
    CMD_CONFIG = 40036,
    CMD_COMMENT = 40037,
    CMD_OUTPUT_TUNE = 40038,
    CMD_DELAY_1 = 40039,
    CMD_DELAY_0 = 40040,
    CMD_EVENT_PAN = 40043,
    CMD_EVENT_VELOCITY = 40044,
    CMD_EVENT_VOLUME = 40045,
    // Edit › Cut, Delete and Play from selection, etc › Keyboard shortcuts.
    CMD_CUT = 40050,
    CMD_DELETE = 40051,
    CMD_PLAY_SELECTION = 40052,
    CMD_SHORTCUTS = 40053,
    // Setting › MIDI Input.
    CMD_MIDI_INPUT = 40060,
    // File › Recent Projects, newest first: CMD_RECENT_FIRST + 0 … 7.
    CMD_RECENT_FIRST = 40100,
    CMD_RECENT_LAST = 40107,
};

// "MENU_MAIN", in English; Language_TranslateMenu gives the Japanese texts.
extern const MenuTemplateItem ARRANGE_MENU[];
