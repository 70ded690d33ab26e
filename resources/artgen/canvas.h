// A 24-bit picture in memory and the few drawing operations the sheets are made with, plus the
// two hand-made pixel fonts. Colour 0 is the transparent key; every drawing colour is non-zero.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/sheet_layout.h"

using Color = uint32_t;  // 0x00RRGGBB

constexpr Color Rgb(int r, int g, int b)
{
    return (static_cast<Color>(r) << 16) | (static_cast<Color>(g) << 8) | static_cast<Color>(b);
}

constexpr Color KEY = 0;  // transparent

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;  // top row first
};

enum Font {
    FONT_LARGE,  // capitals and digits 5 × 7, advance 6
    FONT_SMALL,  // capitals and digits 3 × 5 (M, N, W wider), advance width + 1
};

// Makes a transparent canvas of the given size.
void Canvas_Init(Canvas* canvas, int width, int height);
// Pixel access; positions outside the canvas are ignored (put) or read as KEY (get).
void Canvas_Put(Canvas* canvas, int x, int y, Color color);
Color Canvas_Get(const Canvas* canvas, int x, int y);
// Fills `rect`, clipped to the canvas.
void Canvas_Fill(Canvas* canvas, SheetRect rect, Color color);
// A one-pixel outline just inside `rect`.
void Canvas_Frame(Canvas* canvas, SheetRect rect, Color color);
// A one-pixel bevel just inside `rect`: `light` on the top and left, `dark` on the bottom and right.
void Canvas_Bevel(Canvas* canvas, SheetRect rect, Color light, Color dark);
// Horizontal line from x0 to x1 (exclusive); vertical line from y0 to y1 (exclusive).
void Canvas_HLine(Canvas* canvas, int x0, int x1, int y, Color color);
void Canvas_VLine(Canvas* canvas, int x, int y0, int y1, Color color);
// Straight line including both ends.
void Canvas_Line(Canvas* canvas, int x0, int y0, int x1, int y1, Color color);
// Copies `source` of the canvas to (x, y) of the same canvas (the two must not overlap).
void Canvas_CopyWithin(Canvas* canvas, SheetRect source, int x, int y);
// Replaces every pixel of `rect` that has colour `from` by `to`.
void Canvas_Recolor(Canvas* canvas, SheetRect rect, Color from, Color to);

// Width in pixels of `text` in `font` (no trailing spacing).
int Text_Width(const char* text, Font font);
// Height of the font's capitals.
int Text_Height(Font font);
// Draws `text` with its top-left corner at (x, y); returns the x after the last glyph.
int Canvas_Text(Canvas* canvas, int x, int y, const char* text, Color color, Font font);
// Draws `text` centred in `rect`.
void Canvas_TextCentred(Canvas* canvas, SheetRect rect, const char* text, Color color, Font font);
// Draws one row-mask picture ('#' = colour, '+' = second colour, '.' = untouched) at (x, y).
void Canvas_Picture(Canvas* canvas, int x, int y, const char* const* rows, int row_count,
                    Color color, Color second);
