// The player's resources: menu commands, the menu template, the drawing slots and the screen
// layout of the bitmap sheet "BMP_PLAYER".
#pragma once

#include "platform/menu.h"
#include "platform/rect.h"
#include "resources/sheet_layout.h"

enum : unsigned {
    CMD_QUIT = 40002,
    CMD_CONFIG = 40015,
    CMD_VOLUME = 40016,
    CMD_ABOUT = 40019,
    CMD_LOAD = 40021,
    CMD_FADEOUT = 40024,  // removed from the menu when the window is created
};

// "MENU_MAIN".
extern const MenuTemplateItem PLAYER_MENU[];

// Drawing slots.
constexpr int SLOT_PLAYER = 0;  // "BMP_PLAYER"
constexpr int SLOT_TENKEY = 1;  // "BMP_TENKEY"
constexpr int SLOT_NAME = 2;    // the tune name, drawn once per load

constexpr int PLAYER_WIDTH = 160;
constexpr int PLAYER_HEIGHT = 72;
constexpr int NAME_WIDTH = 152;
constexpr int NAME_HEIGHT = 16;
constexpr unsigned PLAYER_TEXT_COLOR = 0x0080F000;  // RGB(0, 240, 128) as 0x00BBGGRR
static_assert(DVPLAYER_BACKGROUND.first.right - DVPLAYER_BACKGROUND.first.left == PLAYER_WIDTH &&
              DVPLAYER_BACKGROUND.first.bottom - DVPLAYER_BACKGROUND.first.top == PLAYER_HEIGHT,
              "the background fills the client area");

// Where the pieces of "BMP_PLAYER" (resources/sheet_layout.h) are drawn and clicked, in client
// pixels. The loop indicator's clickable area is smaller than its image.
constexpr int PLAY_X = 112, PLAY_Y = 48;
constexpr int LOAD_X = 80, LOAD_Y = 48;
constexpr int COMMENT_X = 128, COMMENT_Y = 12;
constexpr int LOOP_X = 24, LOOP_Y = 50;
constexpr Rect LOOP_AREA = {LOOP_X, LOOP_Y, LOOP_X + 16, LOOP_Y + 12};
constexpr int NAME_X = 16, NAME_Y = 12;
constexpr Rect MARKER_EMPTY = {17, 35, 17, 35};
