// The voice editor's sheets: "BMP_MONITOR", "BMP_SLIDERFLD", "BMP_KEYBOARD", "BMP_VOICESW",
// "BMP_VOICEVOL", "BMP_SYMBOL", "BMP_PRESET", "BMP_ETCETERA".
#include "resources/artgen/art.h"
#include "resources/artgen/style.h"

// Moves a rectangle without changing its size. Tab captions use it to sit one pixel higher, and
// the A/B switch letters use it to follow the shift that Style_Button returns.
static SheetRect Offset(SheetRect r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Sizes a well for a number whose first digit cell starts at (x, y): 8 pixels a digit and a
// 2-pixel margin all round. Three digits at x 80 give a well from 78 to 106, so callers pass the
// position of the number, not of the well.
static void DigitWell(Canvas* canvas, int x, int y, int digits)
{
    Style_Well(canvas, {x - 2, y - 2, x + 8 * digits + 2, y + 10});
}

// ---- "BMP_MONITOR" --------------------------------------------------------------------------

static void Tab(Canvas* canvas, SheetRect r, const char* text, bool selected)
{
    if (selected) {
        Canvas_Fill(canvas, r, COL_BUTTON);
        Canvas_Bevel(canvas, r, COL_BUTTON_LIGHT, COL_BUTTON_DARK);
        // The underline sits at bottom − 2 and stops a pixel short of both sides, so the bevel's
        // outer pixels stay intact. The caption is raised by one pixel to keep clear of it, and
        // the unselected tab raises its caption too, so the text does not jump when the tab
        // changes.
        Canvas_HLine(canvas, r.left + 1, r.right - 1, r.bottom - 2, COL_GREEN);
        Canvas_TextCentred(canvas, Offset(r, 0, -1), text, COL_WHITE, FONT_LARGE);
    } else {
        Canvas_Fill(canvas, r, COL_PANEL_DEEP);
        Canvas_Bevel(canvas, r, COL_PANEL, COL_PANEL_DARK);
        Canvas_TextCentred(canvas, Offset(r, 0, -1), text, COL_TEXT_DIM, FONT_LARGE);
    }
}

void Art_DrawMonitor(Canvas* canvas)
{
    SheetRect frame = MONITOR_FRAME.first;
    // Only the panel follows MONITOR_FRAME. The well and the ticks below use fixed sheet
    // coordinates, so a change to the frame's position needs the same change there.
    Style_Panel(canvas, frame);
    // The display (the program covers 16, 24 … 216, 152 with its canvas).
    Style_Well(canvas, {14, 22, 218, 154});
    // Axis ticks: every 25 columns below the display, the middle line beside it.
    for (int x = 16; x <= 216; x += 25) {
        // Long ticks fall at x 16, 116 and 216, the short ones between them, for example at 41 and
        // 66. Line ends are exclusive, so a long tick covers rows 155 … 159 and a short one 155 …
        // 157.
        bool major = (x - 16) % 100 == 0;
        Canvas_VLine(canvas, x, 155, major ? 160 : 158, major ? COL_LABEL : COL_TEXT_DIM);
    }
    // First, middle and last row of the 128-row display: 24, 24 + 64 = 88, and 151, because 152 is
    // already outside. The ticks are repeated on both sides of the well.
    for (int y : {24, 88, 151}) {
        Canvas_HLine(canvas, 8, 13, y, y == 88 ? COL_LABEL : COL_TEXT_DIM);
        Canvas_HLine(canvas, 219, 224, y, y == 88 ? COL_LABEL : COL_TEXT_DIM);
    }
    // The piece index doubles as the state: copy 0 is the unselected tab, copy 1 the selected one.
    for (int look = 0; look < 2; look++) {
        Tab(canvas, SheetPiece_At(MONITOR_TAB_COORD, look), "COORDINATE", look == 1);
        Tab(canvas, SheetPiece_At(MONITOR_TAB_OSC, look), "OSCILLATOR", look == 1);
    }
    SheetRect envelope = MONITOR_ENVELOPE.first;
    // The envelope button borrows the unselected tab's face but has a single look, with white text
    // and an orange line that set it apart from the two tabs.
    Canvas_Fill(canvas, envelope, COL_PANEL_DEEP);
    Canvas_Bevel(canvas, envelope, COL_PANEL, COL_PANEL_DARK);
    Canvas_HLine(canvas, envelope.left + 1, envelope.right - 1, envelope.bottom - 2, COL_ORANGE);
    Canvas_TextCentred(canvas, Offset(envelope, 0, -1), "ENVELOPE", COL_WHITE, FONT_LARGE);
}

// ---- "BMP_SLIDERFLD" ------------------------------------------------------------------------

void Art_DrawSliderField(Canvas* canvas)
{
    // Two rows of 24 pixels; the list's x 16 is the rows' x 0. The value box's centre runs from
    // 48 (−128) to 176 (+128) with 0 at 112; the harmonic number sits at 8 … 24.
    SheetRect rows = SLIDERFLD_ROWS.first;
    for (int i = 0; i < 2; i++) {
        int y = rows.top + 24 * i;
        int x = rows.left;
        // The two rows differ in face colour, so rows drawn alternately from them can be told
        // apart. The light top line and dark bottom line stay inside the 24 pixels and keep the
        // row pitch exact.
        Canvas_Fill(canvas, {x, y, rows.right, y + 24}, i == 0 ? COL_PANEL : COL_PANEL_DEEP);
        Canvas_HLine(canvas, x, rows.right, y, COL_PANEL_LIGHT);
        Canvas_HLine(canvas, x, rows.right, y + 23, COL_PANEL_DARK);
        Style_Well(canvas, {x + 6, y + 6, x + 26, y + 18});
        // The groove runs 18 pixels past both extreme centres, 48 − 18 = 30 and 176 + 18 = 194, so
        // it still shows as a track at the ends of the range.
        Style_GrooveH(canvas, x + 30, x + 194, y + 12);
        for (int t = 0; t <= 8; t++) {
            // One pixel stands for two units, so ticks 16 pixels apart are 32 units apart: t = 0
            // gives 48 (−128), t = 4 gives 112 (0) and t = 8 gives 176 (+128). Changing the scale
            // here means changing the range the program uses for the box.
            int tx = x + 48 + 16 * t;
            bool major = t == 0 || t == 4 || t == 8;
            // The ticks stop at y + 7 above and start again at y + 17 below, which leaves the
            // middle of the row free around the groove at y + 12.
            Canvas_VLine(canvas, tx, y + (major ? 3 : 5), y + 8, major ? COL_LABEL : COL_TEXT_DIM);
            Canvas_VLine(canvas, tx, y + 17, y + (major ? 21 : 19), major ? COL_LABEL : COL_TEXT_DIM);
        }
    }
    SheetRect edge = SLIDERFLD_EDGE.first;
    Canvas_Fill(canvas, edge, COL_PANEL);
    Canvas_VLine(canvas, edge.left, edge.top, edge.bottom, COL_PANEL_LIGHT);
    Canvas_VLine(canvas, edge.right - 1, edge.top, edge.bottom, COL_PANEL_DARK);
    // Steps by the same 24 pixels as the rows, so there is one engraved line, dark above light, at
    // the middle height of each row.
    for (int y = edge.top; y < edge.bottom; y += 24) {
        Canvas_HLine(canvas, edge.left + 4, edge.right - 4, y + 12, COL_PANEL_DARK);
        Canvas_HLine(canvas, edge.left + 4, edge.right - 4, y + 13, COL_PANEL_LIGHT);
    }
    SheetRect bottom = SLIDERFLD_BOTTOM.first;
    Style_Panel(canvas, bottom);
    Canvas_Text(canvas, bottom.left + 6, bottom.top + 6, "HARMONICS", COL_LABEL, FONT_SMALL);
    // These offsets include the 16 pixels between list and row coordinates: the scale points 48,
    // 112 and 176 lie at 64, 128 and 192 here. Each label starts a few pixels to the left of its
    // point so that it sits around it.
    Canvas_Text(canvas, bottom.left + 58, bottom.top + 6, "-128", COL_TEXT_DIM, FONT_SMALL);
    Canvas_Text(canvas, bottom.left + 125, bottom.top + 6, "0", COL_TEXT_DIM, FONT_SMALL);
    Canvas_Text(canvas, bottom.left + 187, bottom.top + 6, "128", COL_TEXT_DIM, FONT_SMALL);
}

// ---- "BMP_KEYBOARD" -------------------------------------------------------------------------

static bool IsBlackRow(int k)
{
    // Rows count semitones downward from a C at the top: 2, 4 and 6 are A sharp, G sharp and F
    // sharp, 9 and 11 are D sharp and C sharp. The order is therefore the reverse of a keyboard
    // read from left to right.
    return k == 2 || k == 4 || k == 6 || k == 9 || k == 11;
}

static const Color KEY_WHITE = Rgb(206, 208, 218);
static const Color KEY_WHITE_EDGE = Rgb(128, 130, 146);
static const Color KEY_BLACK = Rgb(26, 26, 32);
static const Color KEY_BLACK_LIGHT = Rgb(84, 86, 100);

// Computer keys by row of the three letter strips (row j of strip g plays key 31 − 12 g − j of
// the 32 computer keys; the last strip ends after 8 rows).
static const char* const STRIP_LETTERS[3] = {"P0O9IU7Y6T5R", "E3W2Q.L,KMJN", "BGVFCXSZ"};

// Paints one octave as 12 rows of 8 pixels, 96 in all, then the separate pieces that go with it:
// key marks, the basic key marker, letter strips, the band and the velocity panel. Key marks use
// the same row order and the same black key shape as the octave, so the two must be changed
// together.
void Art_DrawVoiceKeys(Canvas* canvas)
{
    // Keys from x 36 (the window's x 532) to 80; the octave column at 13 … 24 on the dark left part.
    Canvas_Fill(canvas, {0, 0, 36, 96}, COL_PANEL_DEEP);
    Canvas_VLine(canvas, 0, 0, 96, COL_PANEL_LIGHT);
    Canvas_VLine(canvas, 35, 0, 96, COL_PANEL_DARK);
    for (int k = 0; k < 12; k++) {
        int y = 8 * k;
        Canvas_Fill(canvas, {36, y, 80, y + 8}, KEY_WHITE);
        // A short tick for each row, brighter on the C row. It ends before x 35, where the dark
        // edge line of the left part runs.
        Canvas_HLine(canvas, 32, 35, y + 4, k == 0 ? COL_LABEL : COL_PANEL);
        if (IsBlackRow(k)) {
            // The black key is 28 pixels wide and one pixel short above and below, so the white
            // face drawn first shows around it.
            Canvas_Fill(canvas, {36, y + 1, 64, y + 7}, KEY_BLACK);
            Canvas_HLine(canvas, 36, 63, y + 1, KEY_BLACK_LIGHT);
            Canvas_VLine(canvas, 63, y + 1, y + 7, KEY_BLACK_LIGHT);
            // Two white keys meet behind a black one, so their dividing line lies at the middle of
            // the black row and starts where the black key ends.
            Canvas_HLine(canvas, 64, 80, y + 4, KEY_WHITE_EDGE);
        } else if (!IsBlackRow((k + 1) % 12)) {
            // Two white rows in direct succession have no black row to carry their dividing line,
            // so it goes on the last pixel row of the upper one. This happens after rows 0 and 7,
            // between C and B and between F and E.
            Canvas_HLine(canvas, 36, 80, y + 7, KEY_WHITE_EDGE);
        }
    }
    Canvas_HLine(canvas, 1, 36, 0, COL_LABEL);
    for (int k = 0; k < 12; k++) {
        SheetRect r = SheetPiece_At(VKEYS_MARK, k);
        if (IsBlackRow(k)) {
            // Repeats the black key's geometry, 28 pixels wide and inset by one row at top and
            // bottom, so the mark covers the key and leaves the white face around it alone.
            Canvas_Fill(canvas, {r.left, r.top + 1, r.left + 28, r.bottom - 1}, Rgb(200, 96, 0));
            Canvas_HLine(canvas, r.left, r.left + 27, r.top + 1, Rgb(255, 176, 80));
        } else {
            Canvas_Fill(canvas, {r.left, r.top, r.right, r.bottom - 1}, Rgb(255, 168, 64));
            Canvas_HLine(canvas, r.left, r.right, r.bottom - 1, COL_ORANGE_DIM);
        }
    }
    SheetRect marker = VKEYS_BASIC_KEY.first;
    Style_Arrow(canvas, marker, DIR_LEFT, 4, COL_GREEN);
    Canvas_Put(canvas, marker.right - 1, marker.top + 1, COL_SHADOW);
    for (int g = 0; g < 3; g++) {
        SheetRect strip = SheetPiece_At(VKEYS_LETTERS, g);
        // The loop ends at the string's terminator, which is how the last strip stops after 8 rows
        // without a separate count. As an example of the key rule, row 4 of strip 1 is Q, key 31 −
        // 12 − 4 = 15.
        for (int j = 0; STRIP_LETTERS[g][j]; j++) {
            char letter[2] = {STRIP_LETTERS[g][j], 0};
            int y = strip.top + 8 * j;
            // Fills 7 of the 8 rows, which leaves a one-pixel gap between neighbouring letter
            // caps.
            Canvas_Fill(canvas, {strip.left, y, strip.right, y + 7}, Rgb(0, 70, 84));
            Canvas_TextCentred(canvas, {strip.left, y, strip.right, y + 7}, letter, COL_CYAN, FONT_SMALL);
        }
    }
    SheetRect band = VKEYS_BAND.first;
    // Two nested outlines, bright outside and dim inside. The interior is not painted here.
    Canvas_Frame(canvas, band, COL_ORANGE);
    Canvas_Frame(canvas, {band.left + 1, band.top + 1, band.right - 1, band.bottom - 1}, COL_ORANGE_DIM);

    SheetRect velocity = VKEYS_VELOCITY.first;
    Style_Panel(canvas, velocity);
    // From here on positions are relative to the velocity panel, so the panel can move on the
    // sheet as a whole.
    int vx = velocity.left, vy = velocity.top;
    Style_ShadowText(canvas, vx + 6, vy + 8, "VELOCITY", COL_LABEL, FONT_LARGE);
    DigitWell(canvas, vx + 64, vy + 8, 3);
    // The knob's centre runs from 16 (0) to 80 (128).
    Style_GrooveH(canvas, vx + 12, vx + 85, vy + 32);
    for (int v = 0; v <= 128; v += 32) {
        // Half a pixel per unit: 0 gives 16, 64 gives 48 and 128 gives 80, the centres the knob
        // takes. Multiples of 64 get the longer, brighter tick.
        int tx = vx + 16 + v / 2;
        Canvas_VLine(canvas, tx, vy + 41, vy + (v % 64 == 0 ? 45 : 43), v % 64 == 0 ? COL_LABEL : COL_TEXT_DIM);
    }
}

// ---- "BMP_VOICESW", "BMP_VOICEVOL" ----------------------------------------------------------

void Art_DrawVoiceSwitch(Canvas* canvas)
{
    SheetRect frame = VOICESW_FRAME.first;
    Style_Panel(canvas, frame);
    Style_Well(canvas, {7, 7, 25, 25});
    Canvas_Text(canvas, 7, 1, "VOICE", COL_LABEL, FONT_SMALL);
    for (int look = 0; look < 3; look++) {
        static const Look LOOKS[] = {LOOK_NORMAL, LOOK_HOVER, LOOK_PRESSED};
        for (int b = 0; b < 2; b++) {
            SheetRect cell = SheetPiece_At(b ? VOICESW_B : VOICESW_A, look);
            // The pressed face returns 1, and the letter moves right and down by that pixel so
            // that it appears to sink with the button. The other two looks return 0.
            int shift = Style_Button(canvas, cell, LOOKS[look]);
            // A is orange and B is cyan only in the normal look; hover and pressed use white for
            // both, since the face already carries the state colour.
            Color letter = look == 0 ? (b ? COL_CYAN : COL_ORANGE) : COL_WHITE;
            Canvas_TextCentred(canvas, Offset(cell, shift, shift), b ? "B" : "A", letter, FONT_LARGE);
        }
    }
}

void Art_DrawVoiceVolume(Canvas* canvas)
{
    SheetRect track = VOICEVOL_TRACK.first;
    Style_Panel(canvas, track);
    // Clip lamp socket at (8, 8); knob centre from y 96 (0) up to 32 (64); number at (4, 112).
    Style_Well(canvas, {7, 7, 25, 17});
    Canvas_Text(canvas, 9, 19, "CLIP", COL_TEXT_DIM, FONT_SMALL);
    // The groove covers rows 28 … 100, four pixels beyond the knob's end positions 32 and 96.
    Style_GrooveV(canvas, 16, 28, 101);
    for (int v = 0; v <= 64; v += 16) {
        // One pixel per unit, and upside down because y grows downward: volume 0 is at 96, 32 at
        // 64 and 64 at 32. Multiples of 32 get the long ticks on both sides.
        int y = 96 - v;
        bool major = v % 32 == 0;
        Canvas_HLine(canvas, major ? 3 : 5, 8, y, major ? COL_LABEL : COL_TEXT_DIM);
        Canvas_HLine(canvas, 24, major ? 29 : 27, y, major ? COL_LABEL : COL_TEXT_DIM);
    }
    DigitWell(canvas, 4, 112, 3);
}

// ---- "BMP_SYMBOL" ---------------------------------------------------------------------------

void Art_DrawVoiceSymbol(Canvas* canvas)
{
    // Value boxes 40 × 14 (rows 0 … 13); the amplitude's digits go at (12, 3).
    for (int i = 0; i < 2; i++) {
        SheetRect cell = SheetPiece_At(VSYMBOL_VALUE_BOX, i);
        // Only the top 14 rows of the cell are the box. The shadow line goes at box.bottom, which
        // is exclusive and so the first row beneath the frame.
        SheetRect box = {cell.left, cell.top, cell.right, cell.top + 14};
        Color face = i ? Rgb(0, 84, 52) : Rgb(20, 24, 38);
        Color edge = i ? COL_GREEN : COL_BUTTON_LIGHT;
        Canvas_Fill(canvas, box, face);
        Canvas_Frame(canvas, box, edge);
        Canvas_HLine(canvas, box.left + 1, box.right - 1, box.bottom, COL_SHADOW);
        // The arrows get strips 4 pixels wide just inside the frame, and share its colour so that
        // both change together between the two boxes.
        Style_Arrow(canvas, {box.left + 1, box.top, box.left + 5, box.bottom}, DIR_LEFT, 3, edge);
        Style_Arrow(canvas, {box.right - 5, box.top, box.right - 1, box.bottom}, DIR_RIGHT, 3, edge);
    }
    static const Look LOOKS[] = {LOOK_NORMAL, LOOK_HOVER, LOOK_PRESSED};
    for (int look = 0; look < 3; look++) {
        SheetRect knob = SheetPiece_At(VSYMBOL_KNOB, look);
        Style_Knob(canvas, knob.left, knob.top, LOOKS[look]);
    }
    for (int i = 0; i < 2; i++) {
        SheetRect lamp = SheetPiece_At(VSYMBOL_LAMP, i);
        Color lit = i ? COL_RED : COL_GREEN;
        Color light = i ? Rgb(255, 160, 160) : Rgb(180, 255, 210);
        Canvas_Fill(canvas, {lamp.left + 1, lamp.top + 1, lamp.right - 1, lamp.bottom - 1}, lit);
        Canvas_HLine(canvas, lamp.left + 3, lamp.right - 3, lamp.top + 2, light);
        Canvas_Frame(canvas, lamp, COL_SHADOW);
    }
    // Point markers: a ring (normal), filled cyan (hover), filled orange (pressed).
    for (int look = 0; look < 3; look++) {
        SheetRect p = SheetPiece_At(VSYMBOL_POINT, look);
        SheetRect ring = {p.left, p.top, p.left + 7, p.top + 7};
        Canvas_Frame(canvas, ring, COL_SHADOW);
        // Three nested squares: a 7 × 7 dark outline, a 5 × 5 ring that carries the state colour,
        // and a 3 × 3 centre. The centre is painted white for hover and pressed and left untouched
        // in the normal look, so that one stays an open ring.
        Canvas_Frame(canvas, {ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1},
                     look == 0 ? COL_WHITE : look == 1 ? COL_CYAN : COL_ORANGE);
        if (look > 0) {
            Canvas_Fill(canvas, {ring.left + 2, ring.top + 2, ring.right - 2, ring.bottom - 2}, COL_WHITE);
        }
    }
    for (int d = 0; d < 10; d++) {
        SheetRect cell = SheetPiece_At(VSYMBOL_DIGIT, d);
        // The shadow must come first, one pixel right and down, because the white digit then
        // covers the part they share. Style_SmallDigit adds no shadow of its own.
        Style_SmallDigit(canvas, cell.left + 1, cell.top + 1, d, COL_SHADOW);
        Style_SmallDigit(canvas, cell.left, cell.top, d, COL_WHITE);
    }
    // Digit number 10 selects the minus sign, drawn with the same shadow as the digits.
    Style_SmallDigit(canvas, VSYMBOL_MINUS.first.left + 1, VSYMBOL_MINUS.first.top + 1, 10, COL_SHADOW);
    Style_SmallDigit(canvas, VSYMBOL_MINUS.first.left, VSYMBOL_MINUS.first.top, 10, COL_WHITE);
}

// ---- "BMP_PRESET" ---------------------------------------------------------------------------

// Preset pictures, 12 × 10: sine, triangle, sawtooth, square, random, flip.
static void PresetPicture(Canvas* canvas, int x, int y, int preset, Color color)
{
    static const char* const PICTURES[6][10] = {
        {"..##........", ".#..#.......", "#....#......", "#....#......", "......#....#",
         "......#....#", ".......#..#.", "........##..", "............", "............"},
        {"..#.........", ".#.#........", "#...#.......", ".....#.....#", "......#...#.",
         ".......#.#..", "........#...", "............", "............", "............"},
        {".....#.....#", "....##....##", "...#.#...#.#", "..#..#..#..#", ".#...#.#...#",
         "#....##....#", "............", "............", "............", "............"},
        {"######......", "#....#......", "#....#......", "#....#......", ".....#....#.",
         ".....#....#.", ".....#....#.", ".....######.", "............", "............"},
        {".#......#...", ".##...#.#..#", "#.#..#.##.##", "#..#.#..#.#.", "#..##....#..",
         "....#.......", "............", "............", "............", "............"},
        {"..#......#..", ".###....#.#.", "#.#.#..#...#", "..#...#.....", "..#.........",
         "..#......#..", "#.#.#...#...", ".###....#...", "..#....###..", "........#..."},
    };
    // The pictures contain a single kind of mark, so one colour is passed for both colour
    // arguments. The preset must be 0 … 5, and 10 is the number of rows in each picture.
    Canvas_Picture(canvas, x, y, PICTURES[preset], 10, color, color);
}

void Art_DrawPreset(Canvas* canvas)
{
    // The column has no bottom edge: its lower part tiles on down the window.
    SheetRect column = PRESET_COLUMN.first;
    Canvas_Fill(canvas, column, COL_PANEL);
    Canvas_HLine(canvas, column.left, column.right, column.top, COL_PANEL_LIGHT);
    Canvas_VLine(canvas, column.left, column.top, column.bottom, COL_PANEL_LIGHT);
    // Starts one row lower than the left edge so that the light top line keeps its corner pixel.
    Canvas_VLine(canvas, column.right - 1, column.top + 1, column.bottom, COL_PANEL_DARK);
    Canvas_Text(canvas, 7, 2, "WAVE", COL_LABEL, FONT_SMALL);
    // Inside its one-pixel bevel the well is 16 × 96, room for six buttons of 16 rows, one per
    // preset.
    Style_Well(canvas, {7, 7, 25, 105});
    // Dots start at the tile's top row. Rows are 4 pixels apart and alternate ones are shifted by
    // 2, so the pattern repeats every 8 rows; a tile joins without a seam when its height is a
    // multiple of 8.
    Style_Dots(canvas, {4, PRESET_COLUMN_TILE.first.top, 28, column.bottom}, 4, COL_PANEL_DEEP);
    // Same order as LOOKS below: one index picks both the piece and the button look, so the two
    // lists must stay in step.
    const SheetPiece* looks[] = {&PRESET_NORMAL, &PRESET_HOVER, &PRESET_PRESSED};
    static const Look LOOKS[] = {LOOK_NORMAL, LOOK_HOVER, LOOK_PRESSED};
    for (int look = 0; look < 3; look++) {
        for (int i = 0; i < 6; i++) {
            SheetRect cell = SheetPiece_At(*looks[look], i);
            int shift = Style_Button(canvas, cell, LOOKS[look]);
            PresetPicture(canvas, cell.left + 2 + shift, cell.top + 3 + shift, i, look == 0 ? COL_GREEN : COL_WHITE);
        }
    }
}

// ---- "BMP_ETCETERA" -------------------------------------------------------------------------

void Art_DrawEtcetera(Canvas* canvas)
{
    // Release: knob's left edge from 112 (x 1) to 212 (x 1000), number at (80, 8).
    SheetRect release = ETCETERA_RELEASE.first;
    Style_Panel(canvas, release);
    Style_ShadowText(canvas, 6, 9, "RELEASE", COL_LABEL, FONT_LARGE);
    DigitWell(canvas, 80, 8, 3);
    Style_GrooveH(canvas, 116, 224, 12);
    for (int t = 0; t <= 10; t++) {
        // The tick marks the knob's centre, 8 pixels right of its left edge: 112 becomes 120 and
        // 212 becomes 220. Every fifth tick is long, at 120, 170 and 220.
        int x = 120 + 10 * t;
        Canvas_VLine(canvas, x, 19, t % 5 == 0 ? 23 : 21, t % 5 == 0 ? COL_LABEL : COL_TEXT_DIM);
    }
    // Pan and correct: knob's left edge from 80 to 208 (centre 88 … 216, middle 152), number at (48, 16).
    const SheetPiece* panels[] = {&ETCETERA_PAN, &ETCETERA_CORRECT};
    // Titles and end labels are indexed like the panels list, so a change of order must be made in
    // all three.
    static const char* const TITLES[] = {"PAN", "CORRECT"};
    static const char* const ENDS[2][3] = {{"L", "C", "R"}, {"-", "0", "+"}};
    for (int i = 0; i < 2; i++) {
        SheetRect r = panels[i]->first;
        Style_Panel(canvas, r);
        Style_ShadowText(canvas, 6, r.top + 4, TITLES[i], COL_LABEL, FONT_LARGE);
        // The correct panel's well begins 8 pixels further left, the width of one digit cell,
        // while both end at 74.
        Style_Well(canvas, {i ? 38 : 46, r.top + 14, 74, r.top + 26});
        Style_GrooveH(canvas, 84, 220, r.top + 20);
        for (int t = 0; t <= 8; t++) {
            int x = 88 + 16 * t;
            bool major = t % 4 == 0;
            Canvas_VLine(canvas, x, r.top + (major ? 11 : 14), r.top + 17, major ? COL_LABEL : COL_TEXT_DIM);
        }
        // Labels start one pixel left of the long ticks at 88, 152 and 216, which centres a glyph
        // three pixels wide over each.
        Canvas_Text(canvas, 87, r.top + 4, ENDS[i][0], COL_TEXT_DIM, FONT_SMALL);
        Canvas_Text(canvas, 151, r.top + 4, ENDS[i][1], COL_TEXT_DIM, FONT_SMALL);
        Canvas_Text(canvas, 215, r.top + 4, ENDS[i][2], COL_TEXT_DIM, FONT_SMALL);
    }
    // Background pattern, tiled downward below the sliders: no edges at top or bottom.
    SheetRect pattern = ETCETERA_PATTERN.first;
    Canvas_Fill(canvas, pattern, COL_PANEL);
    Canvas_VLine(canvas, pattern.left, pattern.top, pattern.bottom, COL_PANEL_LIGHT);
    Canvas_VLine(canvas, pattern.right - 1, pattern.top, pattern.bottom, COL_PANEL_DARK);
    // With a step of 8 the staggered rows repeat every 16 pixels, so the pattern's height has to
    // be a multiple of 16 for the dots to join when it is tiled.
    Style_Dots(canvas, {pattern.left + 4, pattern.top, pattern.right - 4, pattern.bottom}, 8, COL_PANEL_DEEP);
}
