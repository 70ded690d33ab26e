// What the composer's drawn panels share: the layout of the client area with the scroll bars it
// places, the bitmap sheets and their slots, number drawing, the rendered name surfaces and the
// corner pieces. User-interface thread only.
#pragma once

#include "platform/rect.h"
#include "resources/sheet_layout.h"

struct ScrollBar;

// Drawing slots of the sheets and of the rendered texts.
enum : int {
    SLOT_UNIT = 1,
    SLOT_CONTROL = 2,
    SLOT_SYMBOL = 3,
    SLOT_SCROLL_H = 4,
    SLOT_SCROLL_V = 5,
    SLOT_FREE = 6,
    SLOT_PROJECT_NAME = 7,   // the song name, top 16 rows
    SLOT_VOLUME = 8,
    SLOT_KEYBOARD = 9,
    SLOT_MENU = 11,
    SLOT_TENKEY = 15,
    SLOT_PLAYER = 16,
    SLOT_UNIT_NAMES = 20,    // 20 … 29, ten names per slot
};

constexpr int UNIT_NAMES_PER_SLOT = 10;
constexpr int UNIT_NAME_SLOT_COUNT = 10;
constexpr int UNIT_NAME_WIDTH = 112;
constexpr int UNIT_NAME_IMAGE_HEIGHT = 14;  // of each 16-pixel row in the name slot
constexpr int PROJECT_NAME_WIDTH = 152;
constexpr int PANELS_ROW_HEIGHT = 16;       // unit rows, roll rows, scroll bars
constexpr int PANELS_LEFT_WIDTH = 144;      // the left column
constexpr int CONTROL_PANEL_WIDTH = 472;
constexpr int CONTROL_PANEL_HEIGHT = 80;
constexpr int UNIT_NAMES_ALL = -1;          // UnitNames_Render: every unit in use

// Text colours (0x00BBGGRR).
constexpr unsigned PROJECT_NAME_COLOR = 0x0080F000;   // RGB 0, 240, 128
constexpr unsigned UNIT_NAME_PCM_COLOR = 0x00F0F0F0;
constexpr unsigned UNIT_NAME_VOICE_COLOR = 0x0080FFFF;
constexpr unsigned UNIT_NAME_NOISE_COLOR = 0x00FFD0D0;

// This frame's rectangles; areas that are not shown are empty (left = right).
struct PanelsLayout {
    Rect client;
    int control_left;       // x0: the control panel's left edge, never negative
    Rect control;
    Rect free_area;         // left of the control panel, tiled
    Rect tab;
    Rect unit_list;
    Rect unit_rows;         // its scroll bar lies to the right
    Rect keyboard;          // keyboard mode only
    Rect roll;              // keyboard mode only; its scroll bar lies to the right
    Rect grid;              // the horizontal scroll bar lies below
    Rect marker_strip;
    Rect selection_strip;
    Rect volume_left;       // the volume panel's left part (empty when hidden)
    Rect volume_graph;
    Rect volume_toggle;
};

// Instance `i` of a sheet piece drawn at (x, y) from `slot`.
void Piece_Draw(int x, int y, const SheetPiece& piece, int i, int slot);

// Loads the sheets into their slots and creates the blank name slots. False when one is missing
// (the others are still loaded).
bool Panels_LoadSheets();
// No layout and the volume panel hidden (tests and shut-down).
void Panels_Clear();

// Recomputes every rectangle for the client rectangle, the volume panel's visibility and the mode.
void Panels_Layout(const Rect& client);
const PanelsLayout& Panels_GetLayout();
// The scroll bars the layout places: the grid's horizontal one, the roll's and the keyboard's,
// and the one of the unit list and the unit rows.
ScrollBar* Panels_GetGridScrollBar();
ScrollBar* Panels_GetKeyboardScrollBar();
ScrollBar* Panels_GetUnitScrollBar();

// The volume panel's visibility (hidden at start), which the layout follows; the volume panel sets it.
void Panels_SetVolumeShown(bool shown);
bool Panels_IsVolumeShown();


// Draws `value` right-aligned in `digits` cells of 8 pixels (1 … 6) from the "Tenkey" digits:
// values above 10^digits − 1 show all nines, leading zeros stay blank, a negative value gets a
// minus sign 8 pixels left of its first digit.
void Number_Draw(int x, int y, int value, int digits);

// Renders the song name into the project name slot.
void ProjectName_Render();
// Renders the name of the unit at `index` (or UNIT_NAMES_ALL) into its name slot by identity.
void UnitNames_Render(int index);
// The name image of a unit in its name slot; false for an empty index.
bool UnitNames_GetImage(int index, int* slot, Rect* source);


// Drawing steps, in the frame pass's order (each after Panels_Layout).
void Panels_DrawSeparators();   // keyboard mode only, after the keyboard
void Panels_DrawCorners();
