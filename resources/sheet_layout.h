// Every bitmap sheet the three programs load: its resource name, size, and every rectangle the
// programs take from it. The artwork generator draws at these rectangles, the tests check them
// against the sheets, and the programs take their source rectangles from here.
//
// Rectangles are left, top, right, bottom in sheet pixels, right and bottom exclusive. A piece that
// comes in several looks or values (digits, button states, pressed keys) is one entry with a step:
// instance i is the first rectangle moved by i × (step_x, step_y). Black (0, 0, 0) is the
// transparent colour of every sheet and icon.
#pragma once

#include "platform/rect.h"

// The programs' own rectangle, so a piece goes straight to the drawing calls.
using SheetRect = Rect;

struct SheetPiece {
    const char* name;
    SheetRect first;
    int step_x, step_y;
    int count;
};

// Instance `i` (0 … count − 1) of a piece.
constexpr SheetRect SheetPiece_At(const SheetPiece& piece, int i)
{
    return {piece.first.left + piece.step_x * i, piece.first.top + piece.step_y * i,
            piece.first.right + piece.step_x * i, piece.first.bottom + piece.step_y * i};
}

// The same as a source rectangle for the drawing calls (instance 0 unless said).
constexpr Rect Piece_Rect(const SheetPiece& piece, int i = 0) { return SheetPiece_At(piece, i); }

constexpr SheetPiece Piece(const char* name, int l, int t, int r, int b)
{
    return {name, {l, t, r, b}, 0, 0, 1};
}

constexpr SheetPiece PieceRun(const char* name, int l, int t, int r, int b, int step_x, int step_y,
                              int count)
{
    return {name, {l, t, r, b}, step_x, step_y, count};
}

// ---- dvArrange ------------------------------------------------------------------------------

// "Unit" 304 × 240: unit list, tab panel, marks and corner pieces.
inline constexpr SheetPiece UNIT_SEPARATOR_LEFT = Piece("separator strip", 0, 0, 144, 8);
inline constexpr SheetPiece UNIT_SEPARATOR_RIGHT = Piece("separator strip right", 144, 0, 160, 8);
// 0 not selected, 1 selected.
inline constexpr SheetPiece UNIT_SPEAKER = PieceRun("speaker icon", 0, 16, 16, 32, 0, 16, 2);
inline constexpr SheetPiece UNIT_ROW = PieceRun("unit row", 16, 16, 144, 32, 0, 16, 2);
inline constexpr SheetPiece UNIT_PLAYED = Piece("played icon", 0, 48, 16, 64);
inline constexpr SheetPiece UNIT_REORDER_FRAME = Piece("reorder frame", 16, 48, 144, 64);
inline constexpr SheetPiece UNIT_CHECK_MARK = Piece("check mark", 0, 64, 16, 80);
inline constexpr SheetPiece UNIT_CURRENT_FRAME = Piece("current unit frame", 16, 64, 144, 80);
// 0 volume panel hidden, 1 shown.
inline constexpr SheetPiece UNIT_TOGGLE = PieceRun("volume toggle", 0, 96, 144, 112, 0, 16, 2);
inline constexpr SheetPiece UNIT_CORNER_SCROLL = Piece("corner right of scroll bar", 144, 96, 160, 112);
// 0 unit mode, 1 keyboard mode.
inline constexpr SheetPiece UNIT_TAB_PANEL = PieceRun("tab panel", 0, 128, 144, 176, 0, 48, 2);
inline constexpr SheetPiece UNIT_CORNER_RULER = Piece("corner right of ruler", 144, 128, 160, 176);
inline constexpr SheetPiece UNIT_HAND_PRESSED = Piece("hand tool pressed", 16, 224, 56, 240);
inline constexpr SheetPiece UNIT_LIST_TILE = Piece("unit list tile", 160, 0, 304, 160);

// "Control" 472 × 80.
inline constexpr SheetPiece CONTROL_PANEL = Piece("control panel", 0, 0, 472, 80);

// "FREE" 128 × 80.
inline constexpr SheetPiece FREE_TILE = Piece("free-area tile", 0, 0, 128, 80);

// "SYMBOL" 144 × 32. The velocity mark is the two portamento caps side by side.
inline constexpr SheetPiece SYMBOL_CAP_START = PieceRun("note start cap", 0, 0, 2, 16, 0, 16, 2);
inline constexpr SheetPiece SYMBOL_CAP_END = PieceRun("note end cap", 2, 0, 4, 16, 0, 16, 2);
inline constexpr SheetPiece SYMBOL_CURSOR = Piece("cursor mark", 4, 0, 8, 16);
inline constexpr SheetPiece SYMBOL_VELOCITY = Piece("velocity mark", 8, 0, 12, 16);
inline constexpr SheetPiece SYMBOL_PORTA_START = Piece("portamento start cap", 8, 0, 10, 16);
inline constexpr SheetPiece SYMBOL_PORTA_END = Piece("portamento end cap", 10, 0, 12, 16);
inline constexpr SheetPiece SYMBOL_PORTA_ZERO = Piece("portamento zero-length mark", 12, 0, 16, 16);
inline constexpr SheetPiece SYMBOL_TOP = Piece("TOP", 16, 0, 56, 8);
inline constexpr SheetPiece SYMBOL_REPEAT = Piece("REPEAT", 16, 8, 56, 16);
inline constexpr SheetPiece SYMBOL_START = Piece("START", 16, 16, 56, 24);
inline constexpr SheetPiece SYMBOL_LAST = Piece("LAST", 56, 0, 96, 8);
inline constexpr SheetPiece SYMBOL_END = Piece("END", 56, 16, 96, 24);
inline constexpr SheetPiece SYMBOL_START_OUTLINED = Piece("outlined START", 16, 24, 56, 32);
inline constexpr SheetPiece SYMBOL_END_OUTLINED = Piece("outlined END", 56, 24, 96, 32);

// Scroll bars, 16-pixel cells shared by "Scroll_H"/"BMP_SCROLL_H" (200 × 64) and
// "Scroll_V"/"BMP_SCROLL_V" (64 × 200). Arrows in looks 0 (nothing to scroll), 1, 2 (in use);
// thumbs in looks 1 and 2.
inline constexpr SheetPiece SCROLL_ARROW1 = PieceRun("arrow 1", 0, 0, 16, 16, 0, 16, 3);
inline constexpr SheetPiece SCROLL_ARROW2 = PieceRun("arrow 2", 16, 0, 32, 16, 0, 16, 3);
inline constexpr SheetPiece SCROLL_H_TRACK = Piece("horizontal track", 48, 0, 176, 16);
inline constexpr SheetPiece SCROLL_H_THUMB = PieceRun("horizontal thumb", 48, 16, 176, 32, 0, 16, 2);
inline constexpr SheetPiece SCROLL_V_TRACK = Piece("vertical track", 0, 48, 16, 176);
inline constexpr SheetPiece SCROLL_V_THUMB = PieceRun("vertical thumb", 16, 48, 32, 176, 16, 0, 2);

// "Volume" 248 × 256. Scale labels by kind: velocity, pan, volume, portamento.
inline constexpr SheetPiece VOLUME_KIND_LIST = Piece("volume kind list", 0, 0, 104, 128);
inline constexpr SheetPiece VOLUME_CORNER = Piece("corner right of volume graph", 104, 0, 120, 128);
inline constexpr SheetPiece VOLUME_GRAPH_TILE = Piece("graph background tile", 120, 0, 248, 128);
inline constexpr SheetPiece VOLUME_SCALE = PieceRun("scale label", 0, 128, 40, 256, 40, 0, 4);

// "Keyboard" 248 × 192: one octave of the roll's keyboard, rows from C down to C sharp.
inline constexpr SheetPiece KEYBOARD_TILE = Piece("keyboard tile", 0, 0, 144, 192);
inline constexpr SheetPiece KEYBOARD_PRESSED = PieceRun("pressed key", 144, 0, 232, 16, 0, 16, 12);
inline constexpr SheetPiece KEYBOARD_BASIC_KEY = Piece("basic key marker", 232, 0, 248, 16);

// "Menu" 320 × 240: pop-up menus and their highlighted items.
inline constexpr SheetPiece MENU_EDIT = Piece("edit menu", 0, 0, 88, 96);
inline constexpr SheetPiece MENU_PASTE = Piece("edit menu, paste form", 88, 0, 176, 64);
inline constexpr SheetPiece MENU_REPEAT = Piece("repeat menu", 88, 64, 176, 144);
inline constexpr SheetPiece MENU_UNIT = Piece("unit menu", 0, 144, 128, 224);
inline constexpr SheetPiece MENU_UNIT_ROW_FRAME = Piece("unit menu row frame", 0, 224, 128, 240);
inline constexpr SheetPiece MENU_HI_COPY = Piece("COPY", 176, 0, 248, 16);
inline constexpr SheetPiece MENU_HI_CLEAR = Piece("CLEAR", 176, 16, 248, 32);
inline constexpr SheetPiece MENU_HI_DELETE = Piece("DELETE", 176, 32, 248, 48);
inline constexpr SheetPiece MENU_HI_TRANSPOSE = Piece("TRANSPOSE", 176, 48, 248, 64);
inline constexpr SheetPiece MENU_HI_PASTE = Piece("PASTE", 176, 64, 248, 80);
inline constexpr SheetPiece MENU_HI_INSERT = Piece("INSERT", 176, 80, 248, 96);
inline constexpr SheetPiece MENU_HI_SET_REPEAT = Piece("Set Repeat", 176, 96, 248, 112);
inline constexpr SheetPiece MENU_HI_SET_LAST = Piece("Set LAST", 176, 112, 248, 128);
inline constexpr SheetPiece MENU_HI_CUT_REPEAT = Piece("Cut Repeat", 176, 128, 248, 144);
inline constexpr SheetPiece MENU_HI_CUT_LAST = Piece("Cut LAST", 176, 144, 248, 160);
inline constexpr SheetPiece MENU_HI_SCOPE = Piece("SCOPE", 248, 0, 320, 16);
// CHANGE, EDIT, REMOVE, EXPORT.
inline constexpr SheetPiece MENU_HI_UNIT = PieceRun("unit menu item", 176, 160, 288, 176, 0, 16, 4);

// "Tenkey" and "BMP_TENKEY" 136 × 112: large digits, minus sign, the frames-per-second label.
inline constexpr SheetPiece TENKEY_DIGIT = PieceRun("digit", 0, 96, 8, 104, 8, 0, 10);
inline constexpr SheetPiece TENKEY_MINUS = Piece("minus sign", 80, 96, 88, 104);
inline constexpr SheetPiece TENKEY_FPS = Piece("Fps: label", 112, 96, 136, 104);

// "Player" 160 × 88: the composer's player panel. Button states: 0 stopped, 1 play pressed,
// 2 playing, 3 stop pressed.
inline constexpr SheetPiece PLAYER_PANEL = Piece("player panel", 0, 0, 120, 72);
inline constexpr SheetPiece PLAYER_BUTTON = PieceRun("play/stop button", 0, 72, 32, 88, 32, 0, 4);
inline constexpr SheetPiece PLAYER_OPTION_MARK = Piece("option mark", 128, 72, 144, 88);

// ---- dvVoice --------------------------------------------------------------------------------

// "BMP_MONITOR" 232 × 200. Tabs: 0 normal, 1 selected.
inline constexpr SheetPiece MONITOR_FRAME = Piece("monitor frame", 0, 0, 232, 168);
inline constexpr SheetPiece MONITOR_TAB_COORD = PieceRun("Coordinate tab", 0, 168, 64, 184, 0, 16, 2);
inline constexpr SheetPiece MONITOR_TAB_OSC = PieceRun("Oscillator tab", 64, 168, 128, 184, 0, 16, 2);
inline constexpr SheetPiece MONITOR_ENVELOPE = Piece("Envelope label", 128, 168, 192, 184);

// "BMP_SLIDERFLD" 232 × 152: two harmonic rows, the list's left edge and bottom strip.
inline constexpr SheetPiece SLIDERFLD_ROWS = Piece("harmonic rows", 16, 0, 216, 48);
inline constexpr SheetPiece SLIDERFLD_EDGE = Piece("left edge", 0, 0, 16, 96);
inline constexpr SheetPiece SLIDERFLD_BOTTOM = Piece("bottom strip", 0, 112, 232, 128);

// "BMP_KEYBOARD" 176 × 144: 12 keys of 8 pixels (C at the top), key marks, markers and the
// velocity panel.
inline constexpr SheetPiece VKEYS_TILE = Piece("key picture", 0, 0, 80, 96);
inline constexpr SheetPiece VKEYS_MARK = PieceRun("key mark", 80, 0, 124, 8, 0, 8, 12);
inline constexpr SheetPiece VKEYS_BASIC_KEY = Piece("basic key marker", 128, 0, 136, 8);
inline constexpr SheetPiece VKEYS_LETTERS = PieceRun("key-letter strip", 136, 0, 144, 96, 8, 0, 3);
inline constexpr SheetPiece VKEYS_BAND = Piece("octave band marker", 160, 0, 176, 96);
inline constexpr SheetPiece VKEYS_VELOCITY = Piece("velocity panel", 0, 96, 96, 144);

// "BMP_VOICESW" 80 × 32: the frame, and the letters A and B in looks 0 normal, 1 hover, 2 pressed.
inline constexpr SheetPiece VOICESW_FRAME = Piece("voice switch frame", 0, 0, 32, 32);
inline constexpr SheetPiece VOICESW_A = PieceRun("letter A", 32, 0, 48, 16, 16, 0, 3);
inline constexpr SheetPiece VOICESW_B = PieceRun("letter B", 32, 16, 48, 32, 16, 0, 3);

// "BMP_VOICEVOL" 32 × 128.
inline constexpr SheetPiece VOICEVOL_TRACK = Piece("volume slider track", 0, 0, 32, 128);

// "BMP_SYMBOL" 128 × 64. Knobs and point markers in looks 0 normal, 1 hover, 2 pressed; value
// boxes 0 dark, 1 green; clip lamp 0 green, 1 red.
inline constexpr SheetPiece VSYMBOL_VALUE_BOX = PieceRun("value box", 0, 0, 40, 16, 40, 0, 2);
inline constexpr SheetPiece VSYMBOL_KNOB = PieceRun("knob", 0, 16, 16, 29, 16, 0, 3);
inline constexpr SheetPiece VSYMBOL_LAMP = PieceRun("clip lamp", 0, 32, 16, 40, 16, 0, 2);
inline constexpr SheetPiece VSYMBOL_POINT = PieceRun("point marker", 0, 40, 8, 48, 8, 0, 3);
inline constexpr SheetPiece VSYMBOL_DIGIT = PieceRun("small digit", 32, 40, 36, 48, 4, 0, 10);
inline constexpr SheetPiece VSYMBOL_MINUS = Piece("small minus sign", 72, 40, 76, 48);

// "BMP_PRESET" 96 × 216: the column behind the buttons, and the buttons sine, triangle, sawtooth,
// square, random, flip (one per row) in three looks.
inline constexpr SheetPiece PRESET_COLUMN = Piece("preset column", 0, 0, 32, 216);
// The column's lower part, which tiles downward to fill the voice column below the presets.
inline constexpr SheetPiece PRESET_COLUMN_TILE = Piece("preset column tile", 0, 120, 32, 216);
inline constexpr SheetPiece PRESET_NORMAL = PieceRun("preset button", 32, 0, 48, 16, 0, 16, 6);
inline constexpr SheetPiece PRESET_HOVER = PieceRun("preset button hover", 48, 0, 64, 16, 0, 16, 6);
inline constexpr SheetPiece PRESET_PRESSED = PieceRun("preset button pressed", 64, 0, 80, 16, 0, 16, 6);

// "BMP_ETCETERA" 232 × 152.
inline constexpr SheetPiece ETCETERA_RELEASE = Piece("release panel", 0, 0, 232, 24);
inline constexpr SheetPiece ETCETERA_PAN = Piece("pan panel", 0, 24, 232, 56);
inline constexpr SheetPiece ETCETERA_CORRECT = Piece("correct panel", 0, 56, 232, 88);
inline constexpr SheetPiece ETCETERA_PATTERN = Piece("background pattern", 0, 88, 232, 152);

// ---- dvPlayer -------------------------------------------------------------------------------

// "BMP_PLAYER" 160 × 104. Play button states: 0 stopped, 1 stopped and pressed, 2 playing,
// 3 playing and pressed; load and comment buttons: 0 normal, 1 pressed.
inline constexpr SheetPiece DVPLAYER_BACKGROUND = Piece("background", 0, 0, 160, 72);
inline constexpr SheetPiece DVPLAYER_PLAY = PieceRun("play button", 0, 72, 32, 88, 32, 0, 4);
inline constexpr SheetPiece DVPLAYER_LOAD = PieceRun("load button", 0, 88, 32, 104, 32, 0, 2);
inline constexpr SheetPiece DVPLAYER_COMMENT = PieceRun("comment button", 144, 72, 160, 88, 0, 16, 2);
inline constexpr SheetPiece DVPLAYER_LOOP = Piece("loop indicator", 128, 72, 144, 88);

// ---- Icons ----------------------------------------------------------------------------------

inline constexpr SheetPiece ICON_FILE = Piece("file icon", 0, 0, 16, 16);
inline constexpr SheetPiece ICON_WINDOW = Piece("window icon", 0, 0, 32, 32);

// ---- The sheets -----------------------------------------------------------------------------

enum : unsigned {
    ART_ARRANGE = 1,
    ART_VOICE = 2,
    ART_PLAYER = 4,
};

enum ArtKind {
    ART_UNIT,
    ART_CONTROL,
    ART_FREE,
    ART_SYMBOL,
    ART_SCROLL_H,
    ART_SCROLL_V,
    ART_VOLUME,
    ART_KEYBOARD,
    ART_MENU,
    ART_TENKEY,
    ART_PLAYER_PANEL,
    ART_MONITOR,
    ART_SLIDERFLD,
    ART_VKEYS,
    ART_VOICESW,
    ART_VOICEVOL,
    ART_VSYMBOL,
    ART_PRESET,
    ART_ETCETERA,
    ART_DVPLAYER,
    ART_ICON_DRIVE,
    ART_ICON_CLOSE,
    ART_ICON_FOLDER,
    ART_ICON_PCM,
    ART_ICON_DVV,
    ART_ICON_DVN,
    ART_ICON_ARRANGE,
    ART_ICON_VOICE,
    ART_ICON_PLAYER,
};

struct SheetInfo {
    const char* name;      // resource name the program loads
    const char* type;      // resource type: "BITMAP" or "ICON"
    const char* file;      // file stem of the generated bitmap, unique across all sheets
    ArtKind art;           // which picture; sheets that share a picture share a kind
    int width, height;
    unsigned programs;     // ART_ARRANGE | ART_VOICE | ART_PLAYER
    const SheetPiece* pieces;
    int piece_count;
};

inline constexpr SheetPiece UNIT_PIECES[] = {
    UNIT_SEPARATOR_LEFT, UNIT_SEPARATOR_RIGHT, UNIT_SPEAKER, UNIT_ROW, UNIT_PLAYED,
    UNIT_REORDER_FRAME, UNIT_CHECK_MARK, UNIT_CURRENT_FRAME, UNIT_TOGGLE, UNIT_CORNER_SCROLL,
    UNIT_TAB_PANEL, UNIT_CORNER_RULER, UNIT_HAND_PRESSED, UNIT_LIST_TILE};
inline constexpr SheetPiece CONTROL_PIECES[] = {CONTROL_PANEL};
inline constexpr SheetPiece FREE_PIECES[] = {FREE_TILE};
inline constexpr SheetPiece SYMBOL_PIECES[] = {
    SYMBOL_CAP_START, SYMBOL_CAP_END, SYMBOL_CURSOR, SYMBOL_VELOCITY, SYMBOL_PORTA_START,
    SYMBOL_PORTA_END, SYMBOL_PORTA_ZERO, SYMBOL_TOP, SYMBOL_REPEAT, SYMBOL_START, SYMBOL_LAST,
    SYMBOL_END, SYMBOL_START_OUTLINED, SYMBOL_END_OUTLINED};
inline constexpr SheetPiece SCROLL_H_PIECES[] = {SCROLL_ARROW1, SCROLL_ARROW2, SCROLL_H_TRACK,
                                                 SCROLL_H_THUMB};
inline constexpr SheetPiece SCROLL_V_PIECES[] = {SCROLL_ARROW1, SCROLL_ARROW2, SCROLL_V_TRACK,
                                                 SCROLL_V_THUMB};
inline constexpr SheetPiece VOLUME_PIECES[] = {VOLUME_KIND_LIST, VOLUME_CORNER, VOLUME_GRAPH_TILE,
                                               VOLUME_SCALE};
inline constexpr SheetPiece KEYBOARD_PIECES[] = {KEYBOARD_TILE, KEYBOARD_PRESSED, KEYBOARD_BASIC_KEY};
inline constexpr SheetPiece MENU_PIECES[] = {
    MENU_EDIT, MENU_PASTE, MENU_REPEAT, MENU_UNIT, MENU_UNIT_ROW_FRAME, MENU_HI_COPY,
    MENU_HI_CLEAR, MENU_HI_DELETE, MENU_HI_TRANSPOSE, MENU_HI_PASTE, MENU_HI_INSERT,
    MENU_HI_SET_REPEAT, MENU_HI_SET_LAST, MENU_HI_CUT_REPEAT, MENU_HI_CUT_LAST, MENU_HI_SCOPE,
    MENU_HI_UNIT};
inline constexpr SheetPiece TENKEY_PIECES[] = {TENKEY_DIGIT, TENKEY_MINUS, TENKEY_FPS};
inline constexpr SheetPiece PLAYER_PIECES[] = {PLAYER_PANEL, PLAYER_BUTTON, PLAYER_OPTION_MARK};
inline constexpr SheetPiece MONITOR_PIECES[] = {MONITOR_FRAME, MONITOR_TAB_COORD, MONITOR_TAB_OSC,
                                                MONITOR_ENVELOPE};
inline constexpr SheetPiece SLIDERFLD_PIECES[] = {SLIDERFLD_ROWS, SLIDERFLD_EDGE, SLIDERFLD_BOTTOM};
inline constexpr SheetPiece VKEYS_PIECES[] = {VKEYS_TILE, VKEYS_MARK, VKEYS_BASIC_KEY,
                                              VKEYS_LETTERS, VKEYS_BAND, VKEYS_VELOCITY};
inline constexpr SheetPiece VOICESW_PIECES[] = {VOICESW_FRAME, VOICESW_A, VOICESW_B};
inline constexpr SheetPiece VOICEVOL_PIECES[] = {VOICEVOL_TRACK};
inline constexpr SheetPiece VSYMBOL_PIECES[] = {VSYMBOL_VALUE_BOX, VSYMBOL_KNOB, VSYMBOL_LAMP,
                                                VSYMBOL_POINT, VSYMBOL_DIGIT, VSYMBOL_MINUS};
inline constexpr SheetPiece PRESET_PIECES[] = {PRESET_COLUMN, PRESET_COLUMN_TILE, PRESET_NORMAL,
                                               PRESET_HOVER, PRESET_PRESSED};
inline constexpr SheetPiece ETCETERA_PIECES[] = {ETCETERA_RELEASE, ETCETERA_PAN, ETCETERA_CORRECT,
                                                 ETCETERA_PATTERN};
inline constexpr SheetPiece DVPLAYER_PIECES[] = {DVPLAYER_BACKGROUND, DVPLAYER_PLAY, DVPLAYER_LOAD,
                                                 DVPLAYER_COMMENT, DVPLAYER_LOOP};
inline constexpr SheetPiece ICON_FILE_PIECES[] = {ICON_FILE};
inline constexpr SheetPiece ICON_WINDOW_PIECES[] = {ICON_WINDOW};

#define SHEET_PIECES(table) table, static_cast<int>(sizeof(table) / sizeof((table)[0]))

inline constexpr SheetInfo SHEETS[] = {
    // dvArrange
    {"Unit", "BITMAP", "arrange_unit", ART_UNIT, 304, 240, ART_ARRANGE, SHEET_PIECES(UNIT_PIECES)},
    {"Control", "BITMAP", "arrange_control", ART_CONTROL, 472, 80, ART_ARRANGE, SHEET_PIECES(CONTROL_PIECES)},
    {"SYMBOL", "BITMAP", "arrange_symbol", ART_SYMBOL, 144, 32, ART_ARRANGE, SHEET_PIECES(SYMBOL_PIECES)},
    {"Scroll_H", "BITMAP", "arrange_scroll_h", ART_SCROLL_H, 200, 64, ART_ARRANGE, SHEET_PIECES(SCROLL_H_PIECES)},
    {"Scroll_V", "BITMAP", "arrange_scroll_v", ART_SCROLL_V, 64, 200, ART_ARRANGE, SHEET_PIECES(SCROLL_V_PIECES)},
    {"FREE", "BITMAP", "arrange_free", ART_FREE, 128, 80, ART_ARRANGE, SHEET_PIECES(FREE_PIECES)},
    {"Volume", "BITMAP", "arrange_volume", ART_VOLUME, 248, 256, ART_ARRANGE, SHEET_PIECES(VOLUME_PIECES)},
    {"Keyboard", "BITMAP", "arrange_keyboard", ART_KEYBOARD, 248, 192, ART_ARRANGE, SHEET_PIECES(KEYBOARD_PIECES)},
    {"Menu", "BITMAP", "arrange_menu", ART_MENU, 320, 240, ART_ARRANGE, SHEET_PIECES(MENU_PIECES)},
    {"Tenkey", "BITMAP", "arrange_tenkey", ART_TENKEY, 136, 112, ART_ARRANGE, SHEET_PIECES(TENKEY_PIECES)},
    {"Player", "BITMAP", "arrange_player", ART_PLAYER_PANEL, 160, 88, ART_ARRANGE, SHEET_PIECES(PLAYER_PIECES)},
    // dvVoice
    {"BMP_MONITOR", "BITMAP", "voice_monitor", ART_MONITOR, 232, 200, ART_VOICE, SHEET_PIECES(MONITOR_PIECES)},
    {"BMP_SLIDERFLD", "BITMAP", "voice_sliderfld", ART_SLIDERFLD, 232, 152, ART_VOICE, SHEET_PIECES(SLIDERFLD_PIECES)},
    {"BMP_SCROLL_H", "BITMAP", "voice_scroll_h", ART_SCROLL_H, 200, 64, ART_VOICE, SHEET_PIECES(SCROLL_H_PIECES)},
    {"BMP_SCROLL_V", "BITMAP", "voice_scroll_v", ART_SCROLL_V, 64, 200, ART_VOICE, SHEET_PIECES(SCROLL_V_PIECES)},
    {"BMP_KEYBOARD", "BITMAP", "voice_keyboard", ART_VKEYS, 176, 144, ART_VOICE, SHEET_PIECES(VKEYS_PIECES)},
    {"BMP_VOICESW", "BITMAP", "voice_voicesw", ART_VOICESW, 80, 32, ART_VOICE, SHEET_PIECES(VOICESW_PIECES)},
    {"BMP_VOICEVOL", "BITMAP", "voice_voicevol", ART_VOICEVOL, 32, 128, ART_VOICE, SHEET_PIECES(VOICEVOL_PIECES)},
    {"BMP_SYMBOL", "BITMAP", "voice_symbol", ART_VSYMBOL, 128, 64, ART_VOICE, SHEET_PIECES(VSYMBOL_PIECES)},
    {"BMP_PRESET", "BITMAP", "voice_preset", ART_PRESET, 96, 216, ART_VOICE, SHEET_PIECES(PRESET_PIECES)},
    {"BMP_ETCETERA", "BITMAP", "voice_etcetera", ART_ETCETERA, 232, 152, ART_VOICE, SHEET_PIECES(ETCETERA_PIECES)},
    {"BMP_TENKEY", "BITMAP", "voice_tenkey", ART_TENKEY, 136, 112, ART_VOICE | ART_PLAYER, SHEET_PIECES(TENKEY_PIECES)},
    // dvPlayer
    {"BMP_PLAYER", "BITMAP", "player_player", ART_DVPLAYER, 160, 104, ART_PLAYER, SHEET_PIECES(DVPLAYER_PIECES)},
    // Material browser icons (the voice editor's browser lists no noise files).
    {"ICON_FILE_DRIVE", "ICON", "icon_file_drive", ART_ICON_DRIVE, 16, 16, ART_ARRANGE | ART_VOICE, SHEET_PIECES(ICON_FILE_PIECES)},
    {"ICON_FILE_CLOSE", "ICON", "icon_file_close", ART_ICON_CLOSE, 16, 16, ART_ARRANGE | ART_VOICE, SHEET_PIECES(ICON_FILE_PIECES)},
    {"ICON_FILE_FOLDER", "ICON", "icon_file_folder", ART_ICON_FOLDER, 16, 16, ART_ARRANGE | ART_VOICE, SHEET_PIECES(ICON_FILE_PIECES)},
    {"ICON_FILE_PCM", "ICON", "icon_file_pcm", ART_ICON_PCM, 16, 16, ART_ARRANGE | ART_VOICE, SHEET_PIECES(ICON_FILE_PIECES)},
    {"ICON_FILE_DVV", "ICON", "icon_file_dvv", ART_ICON_DVV, 16, 16, ART_ARRANGE | ART_VOICE, SHEET_PIECES(ICON_FILE_PIECES)},
    {"ICON_FILE_DVN", "ICON", "icon_file_dvn", ART_ICON_DVN, 16, 16, ART_ARRANGE, SHEET_PIECES(ICON_FILE_PIECES)},
    // Window icons: every program's main window uses its icon resource "0".
    {"0", "ICON", "icon_arrange", ART_ICON_ARRANGE, 32, 32, ART_ARRANGE, SHEET_PIECES(ICON_WINDOW_PIECES)},
    {"0", "ICON", "icon_voice", ART_ICON_VOICE, 32, 32, ART_VOICE, SHEET_PIECES(ICON_WINDOW_PIECES)},
    {"0", "ICON", "icon_player", ART_ICON_PLAYER, 32, 32, ART_PLAYER, SHEET_PIECES(ICON_WINDOW_PIECES)},
};

#undef SHEET_PIECES

inline constexpr int SHEET_COUNT = static_cast<int>(sizeof(SHEETS) / sizeof(SHEETS[0]));
