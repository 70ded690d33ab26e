/*
 * Draws lines, rectangles, row-mask pictures and text into a canvas held as one flat array of
 * colours. Every drawing operation ends in Canvas_Put, and reading goes through Canvas_Get; these
 * two do the bounds checks, so the shapes above them clip at the canvas edge without tests of
 * their own. Canvas_Init has to run first, because a fresh canvas has no pixels and would swallow
 * everything drawn. Text is built on the same path: FindGlyph picks a glyph from one of two tables
 * and Canvas_Picture draws its rows.
 */
#include "resources/artgen/canvas.h"

#include <cstdlib>
#include <cstring>

void Canvas_Init(Canvas* canvas, int width, int height)
{
    canvas->width = width;
    canvas->height = height;
    // assign sets both length and contents, so a reused canvas is fully cleared. The length must
    // stay width * height, since the bounds checks test only width and height before indexing.
    canvas->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), KEY);
}

void Canvas_Put(Canvas* canvas, int x, int y, Color color)
{
    if (x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) return;
    // Rows lie one after another: on a canvas 10 wide, (3, 2) is element 2 * 10 + 3 = 23.
    canvas->pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas->width) + static_cast<size_t>(x)] = color;
}

// A position outside cannot be told from a transparent pixel inside, as both give KEY.
Color Canvas_Get(const Canvas* canvas, int x, int y)
{
    if (x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) return KEY;
    return canvas->pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas->width) + static_cast<size_t>(x)];
}

// The right and bottom edges are exclusive: left 2, top 1, right 5, bottom 3 fills 3 x 2 pixels.
// An empty or inverted rectangle draws nothing. Filling with KEY erases to transparent.
void Canvas_Fill(Canvas* canvas, SheetRect rect, Color color)
{
    for (int y = rect.top; y < rect.bottom; y++) {
        for (int x = rect.left; x < rect.right; x++) Canvas_Put(canvas, x, y, color);
    }
}

void Canvas_HLine(Canvas* canvas, int x0, int x1, int y, Color color)
{
    for (int x = x0; x < x1; x++) Canvas_Put(canvas, x, y, color);
}

void Canvas_VLine(Canvas* canvas, int x, int y0, int y1, Color color)
{
    for (int y = y0; y < y1; y++) Canvas_Put(canvas, x, y, color);
}

void Canvas_Frame(Canvas* canvas, SheetRect rect, Color color)
{
    Canvas_Bevel(canvas, rect, color, color);
}

// The light lines run the full length and the dark ones start one pixel later, so the top right
// and bottom left corners are first light and then overwritten by dark only where the dark lines
// reach them: at the bottom right, and at both of those corners.
void Canvas_Bevel(Canvas* canvas, SheetRect rect, Color light, Color dark)
{
    Canvas_HLine(canvas, rect.left, rect.right, rect.top, light);
    Canvas_VLine(canvas, rect.left, rect.top, rect.bottom, light);
    Canvas_HLine(canvas, rect.left + 1, rect.right, rect.bottom - 1, dark);
    Canvas_VLine(canvas, rect.right - 1, rect.top + 1, rect.bottom, dark);
}

// Bresenham's algorithm, integers only and in any direction. err tracks the distance from the
// ideal line; dy is kept negative so both axes can add to it. From (0, 0) to (3, 1): dx = 3, dy =
// -1, err = 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
void Canvas_Line(Canvas* canvas, int x0, int y0, int x1, int y1, Color color)
{
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Canvas_Put(canvas, x0, y0, color);
        // Tested after drawing, so the end point is included and a line of zero length still gives
        // one pixel.
        if (x0 == x1 && y0 == y1) break;
        // Taken once, before either step changes err, so both tests judge the same position. When
        // both pass, the move is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Reads and writes alternate in the same array with no buffer between, so in an overlap a pixel
// could be overwritten before it is read. KEY pixels are copied like any other and erase what lies
// at the target.
void Canvas_CopyWithin(Canvas* canvas, SheetRect source, int x, int y)
{
    for (int sy = source.top; sy < source.bottom; sy++) {
        for (int sx = source.left; sx < source.right; sx++) {
            Canvas_Put(canvas, x + sx - source.left, y + sy - source.top, Canvas_Get(canvas, sx, sy));
        }
    }
}

void Canvas_Recolor(Canvas* canvas, SheetRect rect, Color from, Color to)
{
    for (int y = rect.top; y < rect.bottom; y++) {
        for (int x = rect.left; x < rect.right; x++) {
            // KEY works as the old colour too, which gives transparent areas a background.
            // Positions off the canvas then match as well, but Canvas_Put ignores them.
            if (Canvas_Get(canvas, x, y) == from) Canvas_Put(canvas, x, y, to);
        }
    }
}

void Canvas_Picture(Canvas* canvas, int x, int y, const char* const* rows, int row_count, Color color,
                    Color second)
{
    for (int r = 0; r < row_count; r++) {
        // Each row ends at its terminating zero, so rows may differ in length. Characters other
        // than '#' and '+' leave the canvas as it was.
        for (int c = 0; rows[r][c]; c++) {
            if (rows[r][c] == '#') Canvas_Put(canvas, x + c, y + r, color);
            if (rows[r][c] == '+') Canvas_Put(canvas, x + c, y + r, second);
        }
    }
}

// ---- Fonts ----------------------------------------------------------------------------------
// Each glyph is a list of rows; its width is the length of its rows.

struct Glyph {
    char ch;
    // Glyphs of the small font fill only five entries and the last two are null, so loops must
    // stop at Text_Height and not at 7.
    const char* rows[7];
};

// All rows of a glyph need the same length, because the width is measured on the first row alone.
// Lower case 'x' has its own entry here, apart from the capital.
static const Glyph LARGE_GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {':', {".", "#", ".", ".", ".", "#", "."}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {'[', {"##", "#.", "#.", "#.", "#.", "#.", "##"}},
    {']', {"##", ".#", ".#", ".#", ".#", ".#", "##"}},
    {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},  // multiplication sign
};

// Five rows each, under the same equal-length rule. The character set differs slightly from the
// large font: there is a comma, but no brackets or asterisk.
static const Glyph SMALL_GLYPHS[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'9', {"###", "#.#", "###", "..#", "##."}},
    {' ', {"..", "..", "..", "..", ".."}},
    {'-', {"...", "...", "###", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},
    {':', {".", "#", ".", "#", "."}},
    {'.', {".", ".", ".", ".", "#"}},
    {',', {".", ".", ".", "#", "#"}},
    {'/', {"..#", "..#", ".#.", "#..", "#.."}},
};

// Searches the font's table in order, then retries a lower case letter as its capital. 'x' is
// excluded from that retry, so it never turns into a capital X. The result is never null, and
// callers use it unchecked.
static const Glyph* FindGlyph(char ch, Font font)
{
    const Glyph* table = font == FONT_LARGE ? LARGE_GLYPHS : SMALL_GLYPHS;
    size_t count = font == FONT_LARGE ? sizeof(LARGE_GLYPHS) / sizeof(Glyph) : sizeof(SMALL_GLYPHS) / sizeof(Glyph);
    for (size_t i = 0; i < count; i++) {
        if (table[i].ch == ch) return &table[i];
    }
    // Lower case has no glyphs of its own: capitals stand in.
    if (ch >= 'a' && ch <= 'z' && ch != 'x') return FindGlyph(static_cast<char>(ch - 'a' + 'A'), font);
    // Both tables must keep their ' ' entry: it stands for every unknown character, and without it
    // this call would recurse forever.
    return FindGlyph(' ', font);
}

int Text_Height(Font font)
{
    return font == FONT_LARGE ? 7 : 5;
}

int Text_Width(const char* text, Font font)
{
    int width = 0;
    for (const char* p = text; *p; p++) {
        // The one-pixel gap goes before every glyph but the first, so none trails at the end. "AI"
        // in the large font is 5 + 1 + 3 = 9, and an empty text is 0.
        if (p != text) width += 1;
        width += static_cast<int>(std::strlen(FindGlyph(*p, font)->rows[0]));
    }
    return width;
}

int Canvas_Text(Canvas* canvas, int x, int y, const char* text, Color color, Font font)
{
    for (const char* p = text; *p; p++) {
        const Glyph* glyph = FindGlyph(*p, font);
        // Glyph masks use only '#', so the second colour has no effect. Pixels around the strokes
        // keep their background.
        Canvas_Picture(canvas, x, y, glyph->rows, Text_Height(font), color, color);
        x += static_cast<int>(std::strlen(glyph->rows[0])) + 1;
    }
    return x - 1;
}

void Canvas_TextCentred(Canvas* canvas, SheetRect rect, const char* text, Color color, Font font)
{
    // An odd remainder goes to the right: 9 pixels of text in a width of 20 leave 11, so 5 on the
    // left and 6 on the right. Text wider than the rectangle starts left of it and sticks out on
    // both sides, since only the canvas edge clips.
    int x = rect.left + (rect.right - rect.left - Text_Width(text, font)) / 2;
    int y = rect.top + (rect.bottom - rect.top - Text_Height(font)) / 2;
    Canvas_Text(canvas, x, y, text, color, font);
}
