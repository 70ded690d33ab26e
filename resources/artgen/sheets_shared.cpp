// Sheets shared by several programs: scroll bars, digits, the play controls, icons.
#include "resources/artgen/art.h"
#include "resources/artgen/style.h"

// ---- Scroll bars ----------------------------------------------------------------------------

// Look 0: nothing to scroll (flat, dim); 1: ready; 2: in use (orange, like every pressed control).
static void ScrollArrow(Canvas* canvas, SheetRect cell, Direction dir, int look)
{
    // The disabled look is handled apart and returns at once: the arrow stays in the centre of the
    // cell because this button never appears to move.
    if (look == 0) {
        Style_Button(canvas, cell, LOOK_DISABLED);
        Style_Arrow(canvas, cell, dir, 4, COL_TEXT_DIM);
        return;
    }
    int shift = Style_Button(canvas, cell, look == 2 ? LOOK_PRESSED : LOOK_NORMAL);
    // Moves the arrow's rectangle by whatever Style_Button reported, so that the arrow follows the
    // face of a pressed button.
    SheetRect moved = {cell.left + shift, cell.top + shift, cell.right + shift, cell.bottom + shift};
    Style_Arrow(canvas, moved, dir, 4, look == 2 ? COL_WHITE : COL_TEXT);
}

// Draws the horizontal bar, which is also the source of the vertical one: Art_DrawScrollV calls it
// on a canvas of its own, so a change made here shows up in both sheets.
void Art_DrawScrollH(Canvas* canvas)
{
    for (int look = 0; look < 3; look++) {
        ScrollArrow(canvas, SheetPiece_At(SCROLL_ARROW1, look), DIR_LEFT, look);
        ScrollArrow(canvas, SheetPiece_At(SCROLL_ARROW2, look), DIR_RIGHT, look);
    }
    // Track: a sunken groove; uniform along the bar so that it tiles at any length.
    SheetRect track = SCROLL_H_TRACK.first;
    Canvas_Fill(canvas, track, COL_PANEL_DEEP);
    Canvas_HLine(canvas, track.left, track.right, track.top, COL_PANEL_DARK);
    Canvas_HLine(canvas, track.left, track.right, track.top + 1, COL_WELL);
    Canvas_HLine(canvas, track.left, track.right, track.bottom - 1, COL_PANEL_LIGHT);
    // A dotted line along the groove, one pixel in two; it continues without a gap as long as the
    // track piece has an even width.
    for (int x = track.left; x < track.right; x += 2) Canvas_Put(canvas, x, track.top + 8, COL_PANEL);
    // Thumbs: a raised bar in rows 2 … 13 with grip lines every 4 pixels (128 is a multiple of 4,
    // so the tiling never breaks the pattern); rows above and below stay transparent.
    for (int look = 0; look < 2; look++) {
        // Index 0 is the thumb at rest and 1 the thumb in use, in the orange of a held control.
        SheetRect cell = SheetPiece_At(SCROLL_H_THUMB, look);
        Color face = look == 0 ? COL_BUTTON_LIGHT : COL_ORANGE;
        Color light = look == 0 ? Rgb(176, 182, 204) : Rgb(255, 196, 120);
        Color dark = look == 0 ? COL_BUTTON : COL_ORANGE_DIM;
        SheetRect body = {cell.left, cell.top + 2, cell.right, cell.bottom - 2};
        Canvas_Fill(canvas, body, face);
        Canvas_HLine(canvas, body.left, body.right, body.top, light);
        Canvas_HLine(canvas, body.left, body.right, body.bottom - 1, dark);
        // Row bottom is just outside the body, so this line is a shadow under the thumb and not
        // part of its face.
        Canvas_HLine(canvas, body.left, body.right, body.bottom, COL_SHADOW);
        // Each grip is a dark column with a light one to its right, at offsets 1 and 2 of every
        // group of 4. In a width of 128 the last pair lies at 125 and 126, so the light column
        // never leaves the cell.
        for (int x = body.left + 1; x < body.right; x += 4) {
            Canvas_VLine(canvas, x, body.top + 3, body.bottom - 3, dark);
            Canvas_VLine(canvas, x + 1, body.top + 3, body.bottom - 3, light);
        }
    }
}

// The vertical sheet is the horizontal one mirrored on its diagonal; the arrow cells keep their
// places and are mirrored within themselves, which turns left/right into up/down.
void Art_DrawScrollV(Canvas* canvas)
{
    Canvas horizontal;
    // Width and height are passed in swapped order. That is what keeps the lookups below in range:
    // a column taken from y stays under the height, and a row taken from x under the width.
    Canvas_Init(&horizontal, canvas->height, canvas->width);
    Art_DrawScrollH(&horizontal);
    for (int y = 0; y < canvas->height; y++) {
        for (int x = 0; x < canvas->width; x++) {
            // The arrow cells form a block of 2 columns by 3 rows of 16 pixels. Mirroring the
            // whole sheet would move them to other places, so they are treated separately.
            bool arrow_cell = x < 32 && y < 48;
            // Inside the block the cell number is kept and only the position within the cell is
            // swapped: (18, 5) lies in column 1, row 0 and reads (16 + 5, 0 + 2) = (21, 2).
            // Elsewhere the plain swap applies, and (40, 100) reads (100, 40).
            int sx = arrow_cell ? (x / 16) * 16 + (y % 16) : y;
            int sy = arrow_cell ? (y / 16) * 16 + (x % 16) : x;
            Canvas_Put(canvas, x, y, Canvas_Get(&horizontal, sx, sy));
        }
    }
}

// ---- Digits ---------------------------------------------------------------------------------

void Art_DrawTenkey(Canvas* canvas)
{
    // The cell number and the digit are the same, so the cells have to stay in the order 0 … 9.
    for (int d = 0; d < 10; d++) {
        SheetRect cell = SheetPiece_At(TENKEY_DIGIT, d);
        Style_LargeDigit(canvas, cell.left, cell.top, d, COL_GREEN);
    }
    // Glyph 10 is the minus sign, which follows the ten digits in the numbering of
    // Style_LargeDigit.
    Style_LargeDigit(canvas, TENKEY_MINUS.first.left, TENKEY_MINUS.first.top, 10, COL_GREEN);
    SheetRect fps = TENKEY_FPS.first;
    Style_ShadowText(canvas, fps.left + 1, fps.top + 1, "FPS:", COL_LABEL, FONT_SMALL);
}

// ---- Play controls --------------------------------------------------------------------------

// Play/stop button in state 0 stopped, 1 play pressed, 2 playing, 3 stop pressed.
static void PlayButton(Canvas* canvas, SheetRect cell, int state)
{
    // The state is split into two independent questions. State 3, for example, is both playing and
    // pressed and gives a white square with "STOP" on a lowered button.
    bool playing = state >= 2;
    bool pressed = state == 1 || state == 3;
    int shift = Style_Button(canvas, cell, pressed ? LOOK_PRESSED : LOOK_NORMAL);
    // Applies to state 2 alone. It repaints the face that Style_Button has just drawn, so it must
    // come after that call and before the symbol and the word.
    if (playing && !pressed) {
        // A playing song lights the button green.
        Canvas_Fill(canvas, {cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, Rgb(0, 84, 52));
        Canvas_Bevel(canvas, cell, COL_GREEN, COL_BUTTON_DARK);
    }
    // The symbol and the word are both placed from this one shifted point, so they move together
    // when the button is pressed.
    int x = cell.left + 4 + shift;
    int y = cell.top + 4 + shift;
    Color color = pressed || playing ? COL_WHITE : COL_TEXT;
    if (!playing) {
        Style_Arrow(canvas, {x, y, x + 7, y + 8}, DIR_RIGHT, 4, pressed ? COL_WHITE : COL_GREEN);
    } else {
        Canvas_Fill(canvas, {x + 1, y + 1, x + 7, y + 7}, pressed ? COL_WHITE : COL_RED);
    }
    // The word names what a click will do, not what is going on: "STOP" appears while the song
    // plays.
    Canvas_Text(canvas, x + 10, y + 2, playing ? "STOP" : "PLAY", color, FONT_SMALL);
}

// A 16 × 12 lit lamp for an option that is on, at the top of a 16 × 16 cell.
static void OptionLamp(Canvas* canvas, SheetRect cell)
{
    Style_Tick(canvas, cell.left, cell.top);
}

// Only the background follows PLAYER_PANEL; the title strip, the boxes and the socket use fixed
// coordinates and rely on the panel lying at the sheet's top-left corner. The button looks and the
// lamp are separate pieces painted afterwards.
void Art_DrawPlayerPanel(Canvas* canvas)
{
    SheetRect panel = PLAYER_PANEL.first;
    Style_Panel(canvas, panel);
    // Title strip: the grip by which the panel is moved.
    Canvas_Fill(canvas, {1, 1, 119, 14}, COL_PANEL_DEEP);
    Canvas_HLine(canvas, 1, 119, 14, COL_PANEL_DARK);
    Style_ShadowText(canvas, 5, 4, "PLAYER", COL_LABEL, FONT_SMALL);
    // The middle row is moved one pixel to the right of the other two, which gives the strip its
    // knurled look. The last step is x 112, so the dots end at 113, inside the strip that ends at
    // 118.
    for (int x = 34; x < 114; x += 3) {
        Canvas_Put(canvas, x, 5, COL_PANEL_LIGHT);
        Canvas_Put(canvas, x, 9, COL_PANEL_LIGHT);
        Canvas_Put(canvas, x + 1, 7, COL_PANEL_DARK);
    }
    static const char* const OPTIONS[] = {"LOOP", "SCROLL", "MUTE"};
    for (int i = 0; i < 3; i++) {
        int y = 18 + 16 * i;
        // The boxes are 12 high but repeat every 16, at y 18, 34 and 50, which leaves 4 free rows
        // between the options.
        Style_CheckBox(canvas, {16, y, 32, y + 12});
        Style_ShadowText(canvas, 37, y + 3, OPTIONS[i], COL_TEXT, FONT_LARGE);
    }
    Style_Well(canvas, {79, 47, 113, 65});
    // The cell number is passed on as the state, so the cells must keep the order stopped, play
    // pressed, playing, stop pressed.
    for (int s = 0; s < 4; s++) PlayButton(canvas, SheetPiece_At(PLAYER_BUTTON, s), s);
    OptionLamp(canvas, PLAYER_OPTION_MARK.first);
}

// Works like the player panel: a background with empty wells and sockets first, then each look of
// the buttons in its own cell. The sockets are fixed in sheet coordinates, while the button cells
// come from SheetPiece_At.
void Art_DrawDvPlayer(Canvas* canvas)
{
    Style_Panel(canvas, DVPLAYER_BACKGROUND.first);
    Style_ShadowText(canvas, 4, 3, "DORVAK PLAYER", COL_LABEL, FONT_SMALL);
    for (int x = 62; x < 156; x += 3) Canvas_Put(canvas, x, 5, COL_PANEL_LIGHT);
    // Tune name (drawn at 16, 12 over a 16-pixel band) and the comment button's socket.
    Style_Well(canvas, {14, 11, 126, 29});
    Style_WellColored(canvas, {127, 11, 145, 29}, COL_PANEL_DEEP);
    // Progress: the marker runs from x 17 to 143 between y 35 and 41.
    Style_Well(canvas, {15, 33, 145, 43});
    for (int i = 0; i <= 8; i++) {
        // Multiplying before dividing spreads the rounding: the marks fall on 17, 32, 48, 64, 80
        // and so on up to exactly 143. Dividing first would make every step 15 and end at 137.
        int x = 17 + i * 126 / 8;
        // The marks for the start, the middle and the end (i 0, 4 and 8) sit on row 33, the others
        // one row lower, so the three stand out.
        Canvas_Put(canvas, x, 33 + (i % 4 == 0 ? 0 : 1), COL_TEXT_DIM);
        Canvas_Put(canvas, x, 42, COL_TEXT_DIM);
    }
    // Loop indicator's box, load and play buttons' sockets.
    Style_CheckBox(canvas, {24, 50, 40, 62});
    Style_ShadowText(canvas, 44, 52, "LOOP", COL_TEXT, FONT_LARGE);
    Style_Well(canvas, {79, 47, 145, 65});

    for (int s = 0; s < 4; s++) PlayButton(canvas, SheetPiece_At(DVPLAYER_PLAY, s), s);
    for (int look = 0; look < 2; look++) {
        SheetRect cell = SheetPiece_At(DVPLAYER_LOAD, look);
        int shift = Style_Button(canvas, cell, look ? LOOK_PRESSED : LOOK_NORMAL);
        // The shift is part of x and y here, so the folder and the word both move with the button.
        int x = cell.left + 4 + shift, y = cell.top + 4 + shift;
        // A small folder before the word.
        Canvas_Fill(canvas, {x, y + 2, x + 8, y + 8}, Rgb(220, 176, 64));
        Canvas_Fill(canvas, {x, y + 1, x + 3, y + 2}, Rgb(220, 176, 64));
        Canvas_HLine(canvas, x, x + 8, y + 2, Rgb(255, 224, 128));
        Canvas_Text(canvas, x + 10, y + 2, "LOAD", look ? COL_WHITE : COL_TEXT, FONT_SMALL);
    }
    for (int look = 0; look < 2; look++) {
        SheetRect cell = SheetPiece_At(DVPLAYER_COMMENT, look);
        int shift = Style_Button(canvas, cell, look ? LOOK_PRESSED : LOOK_NORMAL);
        static const char* const BUBBLE[] = {
            "..........",
            ".########.",
            "#++++++++#",
            "#+#+#+#++#",
            "#++++++++#",
            ".########.",
            "..##......",
            "..#.......",
        };
        // The inside of the bubble changes with the look: on a pressed button it takes the pressed
        // colour, so only the white outline stands out.
        Canvas_Picture(canvas, cell.left + 3 + shift, cell.top + 3 + shift, BUBBLE, 8,
                       look ? COL_WHITE : COL_TEXT, look ? COL_PRESSED : Rgb(40, 60, 90));
    }
    OptionLamp(canvas, DVPLAYER_LOOP.first);
}

// ---- Icons ----------------------------------------------------------------------------------

static const Color ICON_OUTLINE = Rgb(36, 38, 50);
static const Color ICON_PAGE = Rgb(226, 230, 238);
static const Color ICON_FOLDER = Rgb(228, 180, 60);
static const Color ICON_FOLDER_LIGHT = Rgb(255, 222, 128);

// The blank sheet shared by the three file icons. It starts at y 1 and its 15 rows reach the
// bottom of a 16-pixel icon; the callers draw their wave over it, so it has to come first.
static void IconPage(Canvas* canvas)
{
    static const char* const PAGE[] = {
        "..#########.....",
        "..#+++++++##....",
        "..#+++++++#+#...",
        "..#+++++++####..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..#++++++++++#..",
        "..############..",
    };
    Canvas_Picture(canvas, 0, 1, PAGE, 15, ICON_OUTLINE, ICON_PAGE);
}

static void IconFolder(Canvas* canvas)
{
    static const char* const FOLDER[] = {
        ".#####..........",
        "#+++++#.........",
        "#++++++#######..",
        "#++++++++++++#..",
        "##############..",
        "#++++++++++++#..",
        "#++++++++++++#..",
        "#++++++++++++#..",
        "#++++++++++++#..",
        "#++++++++++++#..",
        "##############..",
    };
    Canvas_Picture(canvas, 1, 3, FOLDER, 11, ICON_OUTLINE, ICON_FOLDER);
    // Covers x 2 … 13, exactly the space between the side outlines: the picture starts at x 1, so
    // its first inner column lands on x 2.
    Canvas_HLine(canvas, 2, 14, 9, ICON_FOLDER_LIGHT);
}

// Sets up a 32 × 32 icon as a small window with a dark field from 4 to 27. The accent frame just
// outside that field is the only difference between the window icons, and callers should keep
// their drawing within the field.
static void WindowIconBase(Canvas* canvas, Color accent)
{
    Canvas_Fill(canvas, {1, 1, 31, 31}, COL_PANEL);
    Canvas_Bevel(canvas, {1, 1, 31, 31}, COL_PANEL_LIGHT, COL_PANEL_DARK);
    Canvas_Frame(canvas, {0, 0, 32, 32}, COL_SHADOW);
    Canvas_Fill(canvas, {4, 4, 28, 28}, COL_GRID_BG);
    Canvas_Frame(canvas, {3, 3, 29, 29}, accent);
}

// Picks the drawing by kind. The file and folder icons are laid out for 16 × 16 and the window
// icons for 32 × 32, so the canvas must already have the size that suits the kind.
void Art_DrawIcon(Canvas* canvas, ArtKind kind)
{
    switch (kind) {
    case ART_ICON_DRIVE:
        Canvas_Fill(canvas, {1, 5, 15, 12}, Rgb(150, 156, 176));
        Canvas_Bevel(canvas, {1, 5, 15, 12}, COL_WHITE, Rgb(60, 64, 80));
        Canvas_HLine(canvas, 2, 15, 12, ICON_OUTLINE);
        Canvas_HLine(canvas, 3, 9, 8, Rgb(70, 74, 92));
        Canvas_Fill(canvas, {11, 8, 13, 10}, COL_GREEN);
        break;
    case ART_ICON_CLOSE:
        IconFolder(canvas);
        Style_Arrow(canvas, {3, 6, 12, 12}, DIR_UP, 4, Rgb(40, 120, 220));
        // The stem under the arrow head completes the "up" sign on the folder.
        Canvas_Fill(canvas, {7, 9, 9, 13}, Rgb(40, 120, 220));
        break;
    case ART_ICON_FOLDER:
        IconFolder(canvas);
        break;
    case ART_ICON_PCM:  // a sampled wave
        IconPage(canvas);
        for (int x = 4; x < 12; x++) {
            static const int H[] = {1, 3, 5, 2, 4, 1, 3, 2};
            // The table gives half the height of each column around row 10. The end row is not
            // painted, so a 5 covers the rows 5 … 14, which just fits above the lower outline of
            // the page.
            Canvas_VLine(canvas, x, 10 - H[x - 4], 10 + H[x - 4], Rgb(0, 150, 80));
        }
        break;
    case ART_ICON_DVV: {  // a drawn voice wave
        IconPage(canvas);
        static const char* const WAVE[] = {
            ".##.....",
            "#..#....",
            "#..#...#",
            "....#..#",
            "....#..#",
            ".....##.",
        };
        Canvas_Picture(canvas, 4, 7, WAVE, 6, COL_ORANGE, COL_ORANGE);
        break;
    }
    case ART_ICON_DVN: {  // noise
        IconPage(canvas);
        static const int H[] = {3, 1, 4, 2, 5, 1, 3, 2};
        static const int D[] = {1, 3, 2, 4, 1, 2, 4, 3};
        // The parts above and below the middle come from two tables, which makes the columns
        // uneven. The lower part is halved in whole numbers: a 3 gives 3 / 2 + 1 = 2, the rows 10
        // and 11, and a 4 gives three rows.
        for (int x = 4; x < 12; x++) Canvas_VLine(canvas, x, 10 - H[x - 4], 10 + D[x - 4] / 2 + 1, Rgb(0, 140, 170));
        break;
    }
    case ART_ICON_ARRANGE:  // note bars on a grid
        WindowIconBase(canvas, COL_ORANGE);
        // The grid lines go in first, at x 8, 14, 20 and 26, so that the note bars cover them.
        for (int x = 8; x < 28; x += 6) Canvas_VLine(canvas, x, 4, 28, Rgb(40, 40, 56));
        Canvas_Fill(canvas, {6, 20, 14, 24}, COL_ORANGE);
        Canvas_Fill(canvas, {12, 14, 22, 18}, COL_ORANGE);
        Canvas_Fill(canvas, {18, 8, 26, 12}, COL_ORANGE);
        Canvas_Fill(canvas, {6, 9, 10, 11}, Rgb(32, 80, 128));
        break;
    case ART_ICON_VOICE:  // a drawn wave over its fill
        WindowIconBase(canvas, COL_GREEN);
        for (int x = 4; x < 28; x++) {
            // One height for each of the 24 columns from x 4 to 27; positive values go up. A
            // change of the loop's range needs a table of the same length.
            static const int H[] = {0, 3, 6, 8, 9, 8, 6, 3, 0, -3, -6, -8, -9, -8, -6, -3, 0, 4, 8, 4, 0, -4, -8, -4};
            int h = H[x - 4];
            // Fills from the middle row to the curve on whichever side it lies: 9 covers rows 7 …
            // 16 and -9 covers rows 16 … 25. The + 1 keeps the middle row painted even when the
            // height is 0.
            Canvas_VLine(canvas, x, 16 - (h > 0 ? h : 0), 16 + (h < 0 ? -h : 0) + 1, Rgb(0, 120, 64));
            // Comes after the fill, because the bright point lies on the fill's outermost row and
            // would be covered by it.
            Canvas_Put(canvas, x, 16 - h, COL_GREEN);
        }
        break;
    case ART_ICON_PLAYER:
        WindowIconBase(canvas, COL_CYAN);
        Style_Arrow(canvas, {6, 6, 28, 26}, DIR_RIGHT, 10, COL_CYAN);
        break;
    // Kinds without an icon here leave the canvas as it was.
    default:
        break;
    }
}
