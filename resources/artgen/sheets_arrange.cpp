// The composer's own sheets: "Unit", "Control", "FREE", "SYMBOL", "Volume", "Keyboard", "Menu".
#include "resources/artgen/art.h"
#include "resources/artgen/style.h"

// Paints the sheets of the composer window, one Art_Draw function per sheet, onto a canvas that
// the caller supplies. Each function takes the rectangles of its pieces from named constants or
// SheetPiece_At, lays down a face colour, and then adds edges, text and symbols over it. Later
// calls cover earlier ones, so the order of the drawing calls is part of the result. Where a piece
// comes in several looks, the loop index picks both the cell and its colours, so the two must keep
// the same order. Nothing is remembered between calls; the functions share only constant colours,
// small picture tables and helpers such as Offset, which moves a rectangle without changing its
// size.
static SheetRect Offset(SheetRect r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// ---- "Unit" ---------------------------------------------------------------------------------

// Unit rows follow the purple of the unit rows in the grid.
static const Color ROW_OTHER = Rgb(40, 30, 62);
static const Color ROW_OTHER_LIGHT = Rgb(72, 60, 100);
// UnitRow picks this pair for the selected look; the light partner is used only for the bevel, so
// a change of face colour usually needs a matching change there.
static const Color ROW_SELECTED = Rgb(86, 28, 140);
static const Color ROW_SELECTED_LIGHT = Rgb(150, 100, 210);
// Used both by the unit rows and by the empty rows of the list tile, so the icon column reads as
// one strip from the last unit down into the empty part of the list.
static const Color ICON_WELL = Rgb(24, 24, 34);

static void Speaker(Canvas* canvas, int x, int y, Color body, Color cone)
{
    static const char* const SPEAKER[] = {
        ".....#..",
        "....##..",
        "####+#..",
        "#++++#..",
        "#++++#..",
        "####+#..",
        "....##..",
        ".....#..",
    };
    // The 8 is the number of strings in the table. The array is passed as a bare pointer, so a row
    // added or removed above must be matched here by hand.
    Canvas_Picture(canvas, x, y, SPEAKER, 8, body, cone);
}

// The caller chooses only the outline, white on a pressed button and dark on a raised one; the
// orange inside stays the same in both.
static void Pencil(Canvas* canvas, int x, int y, Color color)
{
    static const char* const PENCIL[] = {
        "........##.",
        ".......#++#",
        "......#++#.",
        ".....#++#..",
        "....#++#...",
        "...#++#....",
        "..#++#.....",
        ".###.......",
        ".##........",
        "#..........",
    };
    Canvas_Picture(canvas, x, y, PENCIL, 10, color, COL_ORANGE);
}

// Works like Pencil: the outline colour comes from the caller and the skin tone inside is fixed,
// so one table serves the raised and the pressed button.
static void Hand(Canvas* canvas, int x, int y, Color color)
{
    static const char* const HAND[] = {
        "....#.......",
        "...#+#.#....",
        "...#+##+#.#.",
        "...#+#+#+#+#",
        ".#.#+#+#+#+#",
        "#+##++++++#.",
        "#+#+++++++#.",
        ".#++++++++#.",
        "..#++++++#..",
        "...######...",
    };
    Canvas_Picture(canvas, x, y, HAND, 10, color, Rgb(232, 196, 160));
}

// Builds a row in layers: face, bevel, then the icon well set one pixel inside the bevel so that
// the edge stays visible around it.
static void UnitRow(Canvas* canvas, SheetRect r, bool selected)
{
    Canvas_Fill(canvas, r, selected ? ROW_SELECTED : ROW_OTHER);
    Canvas_Bevel(canvas, r, selected ? ROW_SELECTED_LIGHT : ROW_OTHER_LIGHT, COL_PANEL_DARK);
    // The icon column: a dark well for the speaker.
    Canvas_Fill(canvas, {r.left + 1, r.top + 1, r.left + 15, r.bottom - 1}, ICON_WELL);
    // Column 15 closes the icon column, which makes it 16 pixels wide like the wells in the list
    // tile of Art_DrawUnit.
    Canvas_VLine(canvas, r.left + 15, r.top + 1, r.bottom - 1, COL_PANEL_DARK);
}

// Draws the two tabs and the row of buttons under them for one mode. Only the top-left corner of
// the panel is read; the size is fixed at 144 × 48, so a piece of another size would not be filled
// to its edges or would be overrun.
static void TabPanel(Canvas* canvas, SheetRect panel, bool keyboard_mode)
{
    int x = panel.left, y = panel.top;
    SheetRect body = {x, y + 16, x + 144, y + 48};
    // The whole panel is opaque: it is drawn on a part of the window nothing else paints.
    Canvas_Fill(canvas, {x, y, x + 144, y + 16}, COL_PANEL_DARK);
    Style_Panel(canvas, body);
    // Both tabs are 17 high while the body starts at y + 16, so they overlap its first row. The
    // active tab is painted over that row and seems to open into the body.
    SheetRect unit_tab = {x, y, x + 64, y + 17};
    SheetRect keyboard_tab = {x + 64, y, x + 144, y + 17};
    SheetRect active = keyboard_mode ? keyboard_tab : unit_tab;
    SheetRect inactive = keyboard_mode ? unit_tab : keyboard_tab;
    // The inactive tab starts 2 pixels lower and stops one row earlier, at y + 16, which leaves
    // the top edge of the body intact and makes the tab look set back.
    Canvas_Fill(canvas, {inactive.left, inactive.top + 2, inactive.right, inactive.bottom - 1}, COL_PANEL_DEEP);
    Canvas_Bevel(canvas, {inactive.left, inactive.top + 2, inactive.right, inactive.bottom - 1}, COL_PANEL, COL_PANEL_DARK);
    Canvas_Fill(canvas, active, COL_PANEL);
    Canvas_HLine(canvas, active.left, active.right, active.top, COL_PANEL_LIGHT);
    Canvas_VLine(canvas, active.left, active.top, active.bottom, COL_PANEL_LIGHT);
    // Starts one row down so that the light top line keeps its corner pixel.
    Canvas_VLine(canvas, active.right - 1, active.top + 1, active.bottom, COL_PANEL_DARK);
    Canvas_HLine(canvas, active.left, active.left + 3, active.top + 1, COL_ORANGE);
    // Both labels are centred in the full tab rectangles moved down by one, not in the shrunken
    // inactive one, so the words stay in place when the mode changes.
    Canvas_TextCentred(canvas, Offset(unit_tab, 0, 1), "UNIT", keyboard_mode ? COL_TEXT_DIM : COL_WHITE, FONT_LARGE);
    Canvas_TextCentred(canvas, Offset(keyboard_tab, 0, 1), "KEYBOARD", keyboard_mode ? COL_WHITE : COL_TEXT_DIM,
                       FONT_LARGE);
    // Buttons in the row y + 24 … y + 40.
    int by = y + 24;
    // Unit mode ends inside this block with a return; everything after it belongs to keyboard
    // mode. The two modes share the tabs and the button row position but no buttons.
    if (!keyboard_mode) {
        SheetRect add = {x + 16, by, x + 32, by + 16};
        Style_Button(canvas, add, LOOK_NORMAL);
        Canvas_TextCentred(canvas, add, "+", COL_GREEN, FONT_LARGE);
        Canvas_Text(canvas, x + 36, by + 6, "ADD", COL_LABEL, FONT_SMALL);
        Canvas_Text(canvas, x + 86, by + 6, "SELECT", COL_LABEL, FONT_SMALL);
        Style_TextButton(canvas, {x + 112, by, x + 128, by + 16}, "ALL", LOOK_NORMAL, FONT_SMALL);
        return;
    }
    // Keyboard mode: pencil pressed (the default tool), hand up, previous and next unit.
    SheetRect pencil = {x + 16, by, x + 32, by + 16};
    // Style_Button returns how far the face has moved for this look. Adding it to both coordinates
    // of the icon makes the pencil go down with its button.
    int shift = Style_Button(canvas, pencil, LOOK_PRESSED);
    Pencil(canvas, pencil.left + 3 + shift, pencil.top + 3 + shift, COL_WHITE);
    SheetRect hand = {x + 40, by, x + 56, by + 16};
    Style_Button(canvas, hand, LOOK_NORMAL);
    Hand(canvas, hand.left + 2, hand.top + 3, COL_PANEL_DARK);
    Canvas_Text(canvas, x + 66, by + 6, "UNIT", COL_LABEL, FONT_SMALL);
    SheetRect prev = {x + 88, by, x + 104, by + 16};
    SheetRect next = {x + 112, by, x + 128, by + 16};
    // Both faces are drawn before the arrows, which use the same rectangles and would otherwise be
    // covered.
    Style_Button(canvas, prev, LOOK_NORMAL);
    Style_Button(canvas, next, LOOK_NORMAL);
    Style_Arrow(canvas, prev, DIR_UP, 4, COL_TEXT);
    Style_Arrow(canvas, next, DIR_DOWN, 4, COL_TEXT);
}

// Fills the unit sheet piece by piece. The pieces are separate cells, so a row and its speaker are
// drawn apart from each other even though they are meant to be seen together.
void Art_DrawUnit(Canvas* canvas)
{
    // Separator strips between the one-row unit area and the keyboard.
    for (SheetRect r : {UNIT_SEPARATOR_LEFT.first, UNIT_SEPARATOR_RIGHT.first}) {
        Canvas_Fill(canvas, r, COL_PANEL);
        Canvas_HLine(canvas, r.left, r.right, r.top, COL_PANEL_LIGHT);
        Canvas_HLine(canvas, r.left, r.right, r.bottom - 1, COL_PANEL_DARK);
        // Rows 3 and 4 form a dark and light pair, a groove along the middle of the strip that
        // repeats the bevel idea of its outer edges.
        Canvas_HLine(canvas, r.left, r.right, r.top + 3, COL_PANEL_DARK);
        Canvas_HLine(canvas, r.left, r.right, r.top + 4, COL_PANEL_LIGHT);
    }
    // Index 0 is the ordinary look and 1 the selected one, for the speaker cells and the row cells
    // alike.
    for (int s = 0; s < 2; s++) {
        SheetRect icon = SheetPiece_At(UNIT_SPEAKER, s);
        Speaker(canvas, icon.left + 2, icon.top + 4, s ? COL_WHITE : COL_LABEL, s ? Rgb(150, 100, 210) : COL_TEXT_DIM);
        UnitRow(canvas, SheetPiece_At(UNIT_ROW, s), s == 1);
    }
    // Played: sound waves beside the speaker, drawn over it.
    SheetRect played = UNIT_PLAYED.first;
    static const char* const WAVES[] = {
        "...#.",
        ".#..#",
        "..#.#",
        "..#.#",
        ".#..#",
        "...#.",
    };
    // The table holds no '+' cells, so the second colour has no visible part to play and simply
    // repeats the first. The offset of 9 puts the waves to the right of the speaker, which starts
    // at 2 and is 8 wide.
    Canvas_Picture(canvas, played.left + 9, played.top + 5, WAVES, 6, COL_GREEN, COL_GREEN);
    // Reorder frame: where a dragged unit will land (dashed cyan); current unit: solid orange.
    SheetRect reorder = UNIT_REORDER_FRAME.first;
    for (int x = reorder.left; x < reorder.right; x++) {
        // Integer division groups the columns in threes: x 0 … 2 gives 0 and is painted, 3 … 5
        // gives 1 and is skipped, 6 … 8 gives 2 and is painted. The pattern counts from the
        // sheet's edge, so moving the piece by a number that is not a multiple of 6 changes where
        // the dashes begin.
        if ((x / 3) % 2 == 0) {
            Canvas_Put(canvas, x, reorder.top, COL_CYAN);
            Canvas_Put(canvas, x, reorder.bottom - 1, COL_CYAN);
        }
    }
    // The short sides are solid; at a few pixels of height, dashes would hardly read as a frame.
    Canvas_VLine(canvas, reorder.left, reorder.top, reorder.bottom, COL_CYAN);
    Canvas_VLine(canvas, reorder.right - 1, reorder.top, reorder.bottom, COL_CYAN);
    // A small solid block, 3 wide and 4 high, on the inside of the left edge makes the landing
    // place easier to spot.
    Canvas_Fill(canvas, {reorder.left + 1, reorder.top + 6, reorder.left + 4, reorder.top + 10}, COL_CYAN);
    SheetRect current = UNIT_CURRENT_FRAME.first;
    Canvas_Frame(canvas, current, COL_ORANGE);
    // Doubles the left edge to two pixels, inside the frame, so the outer size of the piece does
    // not change.
    Canvas_VLine(canvas, current.left + 1, current.top + 1, current.bottom - 1, COL_ORANGE);
    Style_Tick(canvas, UNIT_CHECK_MARK.first.left, UNIT_CHECK_MARK.first.top);
    // Volume panel toggle: button at x 16 … 32 with the panel's name beside it.
    for (int shown = 0; shown < 2; shown++) {
        SheetRect bar = SheetPiece_At(UNIT_TOGGLE, shown);
        Style_Panel(canvas, bar);
        SheetRect button = {bar.left + 16, bar.top + 1, bar.left + 32, bar.bottom - 1};
        int shift = Style_Button(canvas, button, shown ? LOOK_PRESSED : LOOK_NORMAL);
        // The arrow is placed by a rectangle, so the whole rectangle is moved by the shift instead
        // of a single point.
        Style_Arrow(canvas, Offset(button, shift, shift), shown ? DIR_DOWN : DIR_UP, 4, shown ? COL_WHITE : COL_CYAN);
        Canvas_Text(canvas, bar.left + 38, bar.top + 5, "VOLUME", shown ? COL_WHITE : COL_LABEL, FONT_SMALL);
        Canvas_Text(canvas, bar.left + 66, bar.top + 5, shown ? "HIDE" : "SHOW", COL_TEXT_DIM, FONT_SMALL);
    }
    // Corner pieces fill the scroll-bar column.
    for (SheetRect r : {UNIT_CORNER_SCROLL.first, UNIT_CORNER_RULER.first}) {
        Style_Panel(canvas, r);
        // The dots are held 3 pixels inside the left and top edges and 2 inside the others, which
        // keeps them off the lines of the panel.
        Style_Dots(canvas, {r.left + 3, r.top + 3, r.right - 2, r.bottom - 2}, 4, COL_PANEL_LIGHT);
    }
    TabPanel(canvas, SheetPiece_At(UNIT_TAB_PANEL, 0), false);
    TabPanel(canvas, SheetPiece_At(UNIT_TAB_PANEL, 1), true);
    // Hand tool pressed: the pencil's and the hand's buttons with the hand down.
    SheetRect hp = UNIT_HAND_PRESSED.first;
    Canvas_Fill(canvas, hp, COL_PANEL);
    Style_Button(canvas, {hp.left, hp.top, hp.left + 16, hp.bottom}, LOOK_NORMAL);
    Pencil(canvas, hp.left + 3, hp.top + 3, COL_PANEL_DARK);
    SheetRect hand = {hp.left + 24, hp.top, hp.left + 40, hp.bottom};
    Style_Button(canvas, hand, LOOK_PRESSED);
    // One pixel further right and down than the raised hand in TabPanel, which sits at left + 2,
    // top + 3. Here the shift is written into the numbers and the return value of Style_Button is
    // not used.
    Hand(canvas, hand.left + 3, hand.top + 4, COL_WHITE);
    // Unit list background: ten empty rows that tile downward.
    SheetRect tile = UNIT_LIST_TILE.first;
    // Each pass paints a complete 16-pixel row, so the tile height has to be a multiple of 16;
    // otherwise the last row would run past the bottom of the piece.
    for (int y = tile.top; y < tile.bottom; y += 16) {
        Canvas_Fill(canvas, {tile.left, y, tile.right, y + 16}, COL_PANEL_DEEP);
        Canvas_Fill(canvas, {tile.left, y, tile.left + 16, y + 16}, ICON_WELL);
        Canvas_HLine(canvas, tile.left, tile.right, y, Rgb(46, 48, 62));
        // The dark row 15 meets the lighter row 0 of the next pass, and the same happens where one
        // tile follows another, so the joint between tiles looks like any other row border.
        Canvas_HLine(canvas, tile.left, tile.right, y + 15, COL_PANEL_DARK);
        Canvas_Put(canvas, tile.left + 7, y + 7, COL_PANEL);
    }
}

// ---- "Control" and "FREE" -------------------------------------------------------------------

static void DigitWell(Canvas* canvas, int x, int y, int digits)
{
    // Leaves 2 pixels around a run of digits that are 8 wide each. For x 276, y 40 and 4 digits
    // the well is {274, 38, 310, 50}.
    Style_Well(canvas, {x - 2, y - 2, x + 8 * digits + 2, y + 10});
}

// Only the face and the edge lines follow CONTROL_PANEL. All the labels, boxes and wells below use
// fixed sheet coordinates, so they would stay behind if the piece were moved.
void Art_DrawControl(Canvas* canvas)
{
    SheetRect panel = CONTROL_PANEL.first;
    Canvas_Fill(canvas, panel, COL_PANEL);
    Canvas_HLine(canvas, panel.left, panel.right, panel.top, COL_PANEL_LIGHT);
    Canvas_HLine(canvas, panel.left, panel.right, panel.bottom - 1, COL_PANEL_DARK);
    // Ends one row early so that the dark bottom line keeps the corner.
    Canvas_VLine(canvas, panel.left, panel.top, panel.bottom - 1, COL_PANEL_LIGHT);
    // Zoom: boxes at (24, 24 + 12 z).
    Style_ShadowText(canvas, 20, 8, "ZOOM", COL_LABEL, FONT_LARGE);
    static const char* const ZOOM[] = {"x1/2", "x1", "x2", "x4"};
    for (int z = 0; z < 4; z++) {
        // The step equals the box height, so the boxes touch: z 0 covers y 24 … 35 and z 3 covers
        // y 60 … 71. The text starts 3 lower than its box.
        Style_CheckBox(canvas, {24, 24 + 12 * z, 40, 36 + 12 * z});
        Canvas_Text(canvas, 44, 27 + 12 * z, ZOOM[z], COL_TEXT, FONT_LARGE);
    }
    // Division: boxes at (96, 24 + 12 i) for 1, 2, 4, 8 per beat and (144, 36 …) for 3, 6, 24.
    Style_ShadowText(canvas, 92, 8, "DIVISION", COL_LABEL, FONT_LARGE);
    static const char* const DIVISION[] = {"1", "2", "4", "8"};
    for (int i = 0; i < 4; i++) {
        Style_CheckBox(canvas, {96, 24 + 12 * i, 112, 36 + 12 * i});
        Canvas_Text(canvas, 116, 27 + 12 * i, DIVISION[i], COL_TEXT, FONT_LARGE);
    }
    static const char* const TRIPLETS[] = {"3", "6", "24"};
    // Starts at 1 so that the second column lines up with 2, 4 and 8 of the first: "3" shares y 36
    // with "2". The free place at the top of the column takes the "/BEAT" caption, and the labels
    // are read with i - 1.
    for (int i = 1; i < 4; i++) {
        Style_CheckBox(canvas, {144, 24 + 12 * i, 160, 36 + 12 * i});
        Canvas_Text(canvas, 164, 27 + 12 * i, TRIPLETS[i - 1], COL_TEXT, FONT_LARGE);
    }
    Canvas_Text(canvas, 146, 28, "/BEAT", COL_TEXT_DIM, FONT_SMALL);
    // Separators between the groups.
    for (int x : {10, 84, 226}) {
        // A dark line with a light one to its right reads as a groove cut into the panel.
        Canvas_VLine(canvas, x, 6, 74, COL_PANEL_DARK);
        Canvas_VLine(canvas, x + 1, 6, 74, COL_PANEL_LIGHT);
    }
    // Project: the name at (280, 12), the project button at (432, 12), numbers below.
    Style_ShadowText(canvas, 234, 17, "NAME", COL_LABEL, FONT_LARGE);
    // Leaves 2 pixels above and below the 16-pixel band of the name and stops at x 431, right
    // before the project button.
    Style_Well(canvas, {277, 10, 431, 30});
    SheetRect button = {432, 12, 448, 28};
    Style_Button(canvas, button, LOOK_NORMAL);
    Canvas_Text(canvas, 437, 16, "...", COL_TEXT, FONT_SMALL);
    Style_ShadowText(canvas, 234, 40, "BEAT", COL_LABEL, FONT_LARGE);
    DigitWell(canvas, 276, 40, 4);
    Style_ShadowText(canvas, 234, 60, "TEMPO", COL_LABEL, FONT_LARGE);
    DigitWell(canvas, 276, 60, 4);
    Style_ShadowText(canvas, 368, 40, "MEAS", COL_LABEL, FONT_LARGE);
    DigitWell(canvas, 412, 40, 4);
    Canvas_Text(canvas, 318, 62, "BPM", COL_TEXT_DIM, FONT_SMALL);
}

// Paints a plain filler with the same face and edge lines as the control panel, so the two can
// stand side by side without a visible change.
void Art_DrawFree(Canvas* canvas)
{
    SheetRect tile = FREE_TILE.first;
    Canvas_Fill(canvas, tile, COL_PANEL);
    Canvas_HLine(canvas, tile.left, tile.right, tile.top, COL_PANEL_LIGHT);
    Canvas_HLine(canvas, tile.left, tile.right, tile.bottom - 1, COL_PANEL_DARK);
    // The rows 6 … 73 are the ones the separators of the control panel use, which keeps the dots
    // away from the edge lines. The rectangle is given in sheet coordinates and does not follow
    // the tile.
    Style_Dots(canvas, {0, 6, 128, 74}, 8, COL_PANEL_DEEP);
}

// ---- "SYMBOL" -------------------------------------------------------------------------------

// A 40 × 8 ruler label: a flag line at the edge that marks the measure, the word beside it.
static void RulerLabel(Canvas* canvas, SheetRect r, const char* text, Color color, bool right_edge, bool outlined)
{
    int width = Text_Width(text, FONT_SMALL);
    // The plate is as wide as the word plus 5 and hugs the edge that carries the mark. With a word
    // 20 wide in a 40-wide label it covers 0 … 24 on the left or 15 … 39 on the right; the rest of
    // the label is not painted.
    int plate_left = right_edge ? r.right - width - 5 : r.left;
    int plate_right = right_edge ? r.right : r.left + width + 5;
    // The outlined look has a frame only, with no fill and no flag, so what lies under the label
    // shows through.
    if (outlined) {
        Canvas_Frame(canvas, {plate_left, r.top, plate_right, r.bottom}, color);
        Canvas_Text(canvas, right_edge ? plate_left + 3 : plate_left + 3, r.top + 2, text, color, FONT_SMALL);
        return;
    }
    Canvas_Fill(canvas, {plate_left, r.top, plate_right, r.bottom}, Rgb(40, 4, 8));
    // The flag is two columns thick and is built inward from the marked edge, so the outermost
    // column is the one on the measure line.
    Canvas_VLine(canvas, right_edge ? r.right - 1 : r.left, r.top, r.bottom, color);
    Canvas_VLine(canvas, right_edge ? r.right - 2 : r.left + 1, r.top, r.bottom, color);
    // The text keeps clear of the flag: it begins 3 in when the flag is on the left, but only 1 in
    // when the flag is on the right, where the spare pixels have to lie behind the word.
    Canvas_Text(canvas, right_edge ? plate_left + 1 : plate_left + 3, r.top + 2, text, color, FONT_SMALL);
}

// Fills the sheet of small marks drawn over the note grid and the ruler. Most are built from
// single vertical lines whose end row is not painted, so top + 6 to top + 10 gives the rows 6 … 9.
void Art_DrawSymbol(Canvas* canvas)
{
    // Note bar caps: a bracket as tall as the row with the 4-pixel bar between (rows 6 … 9).
    for (int s = 0; s < 2; s++) {
        // Index 0 is the bright look and 1 the dimmed one; the bar colour and the edge colour have
        // to change together.
        Color bar = s == 0 ? COL_ORANGE : COL_ORANGE_DIM;
        Color edge = s == 0 ? Rgb(255, 200, 110) : Rgb(176, 104, 32);
        SheetRect start = SheetPiece_At(SYMBOL_CAP_START, s);
        SheetRect end = SheetPiece_At(SYMBOL_CAP_END, s);
        // The edge is 10 rows tall, 3 … 12, and the inner column repeats the rows of the bar, so a
        // bar drawn between the caps continues into them without a step. The end cap has the same
        // two columns in mirrored order.
        Canvas_VLine(canvas, start.left, start.top + 3, start.top + 13, edge);
        Canvas_VLine(canvas, start.left + 1, start.top + 6, start.top + 10, bar);
        Canvas_VLine(canvas, end.left, end.top + 6, end.top + 10, bar);
        Canvas_VLine(canvas, end.left + 1, end.top + 3, end.top + 13, edge);
    }
    // Cursor mark: an I-beam.
    SheetRect cursor = SYMBOL_CURSOR.first;
    Canvas_VLine(canvas, cursor.left + 1, cursor.top + 1, cursor.bottom - 1, COL_WHITE);
    Canvas_VLine(canvas, cursor.left + 2, cursor.top + 1, cursor.bottom - 1, COL_TEXT_DIM);
    // The two cross strokes span the full width of the piece, while the stem keeps to columns 1
    // and 2 between them.
    Canvas_HLine(canvas, cursor.left, cursor.right, cursor.top, COL_WHITE);
    Canvas_HLine(canvas, cursor.left, cursor.right, cursor.bottom - 1, COL_WHITE);
    // Portamento caps (cyan, the volume points' colour); side by side they are the velocity mark.
    SheetRect ps = SYMBOL_PORTA_START.first;
    SheetRect pe = SYMBOL_PORTA_END.first;
    // Same rows as the note caps, so both kinds sit at the same height within a row.
    Canvas_VLine(canvas, ps.left, ps.top + 3, ps.top + 13, COL_CYAN);
    Canvas_VLine(canvas, ps.left + 1, ps.top + 6, ps.top + 10, COL_CYAN);
    Canvas_VLine(canvas, pe.left, pe.top + 6, pe.top + 10, COL_CYAN);
    Canvas_VLine(canvas, pe.left + 1, pe.top + 3, pe.top + 13, COL_CYAN);
    // Zero-length portamento: a small diamond.
    SheetRect zero = SYMBOL_PORTA_ZERO.first;
    // The outer columns cover rows 7 and 8, the inner ones rows 5 … 10. The shape is therefore
    // centred on the border between rows 7 and 8, like the bar in rows 6 … 9.
    Canvas_VLine(canvas, zero.left, zero.top + 7, zero.top + 9, COL_CYAN);
    Canvas_VLine(canvas, zero.left + 1, zero.top + 5, zero.top + 11, COL_CYAN);
    Canvas_VLine(canvas, zero.left + 2, zero.top + 5, zero.top + 11, COL_CYAN);
    Canvas_VLine(canvas, zero.left + 3, zero.top + 7, zero.top + 9, COL_CYAN);
    // Ruler labels: song extent in white, repeat and last in yellow, play range in green.
    RulerLabel(canvas, SYMBOL_TOP.first, "TOP", COL_WHITE, false, false);
    RulerLabel(canvas, SYMBOL_REPEAT.first, "REPEAT", Rgb(255, 220, 64), false, false);
    RulerLabel(canvas, SYMBOL_LAST.first, "LAST", Rgb(255, 220, 64), true, false);
    RulerLabel(canvas, SYMBOL_START.first, "START", COL_GREEN, false, false);
    RulerLabel(canvas, SYMBOL_END.first, "END", COL_GREEN, true, false);
    RulerLabel(canvas, SYMBOL_START_OUTLINED.first, "START", COL_WHITE, false, true);
    RulerLabel(canvas, SYMBOL_END_OUTLINED.first, "END", COL_WHITE, true, true);
}

// ---- "Volume" -------------------------------------------------------------------------------

static void ScaleTicks(Canvas* canvas, SheetRect column, const char* const* labels)
{
    // Values 128, 96, 64, 32, 0 sit at y = 128 − v from the top of the graph.
    for (int i = 0; i < 5; i++) {
        int y = column.top + i * 32;
        // In a column 128 high, i 4 would give y 128, one row below the piece; the tick for 0 is
        // pulled up to the last row instead.
        if (i == 4) y = column.bottom - 1;
        bool major = i == 0 || i == 2 || i == 4;
        Canvas_HLine(canvas, column.right - (major ? 6 : 3), column.right, y, major ? COL_TEXT : COL_TEXT_DIM);
        // A null or empty label leaves a tick without text. The null test has to come first,
        // because the second test reads through the pointer.
        if (!labels[i] || !labels[i][0]) continue;
        int ty = y - 2;
        // Text normally begins 2 rows above its tick. At the ends that would leave the column: the
        // first would start at top - 2 and is moved to top + 1, the last at bottom - 3 and is
        // moved to bottom - 6.
        if (ty < column.top + 1) ty = column.top + 1;
        if (ty > column.bottom - 6) ty = column.bottom - 6;
        // Aligned to the right by subtracting the text width, so numbers of different length end
        // at the same place, 2 pixels left of the long ticks.
        Canvas_Text(canvas, column.right - 8 - Text_Width(labels[i], FONT_SMALL), ty, labels[i],
                    major ? COL_TEXT : COL_TEXT_DIM, FONT_SMALL);
    }
}

// Fills the volume sheet: the list of kinds, the corner, the graph tile and the four scales.
// KINDS, TITLES, the scales table and the VOLUME_SCALE cells all follow the order velocity, pan,
// volume, portamento, so a change in one must be made in all.
void Art_DrawVolume(Canvas* canvas)
{
    SheetRect list = VOLUME_KIND_LIST.first;
    Style_Panel(canvas, list);
    static const char* const KINDS[] = {"VELOCITY", "PAN", "VOLUME", "PORTAMENTO"};
    for (int k = 0; k < 4; k++) {
        int y = 8 + 12 * k;
        Style_CheckBox(canvas, {16, y, 32, y + 12});
        Canvas_Text(canvas, 36, y + 3, KINDS[k], COL_TEXT, FONT_LARGE);
    }
    Style_Dots(canvas, {6, 66, 100, 124}, 6, COL_PANEL_DEEP);
    Canvas_Text(canvas, 8, 118, "EVENTS", COL_TEXT_DIM, FONT_SMALL);

    SheetRect corner = VOLUME_CORNER.first;
    Style_Panel(canvas, corner);
    Style_GrooveV(canvas, corner.left + 8, corner.top + 6, corner.bottom - 6);

    // Graph background: dark like the grid, a line every 16 values, the middle (64) stronger.
    SheetRect graph = VOLUME_GRAPH_TILE.first;
    Canvas_Fill(canvas, graph, COL_GRID_BG);
    for (int y = graph.top; y < graph.bottom; y += 16) {
        Color line = (y - graph.top) == 64 ? Rgb(40, 44, 88) : Rgb(18, 18, 44);
        Canvas_HLine(canvas, graph.left, graph.right, y, line);
    }
    // Level 104 (the default velocity and volume) as a dotted guide.
    for (int x = graph.left; x < graph.right; x += 4) Canvas_Put(canvas, x, graph.bottom - 104, Rgb(0, 64, 72));

    static const char* const VELOCITY[] = {"128", "96", "64", "32", "0"};
    static const char* const PAN[] = {"R", "", "C", "", "L"};
    static const char* const PORTAMENTO[] = {"", "", "", "", ""};
    // Velocity and volume have the same range and therefore share one set of labels.
    const char* const* scales[] = {VELOCITY, PAN, VELOCITY, PORTAMENTO};
    static const char* const TITLES[] = {"VEL", "PAN", "VOL", "PORTA"};
    for (int k = 0; k < 4; k++) {
        SheetRect column = SheetPiece_At(VOLUME_SCALE, k);
        Style_Panel(canvas, column);
        // Has to come before ScaleTicks, because the ticks reach to the right edge and run across
        // this strip.
        Canvas_Fill(canvas, {column.right - 2, column.top, column.right, column.bottom}, COL_PANEL_DEEP);
        ScaleTicks(canvas, column, scales[k]);
        // With the title 14 below the top it falls between the first label, at 1, and the second,
        // at 30.
        Canvas_Text(canvas, column.left + 3, column.top + 14, TITLES[k], COL_LABEL, FONT_SMALL);
    }
    // Portamento: its bars lie on the middle line.
    SheetRect porta = SheetPiece_At(VOLUME_SCALE, 3);
    // The arrow's box covers rows 60 … 68 and is centred on row 64, the row of the line that
    // follows.
    Style_Arrow(canvas, {porta.right - 12, porta.top + 60, porta.right - 4, porta.top + 69}, DIR_RIGHT, 4, COL_CYAN);
    Canvas_HLine(canvas, porta.left + 4, porta.right - 9, porta.top + 64, COL_CYAN_DIM);
}

// ---- "Keyboard" -----------------------------------------------------------------------------

static bool IsBlackRow(int k)
{
    // Rows count downward from C: 0 is C, 1 B, 2 A sharp, and so on to 11, C sharp. The black ones
    // are thus A sharp, G sharp, F sharp, D sharp and C sharp.
    return k == 2 || k == 4 || k == 6 || k == 9 || k == 11;
}

static const Color KEY_WHITE = Rgb(206, 208, 218);
static const Color KEY_WHITE_EDGE = Rgb(128, 130, 146);
static const Color KEY_BLACK = Rgb(26, 26, 32);
static const Color KEY_BLACK_LIGHT = Rgb(84, 86, 100);

// Draws one octave of 12 rows of 16 pixels, 192 in all, to be repeated downward, and then the
// overlays for pressed keys. The tile and the overlays use the same row numbers and the same black
// key size, so an overlay covers its key exactly.
void Art_DrawKeyboard(Canvas* canvas)
{
    SheetRect tile = KEYBOARD_TILE.first;
    // Left of the keys: the octave label area (the program draws the octave number at x 32).
    Canvas_Fill(canvas, {0, 0, 56, 192}, COL_PANEL_DEEP);
    Canvas_VLine(canvas, 0, 0, 192, COL_PANEL_LIGHT);
    Canvas_VLine(canvas, 55, 0, 192, COL_PANEL_DARK);
    for (int k = 0; k < 12; k++) {
        int y = tile.top + 16 * k;
        // Every row begins as a piece of white key. Black keys are painted over it and reach only
        // to x 109, which leaves the white keys visible from 110 to 143.
        Canvas_Fill(canvas, {56, y, 144, y + 16}, KEY_WHITE);
        // A short mark halfway down each row, inside the label area; the one for C is brighter so
        // that the octave can be found quickly.
        Canvas_HLine(canvas, 48, 54, y + 8, k == 0 ? COL_LABEL : COL_PANEL);
        if (IsBlackRow(k)) {
            Canvas_Fill(canvas, {56, y + 1, 110, y + 15}, KEY_BLACK);
            Canvas_HLine(canvas, 56, 109, y + 2, KEY_BLACK_LIGHT);
            Canvas_VLine(canvas, 109, y + 1, y + 15, KEY_BLACK_LIGHT);
        }
        // A white key's lower edge; between two white keys (B/C, E/F) the line runs the whole width.
        bool next_black = IsBlackRow((k + 1) % 12);
        if (!IsBlackRow(k) && !next_black) Canvas_HLine(canvas, 56, 144, y + 15, KEY_WHITE_EDGE);
        // Beside a black key the border of the two white keys runs through the middle of the row,
        // at y + 8, and starts where the black key ends.
        if (IsBlackRow(k)) Canvas_HLine(canvas, 110, 144, y + 8, KEY_WHITE_EDGE);
    }
    Canvas_HLine(canvas, 0, 56, 0, COL_LABEL);
    Style_ShadowText(canvas, 34, 4, "C", COL_LABEL, FONT_LARGE);
    // Pressed keys: the key lit orange; for black keys only the black part.
    for (int k = 0; k < 12; k++) {
        SheetRect r = SheetPiece_At(KEYBOARD_PRESSED, k);
        if (IsBlackRow(k)) {
            // 54 is the width of the black key in the tile, 110 - 56, and one row is left free
            // above and below as there. The white part to the right of it is not touched.
            Canvas_Fill(canvas, {r.left, r.top + 1, r.left + 54, r.bottom - 1}, Rgb(200, 96, 0));
            Canvas_HLine(canvas, r.left, r.left + 53, r.top + 2, Rgb(255, 176, 80));
            Canvas_VLine(canvas, r.left + 53, r.top + 1, r.bottom - 1, Rgb(255, 176, 80));
        } else {
            // Stops one row short, which is then painted in the dim orange as the lower edge of
            // the key.
            Canvas_Fill(canvas, {r.left, r.top, r.right, r.bottom - 1}, Rgb(255, 168, 64));
            Canvas_HLine(canvas, r.left, r.right, r.bottom - 1, COL_ORANGE_DIM);
            Canvas_HLine(canvas, r.left, r.right, r.top, Rgb(255, 220, 160));
        }
    }
    // Basic key: a green arrow pointing at the key.
    SheetRect marker = KEYBOARD_BASIC_KEY.first;
    // The dark arrow is one size larger and has to be drawn first; the green one, set one pixel
    // inside, leaves it showing as an outline.
    Style_Arrow(canvas, {marker.left + 2, marker.top, marker.right, marker.bottom}, DIR_LEFT, 6, COL_SHADOW);
    Style_Arrow(canvas, {marker.left + 3, marker.top + 1, marker.right - 1, marker.bottom - 1}, DIR_LEFT, 5, COL_GREEN);
}

// ---- "Menu" ---------------------------------------------------------------------------------

static const Color MENU_FACE = Rgb(30, 32, 44);
static const Color MENU_HIGHLIGHT = Rgb(0, 112, 150);

// The title is set into the top of the frame, and the line after it starts 1 pixel behind the word
// and ends 4 before the right edge. Its start is worked out from the text width, so titles of any
// length fit as long as the menu is wide enough.
static void MenuFrame(Canvas* canvas, SheetRect r, const char* title)
{
    Canvas_Fill(canvas, r, MENU_FACE);
    Canvas_Frame(canvas, r, COL_PANEL_LIGHT);
    Canvas_Bevel(canvas, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Rgb(56, 60, 78), COL_PANEL_DARK);
    Canvas_Text(canvas, r.left + 4, r.top + 2, title, COL_TEXT_DIM, FONT_SMALL);
    Canvas_HLine(canvas, r.left + 5 + Text_Width(title, FONT_SMALL), r.right - 4, r.top + 4, Rgb(56, 60, 78));
}

// Item i of a menu: text at (8 + 4, 8 + 16 i + 5) from the menu's top-left, the same place in
// the highlight so that the highlight only changes the colours.
static void MenuItem(Canvas* canvas, int x, int y, const char* text, Color color)
{
    Canvas_Text(canvas, x + 4, y + 5, text, color, FONT_LARGE);
}

static void MenuHighlight(Canvas* canvas, SheetRect r, const char* text)
{
    Canvas_Fill(canvas, r, MENU_HIGHLIGHT);
    Canvas_Bevel(canvas, r, COL_CYAN, Rgb(0, 48, 72));
    // The shadow lies one pixel right and down of the text that MenuItem writes next. In the
    // reverse order it would cut into the white letters.
    Canvas_Text(canvas, r.left + 5, r.top + 6, text, COL_SHADOW, FONT_LARGE);
    MenuItem(canvas, r.left, r.top, text, COL_WHITE);
}

// Draws a frame and one line of text every 16 pixels, starting 8 below the top. Five items fill
// the rows 8 … 87, so the menu must be taller than that; count must not exceed the length of the
// array.
static void Menu(Canvas* canvas, SheetRect r, const char* title, const char* const* items, int count)
{
    MenuFrame(canvas, r, title);
    for (int i = 0; i < count; i++) MenuItem(canvas, r.left + 8, r.top + 8 + 16 * i, items[i], COL_TEXT);
}

void Art_DrawMenu(Canvas* canvas)
{
    static const char* const EDIT[] = {"COPY", "CLEAR", "DELETE", "TRANSPOSE", "SCOPE"};
    static const char* const PASTE[] = {"PASTE", "INSERT", "SCOPE"};
    static const char* const REPEAT[] = {"Set Repeat", "Set LAST", "Cut Repeat", "Cut LAST"};
    static const char* const UNIT[] = {"CHANGE", "EDIT", "REMOVE", "EXPORT"};
    Menu(canvas, MENU_EDIT.first, "EDIT", EDIT, 5);
    Menu(canvas, MENU_PASTE.first, "EDIT", PASTE, 3);
    Menu(canvas, MENU_REPEAT.first, "MEASURE", REPEAT, 4);
    Menu(canvas, MENU_UNIT.first, "UNIT", UNIT, 4);
    // Two nested frames mark the unit row. The inner one is written relative to the piece and
    // moved into place by Offset; its size, {1, 1, 127, 15}, fits an outer frame of 128 × 16.
    Canvas_Frame(canvas, MENU_UNIT_ROW_FRAME.first, COL_CYAN);
    Canvas_Frame(canvas, Offset({1, 1, 127, 15}, MENU_UNIT_ROW_FRAME.first.left, MENU_UNIT_ROW_FRAME.first.top),
                 COL_CYAN_DIM);

    // Runs parallel to TEXTS: entry i of one belongs to entry i of the other, and the loop count
    // 11 must follow both. "SCOPE" occurs in two menus but needs a single highlight.
    const SheetPiece* highlights[] = {&MENU_HI_COPY,       &MENU_HI_CLEAR,    &MENU_HI_DELETE,
                                      &MENU_HI_TRANSPOSE,  &MENU_HI_PASTE,    &MENU_HI_INSERT,
                                      &MENU_HI_SET_REPEAT, &MENU_HI_SET_LAST, &MENU_HI_CUT_REPEAT,
                                      &MENU_HI_CUT_LAST,   &MENU_HI_SCOPE};
    static const char* const TEXTS[] = {"COPY",       "CLEAR",    "DELETE",     "TRANSPOSE",
                                        "PASTE",      "INSERT",   "Set Repeat", "Set LAST",
                                        "Cut Repeat", "Cut LAST", "SCOPE"};
    for (int i = 0; i < 11; i++) MenuHighlight(canvas, highlights[i]->first, TEXTS[i]);
    // Takes its words from the array that filled the menu itself, so these highlights cannot
    // differ from their items.
    for (int i = 0; i < 4; i++) MenuHighlight(canvas, SheetPiece_At(MENU_HI_UNIT, i), UNIT[i]);
}
