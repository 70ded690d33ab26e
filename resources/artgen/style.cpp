/*
 * Draws the common parts that the sheets are assembled from, painting straight into the caller's
 * canvas and keeping no state between calls. Later strokes cover earlier ones, so fills come
 * before bevels and shadows before the text they belong to. Raised and sunken parts share one
 * method, a fill plus a bevel, and differ in which edge colour comes first. Buttons also hand back
 * a content offset, which the caller must add to whatever it draws on the face.
 */
#include "resources/artgen/style.h"

void Style_Panel(Canvas* canvas, SheetRect rect)
{
    Canvas_Fill(canvas, rect, COL_PANEL);
    Canvas_Bevel(canvas, rect, COL_PANEL_LIGHT, COL_PANEL_DARK);
}

void Style_WellColored(Canvas* canvas, SheetRect rect, Color fill)
{
    Canvas_Fill(canvas, rect, fill);
    // The panel's two bevel colours in swapped order, which makes the surface look sunken instead
    // of raised.
    Canvas_Bevel(canvas, rect, COL_PANEL_DARK, COL_PANEL_LIGHT);
}

void Style_Well(Canvas* canvas, SheetRect rect)
{
    Style_WellColored(canvas, rect, COL_WELL);
}

int Style_Button(Canvas* canvas, SheetRect rect, Look look)
{
    switch (look) {
    case LOOK_NORMAL:
        Canvas_Fill(canvas, rect, COL_BUTTON);
        Canvas_Bevel(canvas, rect, COL_BUTTON_LIGHT, COL_BUTTON_DARK);
        return 0;
    case LOOK_HOVER:
        Canvas_Fill(canvas, rect, COL_HOVER);
        Canvas_Bevel(canvas, rect, COL_HOVER_EDGE, COL_BUTTON_DARK);
        return 0;
    case LOOK_PRESSED:
        Canvas_Fill(canvas, rect, COL_PRESSED);
        // The dark colour comes first here, the reverse of the raised looks, so the face appears
        // pushed in; the returned 1 moves the content along with it.
        Canvas_Bevel(canvas, rect, COL_BUTTON_DARK, COL_PRESSED_LIGHT);
        return 1;
    case LOOK_DISABLED:
        Canvas_Fill(canvas, rect, COL_PANEL_DEEP);
        Canvas_Bevel(canvas, rect, COL_PANEL, COL_PANEL_DARK);
        return 0;
    }
    // Reached only when look holds a value outside the four cases; nothing has been drawn then.
    return 0;
}

void Style_TextButton(Canvas* canvas, SheetRect rect, const char* text, Look look, Font font)
{
    int shift = Style_Button(canvas, rect, look);
    Color color = look == LOOK_PRESSED ? COL_WHITE : look == LOOK_HOVER ? COL_WHITE : COL_TEXT;
    // Shifting all four sides keeps the rectangle's size, so the centred label moves by exactly
    // the button's offset.
    Canvas_TextCentred(canvas, {rect.left + shift, rect.top + shift, rect.right + shift, rect.bottom + shift},
                       text, color, font);
}

void Style_Arrow(Canvas* canvas, SheetRect rect, Direction dir, int size, Color color)
{
    int cx = (rect.left + rect.right) / 2;
    int cy = (rect.top + rect.bottom) / 2;
    // Row i of the triangle is 2i + 1 pixels long; the tip is row 0.
    for (int i = 0; i < size; i++) {
        // Opposite directions cover the same pixels along the axis with the tip at the other end.
        // For size 4, left runs from its tip at cx − 2 to its base at cx + 1, and right from its
        // tip at cx + 1 to its base at cx − 2.
        switch (dir) {
        case DIR_UP:
            Canvas_HLine(canvas, cx - i - 1, cx + i + 1, cy - size / 2 + i, color);
            break;
        case DIR_DOWN:
            Canvas_HLine(canvas, cx - i - 1, cx + i + 1, cy + (size - 1) / 2 - i, color);
            break;
        case DIR_LEFT:
            Canvas_VLine(canvas, cx - size / 2 + i, cy - i - 1, cy + i + 1, color);
            break;
        case DIR_RIGHT:
            Canvas_VLine(canvas, cx + (size - 1) / 2 - i, cy - i - 1, cy + i + 1, color);
            break;
        }
    }
}

void Style_CheckBox(Canvas* canvas, SheetRect rect)
{
    Style_WellColored(canvas, rect, COL_WELL);
}

void Style_Tick(Canvas* canvas, int x, int y)
{
    static const char* const TICK[] = {
        "................",
        "..............+.",
        ".............+#+",
        "............+##+",
        "...+.......+##+.",
        "..+#+.....+##+..",
        "..+##+...+##+...",
        "...+##+.+##+....",
        "....+##+##+.....",
        ".....+###+......",
        "......+#+.......",
        ".......+........",
    };
    // The row count must match the array, and '+' marks the dimmer edge around the '#' stroke.
    Canvas_Picture(canvas, x, y, TICK, 12, COL_GREEN, COL_GREEN_DIM);
}

static const char* const MINUS_LARGE[7] = {".....", ".....", ".....", "#####", ".....", ".....", "....."};
static const char* const MINUS_SMALL[5] = {"...", "...", "###", "...", "..."};

void Style_LargeDigit(Canvas* canvas, int x, int y, int digit, Color color)
{
    // Divides each 8-bit channel by three, so the shadow keeps the digit's hue: orange 240, 128, 0
    // becomes 80, 42, 0.
    Color shadow = Rgb(static_cast<int>((color >> 16) & 255) / 3, static_cast<int>((color >> 8) & 255) / 3,
                       static_cast<int>(color & 255) / 3);
    // Keeps a very dark shadow from coming out as the KEY value; near-black is used in its place.
    if (shadow == KEY) shadow = COL_NEAR_BLACK;
    char text[2] = {static_cast<char>('0' + digit), 0};
    // '0' + 10 is not a digit character, so the minus sign has its own picture and returns before
    // the text is used.
    if (digit == 10) {
        Canvas_Picture(canvas, x + 2, y + 1, MINUS_LARGE, 7, shadow, shadow);
        Canvas_Picture(canvas, x + 1, y, MINUS_LARGE, 7, color, color);
        return;
    }
    Canvas_Text(canvas, x + 2, y + 1, text, shadow, FONT_LARGE);
    Canvas_Text(canvas, x + 1, y, text, color, FONT_LARGE);
}

void Style_SmallDigit(Canvas* canvas, int x, int y, int digit, Color color)
{
    char text[2] = {static_cast<char>('0' + digit), 0};
    if (digit == 10) {
        Canvas_Picture(canvas, x, y + 1, MINUS_SMALL, 5, color, color);
        return;
    }
    Canvas_Text(canvas, x, y + 1, text, color, FONT_SMALL);
}

void Style_Knob(Canvas* canvas, int x, int y, Look look)
{
    Color face = look == LOOK_PRESSED ? COL_ORANGE : look == LOOK_HOVER ? Rgb(150, 210, 230) : Rgb(168, 174, 196);
    Color light = look == LOOK_PRESSED ? Rgb(255, 200, 120) : COL_WHITE;
    Color dark = look == LOOK_PRESSED ? COL_ORANGE_DIM : Rgb(70, 74, 92);
    // The body takes 14 of the knob's 16 columns. The shadow lines fill the outer two and stop one
    // row short at both ends, which rounds the corners.
    SheetRect body = {x + 1, y, x + 15, y + 13};
    Canvas_Fill(canvas, body, face);
    Canvas_Bevel(canvas, body, light, dark);
    Canvas_VLine(canvas, x, y + 1, y + 12, COL_SHADOW);
    Canvas_VLine(canvas, x + 15, y + 1, y + 12, COL_SHADOW);
    // The pointer line in the middle shows where the value sits.
    Canvas_VLine(canvas, x + 7, y + 3, y + 10, dark);
    // With the line before, this makes a two-pixel pointer on columns 7 and 8 of 16, so the marked
    // value lies 8 pixels right of x.
    Canvas_VLine(canvas, x + 8, y + 3, y + 10, light);
}

void Style_GrooveH(Canvas* canvas, int x0, int x1, int y)
{
    // Three rows, dark, well colour and light, with y as the middle one; the groove thus occupies
    // y − 1 … y + 1.
    Canvas_HLine(canvas, x0, x1, y - 1, COL_PANEL_DARK);
    Canvas_HLine(canvas, x0, x1, y, COL_WELL);
    Canvas_HLine(canvas, x0, x1, y + 1, COL_PANEL_LIGHT);
}

void Style_GrooveV(Canvas* canvas, int x, int y0, int y1)
{
    Canvas_VLine(canvas, x - 1, y0, y1, COL_PANEL_DARK);
    Canvas_VLine(canvas, x, y0, y1, COL_WELL);
    Canvas_VLine(canvas, x + 1, y0, y1, COL_PANEL_LIGHT);
}

void Style_ShadowText(Canvas* canvas, int x, int y, const char* text, Color color, Font font)
{
    Canvas_Text(canvas, x + 1, y + 1, text, COL_SHADOW, font);
    Canvas_Text(canvas, x, y, text, color, font);
}

void Style_Dots(Canvas* canvas, SheetRect rect, int step, Color color)
{
    for (int y = rect.top; y < rect.bottom; y += step) {
        // Odd rows start half a step further right, which staggers the dots: with step 8 they
        // begin at 0, 4, 0, 4. The step must be positive, as it is both a divisor and the loop
        // increment.
        for (int x = rect.left + ((y - rect.top) / step % 2) * (step / 2); x < rect.right; x += step) {
            Canvas_Put(canvas, x, y, color);
        }
    }
}
