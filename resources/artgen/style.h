// The one look of all three programs: a palette and the parts every sheet is built from (panels,
// sunken wells, buttons in their three looks, check boxes, knobs, digits, arrows).
#pragma once

#include "resources/artgen/canvas.h"

// Panels and wells.
constexpr Color COL_PANEL = Rgb(44, 47, 60);
constexpr Color COL_PANEL_LIGHT = Rgb(86, 92, 112);
constexpr Color COL_PANEL_DARK = Rgb(18, 19, 26);
constexpr Color COL_PANEL_DEEP = Rgb(32, 34, 44);
constexpr Color COL_WELL = Rgb(10, 12, 22);
constexpr Color COL_GRID_BG = Rgb(0, 0, 16);
// Texts.
constexpr Color COL_TEXT = Rgb(214, 218, 230);
constexpr Color COL_LABEL = Rgb(150, 158, 184);
constexpr Color COL_TEXT_DIM = Rgb(96, 100, 118);
constexpr Color COL_NEAR_BLACK = Rgb(1, 1, 1);
constexpr Color COL_SHADOW = Rgb(6, 6, 10);
// Buttons.
constexpr Color COL_BUTTON = Rgb(64, 68, 86);
constexpr Color COL_BUTTON_LIGHT = Rgb(116, 122, 148);
constexpr Color COL_BUTTON_DARK = Rgb(22, 23, 30);
constexpr Color COL_HOVER = Rgb(78, 92, 116);
constexpr Color COL_HOVER_EDGE = Rgb(0, 200, 220);
constexpr Color COL_PRESSED = Rgb(120, 64, 8);
constexpr Color COL_PRESSED_LIGHT = Rgb(200, 112, 24);
// The colours the programs use for their data.
constexpr Color COL_ORANGE = Rgb(240, 128, 0);
constexpr Color COL_ORANGE_DIM = Rgb(128, 64, 0);
constexpr Color COL_GREEN = Rgb(0, 240, 128);
constexpr Color COL_GREEN_DIM = Rgb(0, 96, 48);
constexpr Color COL_CYAN = Rgb(0, 240, 240);
constexpr Color COL_CYAN_DIM = Rgb(0, 96, 96);
constexpr Color COL_RED = Rgb(240, 0, 0);
constexpr Color COL_WHITE = Rgb(240, 240, 240);
constexpr Color COL_YELLOW = Rgb(255, 255, 128);

enum Look {
    LOOK_NORMAL = 0,
    LOOK_HOVER = 1,
    LOOK_PRESSED = 2,
    LOOK_DISABLED = 3,
};

enum Direction { DIR_LEFT, DIR_RIGHT, DIR_UP, DIR_DOWN };

// A raised panel with a one-pixel bevel.
void Style_Panel(Canvas* canvas, SheetRect rect);
// A sunken display well.
void Style_Well(Canvas* canvas, SheetRect rect);
// A sunken well with a fill colour of the caller's choice.
void Style_WellColored(Canvas* canvas, SheetRect rect, Color fill);
// A push button face in a look; returns the offset (0 or 1) by which its content moves when pressed.
int Style_Button(Canvas* canvas, SheetRect rect, Look look);
// A push button with a centred text label in a look.
void Style_TextButton(Canvas* canvas, SheetRect rect, const char* text, Look look, Font font);
// A filled triangle pointing in `dir`, centred in `rect`, `size` pixels from base to tip.
void Style_Arrow(Canvas* canvas, SheetRect rect, Direction dir, int size, Color color);
// A sunken check box.
void Style_CheckBox(Canvas* canvas, SheetRect rect);
// The green tick shown inside a check box; drawn in a 16 × 12 area at (x, y).
void Style_Tick(Canvas* canvas, int x, int y);
// A large digit (0 … 9, or 10 for the minus sign) in an 8 × 8 cell at (x, y).
void Style_LargeDigit(Canvas* canvas, int x, int y, int digit, Color color);
// A small digit (0 … 9, or 10 for the minus sign) in a 4 × 8 cell at (x, y).
void Style_SmallDigit(Canvas* canvas, int x, int y, int digit, Color color);
// A slider knob 16 × 13 at (x, y) in a look.
void Style_Knob(Canvas* canvas, int x, int y, Look look);
// A horizontal slider groove from x0 to x1 (exclusive) centred on y.
void Style_GrooveH(Canvas* canvas, int x0, int x1, int y);
// A vertical slider groove from y0 to y1 (exclusive) centred on x.
void Style_GrooveV(Canvas* canvas, int x, int y0, int y1);
// Text with a one-pixel dark shadow below right, readable on any background.
void Style_ShadowText(Canvas* canvas, int x, int y, const char* text, Color color, Font font);
// A pattern of small dots every `step` pixels, for panel backgrounds that tile.
void Style_Dots(Canvas* canvas, SheetRect rect, int step, Color color);
