// Mock-up screens: each program's window composed from its sheets at the places the programs draw
// them, with a little made-up content, so that the sheets can be judged together.
#include "resources/artgen/mockup.h"

#include <cmath>
#include <cstring>

#include "resources/artgen/art.h"
#include "resources/artgen/style.h"

namespace {

// Composes still pictures of the program windows in memory, with no window system involved. Each
// picture function sizes the screen canvas, renders one program's sheets into a local set, then
// paints backgrounds, panels, pieces and overlays in that order, since nothing is layered and
// later pixels replace earlier ones. Pieces go through a colour-keyed blit that the tiling, number
// and scroll bar helpers share. Positions are client-area pixels with exclusive right and bottom
// edges. Many places repeat a value that is also printed as a number or drawn elsewhere, so the
// two have to be changed together.
struct Sheets {
    Canvas canvas[SHEET_COUNT];
    unsigned program;

    explicit Sheets(unsigned p) : program(p)
    {
        // The canvas array is indexed like SHEETS, and a sheet of another program keeps its slot
        // without being rendered. Get relies on the shared index to go from a name to its canvas.
        for (int i = 0; i < SHEET_COUNT; i++) {
            if (SHEETS[i].programs & program) Art_Render(SHEETS[i], &canvas[i]);
        }
    }

    // The mask is tested along with the name, so a sheet that this program does not use is never
    // matched. A name that matches nothing falls through to canvas[0], so names have to be spelled
    // exactly as in SHEETS. The reference lasts as long as the Sheets object.
    const Canvas& Get(const char* name) const
    {
        for (int i = 0; i < SHEET_COUNT; i++) {
            if ((SHEETS[i].programs & program) && std::strcmp(SHEETS[i].name, name) == 0) return canvas[i];
        }
        return canvas[0];
    }
};

// Intersection of two rectangles. When they do not overlap, the result has its right at or before
// its left, or its bottom at or before its top; it is not normalised to an empty rectangle.
SheetRect Clip(SheetRect a, SheetRect b)
{
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// Colour-keyed copy of `source` to (x, y), limited to `clip`.
void Sprite(Canvas* screen, const Canvas& sheet, SheetRect source, int x, int y, SheetRect clip)
{
    for (int sy = source.top; sy < source.bottom; sy++) {
        for (int sx = source.left; sx < source.right; sx++) {
            int dx = x + sx - source.left, dy = y + sy - source.top;
            // Clipping is done per destination pixel, so a piece may start left of or above the
            // clip and still show the part that falls inside. TileH and TileV depend on this for
            // their first and last copies.
            if (dx < clip.left || dx >= clip.right || dy < clip.top || dy >= clip.bottom) continue;
            Color c = Canvas_Get(&sheet, sx, sy);
            if (c != KEY) Canvas_Put(screen, dx, dy, c);
        }
    }
}

void Sprite(Canvas* screen, const Canvas& sheet, SheetRect source, int x, int y)
{
    Sprite(screen, sheet, source, x, y, {0, 0, screen->width, screen->height});
}

// Repeats the piece sideways only; its height is drawn once from dest.top. The offset scrolls the
// pattern: with a piece 48 wide and offset 100, the first copy starts 100 % 48 = 4 pixels left of
// dest and dest itself cuts it off. The offset must not be negative, because the remainder would
// then be negative too and leave a gap at the left.
void TileH(Canvas* screen, const Canvas& sheet, SheetRect source, SheetRect dest, int offset)
{
    int w = source.right - source.left;
    for (int x = dest.left - offset % w; x < dest.right; x += w) Sprite(screen, sheet, source, x, dest.top, dest);
}

// The same scheme downwards: the piece is repeated from dest.top - offset % h, its width is drawn
// once, and the offset must be zero or more.
void TileV(Canvas* screen, const Canvas& sheet, SheetRect source, SheetRect dest, int offset)
{
    int h = source.bottom - source.top;
    for (int y = dest.top - offset % h; y < dest.bottom; y += h) Sprite(screen, sheet, source, dest.left, y, dest);
}

// Right-aligned number in `digits` cells of 8 pixels, without leading zeros. Values too long for
// the cells are held at the largest that fits, so 3 digits show at most 999. The limit is an int,
// so digits can be 9 at most.
void Number(Canvas* screen, const Canvas& tenkey, int x, int y, int value, int digits, SheetRect clip)
{
    int limit = 1;
    for (int i = 0; i < digits; i++) limit *= 10;
    bool negative = value < 0;
    if (negative) value = -value;
    if (value > limit - 1) value = limit - 1;
    bool started = false;
    for (int place = limit / 10; place >= 1; place /= 10) {
        int d = value / place % 10;
        // The minus goes in the cell before the first non-zero digit, so this test has to run
        // before `started` is set. For -20 in 3 cells at x = 312, the hundreds cell is skipped,
        // then the minus lands at 312, the 2 at 320 and the 0 at 328. A number that fills all its
        // cells puts the minus 8 pixels left of x.
        if (d != 0 && !started && negative) Sprite(screen, tenkey, TENKEY_MINUS.first, x - 8, y, clip);
        // The units place is drawn even when nothing has started, so zero shows as a single 0 in
        // the last cell.
        if (started || d != 0 || place == 1) {
            Sprite(screen, tenkey, SheetPiece_At(TENKEY_DIGIT, d), x, y, clip);
            started = true;
        }
        x += 8;
    }
}

// A scroll bar beside `view` in look 1, as the programs draw it.
void ScrollBar(Canvas* screen, const Canvas& sheet, SheetRect view, bool vertical, int length, int offset)
{
    int span = vertical ? view.bottom - view.top : view.right - view.left;
    // Thumb length t and position p are scaled to the track, which is the view less two arrows of
    // 16 pixels. For a view of 352, length 704 and offset 144, t = 352 * 320 / 704 = 160 and p =
    // 320 * 144 / 704 = 65. The thumb stays on the track as long as offset + span does not exceed
    // length, and length must not be zero.
    int t = span * (span - 32) / length, p = (span - 32) * offset / length;
    if (!vertical) {
        SheetRect a1 = {view.left, view.bottom, view.left + 16, view.bottom + 16};
        SheetRect a2 = {view.right - 16, view.bottom, view.right, view.bottom + 16};
        // The bar lies just outside the view, below it here and to its right in the vertical case,
        // so callers leave 16 pixels free there. The track goes first because the thumb is painted
        // over it.
        TileH(screen, sheet, SCROLL_H_TRACK.first, {a1.right, a1.top, a2.left, a1.bottom}, 0);
        TileH(screen, sheet, SheetPiece_At(SCROLL_H_THUMB, 0),
              {view.left + p + 16, view.bottom, view.left + p + t + 16, view.bottom + 16}, 0);
        Sprite(screen, sheet, SheetPiece_At(SCROLL_ARROW1, 1), a1.left, a1.top);
        Sprite(screen, sheet, SheetPiece_At(SCROLL_ARROW2, 1), a2.left, a2.top);
        return;
    }
    SheetRect a1 = {view.right, view.top, view.right + 16, view.top + 16};
    SheetRect a2 = {view.right, view.bottom - 16, view.right + 16, view.bottom};
    TileV(screen, sheet, SCROLL_V_TRACK.first, {a1.left, a1.bottom, a1.right, a2.top}, 0);
    TileV(screen, sheet, SheetPiece_At(SCROLL_V_THUMB, 0),
          {view.right, view.top + p + 16, view.right + 16, view.top + p + t + 16}, 0);
    Sprite(screen, sheet, SheetPiece_At(SCROLL_ARROW1, 1), a1.left, a1.top);
    Sprite(screen, sheet, SheetPiece_At(SCROLL_ARROW2, 1), a2.left, a2.top);
}

// The composer's grid background, marker strip, grid lines and selection strip: a song of 6
// measures of 4 beats at 48 pixels, repeat at 1, play range 2 … 4, measure 1 selected.
void Ruler(Canvas* screen, const Sheets& s, SheetRect grid)
{
    const int R = screen->width, W = 192;
    const Canvas& tenkey = s.Get("Tenkey");
    const Canvas& symbol = s.Get("SYMBOL");
    auto xm = [&](int m) { return grid.left + m * W; };
    Canvas_Fill(screen, grid, COL_GRID_BG);
    // All marker drawing is cut to this strip because the song is wider than the window: measure 2
    // starts at 144 + 2 * 192 = 528, but measure 4 starts at 912, beyond the strip's right edge of
    // 624.
    SheetRect marker = {144, 90, R - 16, 106};
    Canvas_Fill(screen, Clip({xm(0), 90, xm(6), 106}, marker), Rgb(128, 0, 0));
    Canvas_Fill(screen, Clip({xm(6), 90, R, 106}, marker), Rgb(64, 0, 0));
    Canvas_Fill(screen, Clip({xm(2), 101, xm(4), 104}, marker), Rgb(240, 0, 0));
    Sprite(screen, symbol, SYMBOL_TOP.first, xm(0), 90, marker);
    Sprite(screen, symbol, SYMBOL_REPEAT.first, xm(1), 90, marker);
    Sprite(screen, symbol, SYMBOL_LAST.first, xm(2) - 40 + W / 2, 90, marker);
    Sprite(screen, symbol, SYMBOL_START.first, xm(2), 98, marker);
    Sprite(screen, symbol, SYMBOL_END.first, xm(4) - 40, 98, marker);
    Sprite(screen, symbol, SYMBOL_END_OUTLINED.first, xm(1) - 40, 98, marker);
    // Grid lines and measure numbers.
    for (int b = 0; b * 48 < grid.right - grid.left; b++) {
        int x = grid.left + b * 48;
        // Beat lines start 26 pixels down, at y = 106, just under the marker strip. Every fourth
        // line is a measure line, which is white and starts at 81, so it crosses the strip and has
        // to be drawn after the markers.
        Canvas_VLine(screen, x, grid.top + (b % 4 ? 26 : 1), grid.bottom, b % 4 ? Rgb(128, 128, 128) : COL_WHITE);
    }
    Canvas_HLine(screen, grid.left, grid.right, grid.top + 47, Rgb(128, 128, 128));
    for (int m = 0; xm(m) < grid.right; m++) {
        // The grey box ends at y = 90, where the marker strip begins, and is 25 pixels wide to
        // hold three 8-pixel digits. Measures are numbered from 0.
        Canvas_Fill(screen, {xm(m) + 1, grid.top + 1, xm(m) + 26, grid.top + 10}, Rgb(96, 96, 96));
        Number(screen, tenkey, xm(m) + 1, grid.top + 1, m, 3, grid);
    }
    // Selection strip with a selection over measure 1.
    SheetRect selection = {144, 107, R - 16, 121};
    // Filled after the grid lines so that it covers them between y = 107 and 121; the green bar
    // then marks measure 1 from x = 336 to 528.
    Canvas_Fill(screen, selection, Rgb(0, 64, 32));
    Canvas_Fill(screen, {xm(1), 112, xm(1) + W, 116}, COL_GREEN);

}

}  // namespace

void Art_MockupArrange(Canvas* screen)
{
    const int R = 640, B = 480, W = 192;  // measure width: 4 beats of 48 pixels
    Canvas_Init(screen, R, B);
    Sheets s(ART_ARRANGE);
    const Canvas& unit = s.Get("Unit");
    const Canvas& tenkey = s.Get("Tenkey");
    const Canvas& symbol = s.Get("SYMBOL");
    const Canvas& volume = s.Get("Volume");
    const SheetRect grid = {144, 80, R - 16, B - 16};
    auto xm = [&](int m) { return grid.left + m * W; };

    // Goes before the unit rows and the volume panel, because it fills the grid area that both of
    // them lie in.
    Ruler(screen, s, grid);

    // Unit rows and the unit list: four units, unit 1 current and selected.
    const SheetRect rows = {144, 128, R - 16, B - 144};
    const SheetRect list = {0, 128, 144, B - 144};
    TileV(screen, unit, UNIT_LIST_TILE.first, list, 0);
    static const char* const NAMES[] = {"PIANO", "BASS", "NOISE HAT", "LEAD"};
    static const Color NAME_COLORS[] = {COL_WHITE, COL_YELLOW, Rgb(208, 208, 255), COL_YELLOW};
    for (int i = 0; i < 4; i++) {
        int y = rows.top + 16 * i;
        bool selected = i == 1;
        // Only 14 of the 16 pixels are filled, which leaves a line of the grid showing between
        // neighbouring rows.
        Canvas_Fill(screen, {rows.left, y + 1, rows.right, y + 15}, selected ? Rgb(64, 0, 112) : Rgb(32, 0, 64));
        Sprite(screen, unit, SheetPiece_At(UNIT_ROW, selected), 16, y);
        Sprite(screen, unit, SheetPiece_At(UNIT_SPEAKER, selected), 16, y);
        if (i != 2) Sprite(screen, unit, UNIT_PLAYED.first, 16, y);
        if (selected) Sprite(screen, unit, UNIT_CURRENT_FRAME.first, 16, y);
        Canvas_Text(screen, 36, y + 4, NAMES[i], NAME_COLORS[i], FONT_LARGE);
        for (int n = 0; n < 6; n++) {
            // Six notes of 48 pixels at a pitch of 72, shifted 12 pixels further right for each
            // unit so that the rows differ. The last one, n = 5 of unit 3, runs from 564 to 612
            // and still ends before the rows do at 624.
            int x0 = grid.left + 24 + n * 72 + i * 12, x1 = x0 + 48;
            int c = y + 8;
            Color bar = selected ? COL_ORANGE : Rgb(128, 64, 0);
            // The bar is 2 pixels short at both ends, where the caps are then drawn over it.
            Canvas_Fill(screen, Clip({x0 + 2, c - 2, x1 - 2, c + 2}, rows), bar);
            Sprite(screen, s.Get("SYMBOL"), SheetPiece_At(SYMBOL_CAP_START, selected ? 0 : 1), x0, c - 8, rows);
            Sprite(screen, s.Get("SYMBOL"), SheetPiece_At(SYMBOL_CAP_END, selected ? 0 : 1), x1 - 2, c - 8, rows);
        }
    }
    ScrollBar(screen, s.Get("Scroll_V"), rows, true, 512, 0);

    // Volume panel: velocity of the current unit.
    const int y0 = B - 144;
    const SheetRect graph = {144, y0, R - 16, B - 16};
    TileH(screen, volume, VOLUME_GRAPH_TILE.first, graph, 0);
    for (int n = 0; n < 6; n++) {
        // The extra 12 is the shift of unit 1 in the note loop above, so each velocity mark stands
        // at the start of one of the selected unit's notes.
        int x = grid.left + 24 + n * 72 + 12;
        // A velocity is measured in pixels up from the bottom of the graph. The values cycle
        // through 104, 96 and 88, which gives y = 352, 360 and 368.
        Sprite(screen, symbol, SYMBOL_VELOCITY.first, x, graph.bottom - (104 - 8 * (n % 3)) - 8, graph);
    }
    Sprite(screen, volume, VOLUME_KIND_LIST.first, 0, y0);
    Sprite(screen, unit, UNIT_CHECK_MARK.first, 16, y0 + 8);
    Sprite(screen, volume, SheetPiece_At(VOLUME_SCALE, 0), 104, y0);
    Sprite(screen, unit, SheetPiece_At(UNIT_TOGGLE, 1), 0, B - 16);
    ScrollBar(screen, s.Get("Scroll_H"), grid, false, 8 * W, 0);

    // Control panel, free area, tab panel, corners.
    const int x0 = R - 472;
    TileH(screen, s.Get("FREE"), FREE_TILE.first, {0, 0, x0, 80}, 0);
    Sprite(screen, s.Get("Control"), CONTROL_PANEL.first, x0, 0);
    Sprite(screen, unit, UNIT_CHECK_MARK.first, x0 + 24, 24 + 12 * 1);
    Sprite(screen, unit, UNIT_CHECK_MARK.first, x0 + 96, 24 + 12 * 2);
    Canvas_Text(screen, x0 + 284, 17, "MY FIRST SONG", COL_GREEN, FONT_LARGE);
    Number(screen, tenkey, x0 + 276, 40, 4, 4, {0, 0, R, B});
    Number(screen, tenkey, x0 + 276, 60, 120, 4, {0, 0, R, B});
    Number(screen, tenkey, x0 + 412, 40, 6, 4, {0, 0, R, B});
    Sprite(screen, unit, SheetPiece_At(UNIT_TAB_PANEL, 0), 0, 80);
    Sprite(screen, volume, VOLUME_CORNER.first, R - 16, B - 144);
    Sprite(screen, unit, UNIT_CORNER_RULER.first, R - 16, 80);
    Sprite(screen, unit, UNIT_CORNER_SCROLL.first, R - 16, B - 16);

    // Player panel (playing, all options on) and an open edit menu with COPY highlighted.
    const Canvas& player = s.Get("Player");
    // The player and the menu overlap panels drawn above, so they have to stay behind them in the
    // drawing order. The menu's top, 121, is the bottom edge of the selection strip.
    int px = R - 144, py = B - 96 - 40;
    Sprite(screen, player, PLAYER_PANEL.first, px, py);
    Sprite(screen, player, SheetPiece_At(PLAYER_BUTTON, 2), px + 80, py + 48);
    for (int i = 0; i < 3; i++) Sprite(screen, player, PLAYER_OPTION_MARK.first, px + 16, py + 18 + 16 * i);
    const Canvas& menu = s.Get("Menu");
    int mx = xm(1) + 60, my = 121;
    Sprite(screen, menu, MENU_EDIT.first, mx, my);
    Sprite(screen, menu, MENU_HI_COPY.first, mx + 8, my + 8);
    Sprite(screen, tenkey, TENKEY_FPS.first, R - 44, 2);
    Number(screen, tenkey, R - 20, 2, 50, 2, {0, 0, R, B});
}

void Art_MockupVoice(Canvas* screen)
{
    const int R = 592, B = 400;
    Canvas_Init(screen, R, B);
    Sheets s(ART_VOICE);
    const Canvas& monitor = s.Get("BMP_MONITOR");
    const Canvas& symbol = s.Get("BMP_SYMBOL");
    const Canvas& tenkey = s.Get("BMP_TENKEY");
    const Canvas& keys = s.Get("BMP_KEYBOARD");
    const Canvas& etc = s.Get("BMP_ETCETERA");
    const SheetRect all = {0, 0, R, B};

    // Wave monitor with a drawn (coordinate) wave.
    Sprite(screen, monitor, MONITOR_FRAME.first, 0, 0);
    Sprite(screen, monitor, SheetPiece_At(MONITOR_TAB_COORD, 1), 16, 4);
    Sprite(screen, monitor, SheetPiece_At(MONITOR_TAB_OSC, 0), 88, 4);
    Canvas_Fill(screen, {16, 24, 216, 152}, Rgb(0, 120, 64));
    // Corner points of the wave, with x in columns and y as a level at two units per pixel. PX
    // must keep rising, since the differences between neighbours are used as divisors.
    static const int PX[] = {0, 50, 150, 199}, PY[] = {0, 64, -64, 0};
    for (int c = 0; c < 200; c++) {
        int k = c < 50 ? 0 : c < 150 ? 1 : 2;
        // Straight line between the corners of segment k. Column 25 gives 0 + 64 * 25 / 50 = 32,
        // so its bar starts 16 pixels above the middle line at y = 88 and runs down to 152.
        int v = PY[k] + (PY[k + 1] - PY[k]) * (c - PX[k]) / (PX[k + 1] - PX[k]);
        Canvas_Fill(screen, {16 + c, 24 + 64 - v / 2, 17 + c, 152}, COL_GREEN);
    }
    // Handles sit on the first three corners, and the -3 shifts each piece up and left of its
    // corner. The second one uses the other look.
    for (int i = 0; i < 3; i++) {
        Sprite(screen, symbol, SheetPiece_At(VSYMBOL_POINT, i == 1 ? 1 : 0), 16 + PX[i] - 3, 24 + 64 - PY[i] / 2 - 3);
    }
    // The two small numbers read 50 and 64, the coordinates of the highlighted point in PX and PY.
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_DIGIT, 5), 200, 28);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_DIGIT, 0), 204, 28);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_DIGIT, 6), 200, 36);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_DIGIT, 4), 204, 36);

    // Harmonic list (values shown for a coordinate voice too).
    const Canvas& field = s.Get("BMP_SLIDERFLD");
    SheetRect harmonics = {16, 168, 216, B - 16};
    TileV(screen, field, SLIDERFLD_ROWS.first, harmonics, 0);
    TileV(screen, field, SLIDERFLD_EDGE.first, {0, 168, 16, B - 16}, 0);
    Sprite(screen, field, SLIDERFLD_BOTTOM.first, 0, B - 16);
    static const int AMP[] = {128, -42, 14, -4, 1, 0, 0, 0, 0};
    for (int i = 0; i < 9; i++) {
        // The box slides half a pixel per unit around x = 108: 128 puts it at 172 and -42 at 87.
        // Nine rows of 24 pixels fill the list's height of 216 exactly.
        int y = 168 + 24 * i, kx = 16 + AMP[i] / 2 + 92;
        Sprite(screen, symbol, SheetPiece_At(VSYMBOL_VALUE_BOX, i == 1 ? 1 : 0), kx, y + 5, harmonics);
        Number(screen, tenkey, kx + 12, y + 8, AMP[i], 3, harmonics);
        Number(screen, tenkey, 24, y + 8, i + 1, 2, harmonics);
    }
    ScrollBar(screen, s.Get("BMP_SCROLL_V"), harmonics, true, 744, 0);

    // Voice column.
    Sprite(screen, s.Get("BMP_VOICESW"), VOICESW_FRAME.first, 232, 0);
    Sprite(screen, s.Get("BMP_VOICESW"), SheetPiece_At(VOICESW_A, 0), 240, 8);
    Sprite(screen, s.Get("BMP_VOICEVOL"), VOICEVOL_TRACK.first, 232, 32);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_LAMP, 0), 240, 40);
    // The knob moves up one pixel per unit from y = 122, and the 48 here is the same value as the
    // number printed below.
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_KNOB, 0), 240, 122 - 48);
    Number(screen, tenkey, 236, 144, 48, 3, all);
    const Canvas& preset = s.Get("BMP_PRESET");
    Sprite(screen, preset, PRESET_COLUMN.first, 232, 160);
    TileV(screen, preset, PRESET_COLUMN_TILE.first, {232, 376, 264, B}, 0);
    for (int i = 0; i < 6; i++) {
        Sprite(screen, preset, SheetPiece_At(i == 2 ? PRESET_HOVER : PRESET_NORMAL, i), 240, 168 + 16 * i);
    }

    // Envelope and the three sliders.
    Sprite(screen, monitor, MONITOR_FRAME.first, 264, 0);
    Sprite(screen, monitor, MONITOR_ENVELOPE.first, 280, 4);
    Canvas_Fill(screen, {280, 24, 480, 152}, Rgb(120, 64, 0));
    for (int c = 0; c < 200; c++) {
        // Level in three parts: a rise to 128 over 10 columns, a fall to 80 over the next 50, then
        // a flat stretch. Column 35 gives 128 - 48 * 25 / 50 = 104. The two handles below stand at
        // the corners (10, 128) and (60, 80).
        int level = c < 10 ? 128 * c / 10 : c < 60 ? 128 - 48 * (c - 10) / 50 : 80;
        Canvas_Fill(screen, {280 + c, 152 - level, 281 + c, 152}, COL_ORANGE);
    }
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_POINT, 0), 280 + 10 - 3, 152 - 128 - 3);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_POINT, 2), 280 + 60 - 3, 152 - 80 - 3);
    Sprite(screen, etc, ETCETERA_RELEASE.first, 264, 168);
    // Each slider's knob is placed from the value printed beside it. The third moves only half a
    // pixel per unit, so its -20 shows up as -10 in the position.
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_KNOB, 0), 264 + 30 + 112, 174);
    Number(screen, tenkey, 344, 176, 30, 3, {264, 168, 496, 192});
    Sprite(screen, etc, ETCETERA_PAN.first, 264, 192);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_KNOB, 1), 264 + 64 + 80, 206);
    Number(screen, tenkey, 312, 208, 64, 3, {264, 192, 496, 224});
    Sprite(screen, etc, ETCETERA_CORRECT.first, 264, 224);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_KNOB, 2), 264 - 10 + 144, 238);
    Number(screen, tenkey, 312, 240, -20, 3, {264, 224, 496, 256});
    TileV(screen, etc, ETCETERA_PATTERN.first, {264, 256, 496, B}, 0);

    // Keyboard with its letter strips at octave base 48, one key sounding.
    SheetRect board = {496, 0, 576, B - 48};
    const int offset = 144;
    TileV(screen, keys, VKEYS_TILE.first, board, offset);
    for (int b = 0; b <= 8; b++) {
        // An octave is 12 keys of 8 pixels, hence 96. With the offset of 144, b = 2 lands at y =
        // 48 and is labelled 5. The lower bound of -12 lets through a label that is partly
        // scrolled off the top, and the clip trims it.
        int y = 96 * b - offset;
        if (y >= -12 && y <= board.bottom) Number(screen, tenkey, 512, y, 7 - b, 2, board);
    }
    for (int g = 0; g < 3; g++) {
        Sprite(screen, keys, SheetPiece_At(VKEYS_LETTERS, g), 510, 8 * (56 - 48) + 96 * g - offset, board);
    }
    int r = 87 - 52;
    // The piece is picked by the key's place in its octave and the position by its row: r = 35
    // gives piece 11 at y = 8 * 35 - 144 = 136.
    Sprite(screen, keys, SheetPiece_At(VKEYS_MARK, r % 12), 532, 8 * r - offset, board);
    Sprite(screen, keys, VKEYS_BASIC_KEY.first, 568, 8 * (108 - 69) - offset, board);
    Sprite(screen, keys, VKEYS_BAND.first, 509, 584 - 96 * 3 - offset, board);
    ScrollBar(screen, s.Get("BMP_SCROLL_V"), board, true, 704, offset);
    Sprite(screen, keys, VKEYS_VELOCITY.first, 496, B - 48);
    Sprite(screen, symbol, SheetPiece_At(VSYMBOL_KNOB, 0), 496 + 104 / 2 + 8, B - 22);
    Number(screen, tenkey, 560, B - 40, 104, 3, all);
    Sprite(screen, tenkey, TENKEY_FPS.first, R - 44, 2);
    Number(screen, tenkey, R - 20, 2, 50, 2, all);
}

// The background covers the canvas first; the buttons, marks and title are then placed on top of
// it.
void Art_MockupPlayer(Canvas* screen)
{
    Canvas_Init(screen, 160, 72);
    Sheets s(ART_PLAYER);
    const Canvas& player = s.Get("BMP_PLAYER");
    Sprite(screen, player, DVPLAYER_BACKGROUND.first, 0, 0);
    Sprite(screen, player, SheetPiece_At(DVPLAYER_PLAY, 2), 112, 48);
    Sprite(screen, player, SheetPiece_At(DVPLAYER_LOAD, 0), 80, 48);
    Sprite(screen, player, SheetPiece_At(DVPLAYER_COMMENT, 0), 128, 12);
    Sprite(screen, player, DVPLAYER_LOOP.first, 24, 50);
    Canvas_Fill(screen, {80, 35, 82, 41}, COL_GREEN);
    Canvas_Text(screen, 20, 17, "MY FIRST SONG", COL_GREEN, FONT_LARGE);
}

void Art_MockupArrangeKeyboard(Canvas* screen)
{
    const int R = 640, B = 480;
    Canvas_Init(screen, R, B);
    Sheets s(ART_ARRANGE);
    const Canvas& unit = s.Get("Unit");
    const Canvas& tenkey = s.Get("Tenkey");
    const Canvas& keyboard = s.Get("Keyboard");
    const SheetRect grid = {144, 80, R - 16, B - 16};
    // The ruler paints the grid all the way down, and the unit row and the roll below then replace
    // its lower part.
    Ruler(screen, s, grid);

    // One-row unit area with the current unit, the separator strips below it.
    TileV(screen, unit, UNIT_LIST_TILE.first, {0, 128, 144, 144}, 0);
    Canvas_Fill(screen, {144, 129, R - 16, 143}, Rgb(64, 0, 112));
    Sprite(screen, unit, SheetPiece_At(UNIT_ROW, 1), 16, 128);
    Sprite(screen, unit, UNIT_CURRENT_FRAME.first, 16, 128);
    Canvas_Text(screen, 36, 132, "BASS", COL_YELLOW, FONT_LARGE);
    Sprite(screen, unit, UNIT_CORNER_SCROLL.first, R - 16, 128);
    Sprite(screen, unit, UNIT_SEPARATOR_LEFT.first, 0, 144);
    Sprite(screen, unit, UNIT_SEPARATOR_RIGHT.first, R - 16, 144);

    // Roll and keyboard, scrolled to row 36 (C4 at the top).
    const int scroll = 36 * 16;
    const SheetRect roll = {144, 152, R - 16, B - 16};
    const SheetRect keys = {0, 152, 144, B - 16};
    // The last row is included so that a partly visible one is drawn too: (576 + 312) / 16 = 55,
    // whose top is at y = 456, and Clip cuts it at 464.
    for (int r = scroll / 16; r <= (scroll + roll.bottom - roll.top) / 16; r++) {
        int y = roll.top + 16 * r - scroll;
        int k = r % 12;
        // Rows run downwards in pitch, so the places of the black keys count down from the C at k
        // = 0.
        bool black = k == 2 || k == 4 || k == 6 || k == 9 || k == 11;
        Canvas_Fill(screen, Clip({roll.left, y + 1, roll.right, y + 15}, roll), black ? Rgb(32, 32, 32) : Rgb(64, 64, 64));
    }
    for (int b = 0; b * 48 < roll.right - roll.left; b++) {
        // The row fills have covered the ruler's lines, so the beat and measure lines are drawn
        // again here.
        Canvas_VLine(screen, roll.left + b * 48, roll.top, roll.bottom, b % 4 ? Rgb(128, 128, 128) : COL_WHITE);
    }
    // Start and end in pixels, then the row. All of these rows lie within the visible range of 36
    // to 55.
    static const int NOTES[][3] = {{0, 48, 40}, {48, 96, 44}, {96, 144, 47}, {144, 240, 43}, {288, 336, 40}};
    for (const auto& n : NOTES) {
        // Middle of the note's row: row 40 gives 152 + 640 - 576 + 8 = 224, and the bar reaches 4
        // pixels to either side.
        int y = roll.top + 16 * n[2] - scroll + 8;
        Canvas_Fill(screen, Clip({roll.left + n[0] + 24, y - 4, roll.left + n[1] + 24, y + 4}, roll), COL_ORANGE);
        Canvas_Fill(screen, Clip({roll.left + n[0] + 24, y - 4, roll.left + n[0] + 26, y + 4}, roll), Rgb(240, 128, 0));
    }
    Canvas_Fill(screen, Clip({roll.left + 120, roll.top + 16 * 52 - scroll + 4, roll.left + 264,
                              roll.top + 16 * 52 - scroll + 12}, roll), Rgb(32, 80, 128));
    ScrollBar(screen, s.Get("Scroll_V"), roll, true, 1408, scroll);
    TileV(screen, keyboard, KEYBOARD_TILE.first, keys, scroll);
    for (int b = 0; b <= 8; b++) {
        // Octaves are 12 rows of 16 pixels here. Only b = 3 and b = 4 pass the test, giving label
        // 4 at y = 156 and label 3 at y = 348.
        int y = keys.top + 192 * b - scroll + 4;
        if (y >= keys.top - 12 && y <= keys.bottom + 4) Number(screen, tenkey, 32, y, 7 - b, 2, keys);
    }
    // Row 44 is also the row of the second note in NOTES, so the pressed key lines up with that
    // note.
    Sprite(screen, keyboard, SheetPiece_At(KEYBOARD_PRESSED, 44 % 12), 56, keys.top + 16 * 44 - scroll, keys);
    Sprite(screen, keyboard, KEYBOARD_BASIC_KEY.first, 128, keys.top + 16 * (108 - 60) - scroll, keys);

    ScrollBar(screen, s.Get("Scroll_H"), grid, false, 8 * 192, 0);
    const int x0 = R - 472;
    TileH(screen, s.Get("FREE"), FREE_TILE.first, {0, 0, x0, 80}, 0);
    Sprite(screen, s.Get("Control"), CONTROL_PANEL.first, x0, 0);
    Sprite(screen, unit, UNIT_CHECK_MARK.first, x0 + 24, 24 + 12 * 1);
    Sprite(screen, unit, UNIT_CHECK_MARK.first, x0 + 144, 24 + 12 * 1);
    Canvas_Text(screen, x0 + 284, 17, "MY FIRST SONG", COL_GREEN, FONT_LARGE);
    Number(screen, tenkey, x0 + 276, 40, 4, 4, {0, 0, R, B});
    Number(screen, tenkey, x0 + 276, 60, 96, 4, {0, 0, R, B});
    Number(screen, tenkey, x0 + 412, 40, 6, 4, {0, 0, R, B});
    Sprite(screen, unit, SheetPiece_At(UNIT_TAB_PANEL, 1), 0, 80);
    Sprite(screen, unit, SheetPiece_At(UNIT_TOGGLE, 0), 0, B - 16);
    Sprite(screen, unit, UNIT_CORNER_RULER.first, R - 16, 80);
    Sprite(screen, unit, UNIT_CORNER_SCROLL.first, R - 16, B - 16);
    const Canvas& menu = s.Get("Menu");
    Sprite(screen, menu, MENU_REPEAT.first, 144 + 192 + 40, 106);
    // The highlight is 8 pixels in from the menu's corner and one 16-pixel step down, so it has to
    // move with the menu.
    Sprite(screen, menu, MENU_HI_SET_LAST.first, 144 + 192 + 48, 106 + 8 + 16);
    const Canvas& player = s.Get("Player");
    Sprite(screen, player, PLAYER_PANEL.first, 40, B - 140);
    Sprite(screen, player, SheetPiece_At(PLAYER_BUTTON, 1), 40 + 80, B - 140 + 48);
    Sprite(screen, player, PLAYER_OPTION_MARK.first, 40 + 16, B - 140 + 18);
    Sprite(screen, s.Get("Tenkey"), TENKEY_FPS.first, R - 44, 2);
    Number(screen, tenkey, R - 20, 2, 48, 2, {0, 0, R, B});
}
