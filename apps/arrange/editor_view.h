// The editor view: the time grid right of the left column with its ruler and horizontal scroll
// bar, zoom and division, the unit rows with their note bars, and keyboard mode's roll and
// keyboard. Its rectangles come from the panel layout (apps/arrange/panels.h) of the current
// frame. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct EventList;

constexpr int VIEW_ZOOM_MAX = 3;          // levels 0 … 3: 24, 48, 96, 192 pixels per beat
constexpr int VIEW_DIVISION_COUNT = 8;    // indices 0 … 7, 4 unused
constexpr int VIEW_RULER_HEIGHT = 48;     // the ruler at the grid's top
constexpr int VIEW_KEY_ROWS = 88;         // semitones 108 down to 21
constexpr int VIEW_KEY_ROW_HEIGHT = 16;
constexpr int VIEW_KEY_TOP = 108;         // the semitone of row 0

enum ViewTool { VIEW_TOOL_PENCIL = 0, VIEW_TOOL_HAND = 1 };

// Zoom level 1, division 2, unit mode, pencil, scrolls 0, scroll bars on their sheets.
void View_Init();
// Pixels per beat and divisions per beat from the zoom level and the division.
void View_ApplyZoom();
// Changes the zoom level (0 … 3, others ignored) keeping the clock at the grid's left edge.
void View_SetZoom(int level);
// One level in (more pixels per beat) or out; nothing beyond ×½ and ×4.
void View_ZoomStep(bool zoom_in);
// Stores the division index (0 … 7 but 4; others ignored) and applies it.
void View_SetDivision(int index);
int View_GetZoom();
int View_GetDivision();
int View_GetPixelsPerBeat();
int View_GetDivisionsPerBeat();
int View_GetHoverBeat();

// Grid, keyboard and unit list scroll to 0.
void View_ResetScroll();

// Keyboard mode's tool.
int View_GetTool();
void View_SetTool(int tool);

// The keyboard's pressed key: only `row` (0 … 87), or none for any other value.
void View_SetPressedRow(int row);
bool View_IsRowPressed(int row);

// Scrolls the keyboard view to the key the current unit has at the grid's left edge.
void View_CentreKeyboardOnUnit();

// Once per frame: the horizontal scroll bar's length and steps and the hover beat. True when the
// cursor is inside the grid area and no song plays.
bool View_Hover(int x, int y);

// Clock ↔ client x at the grid's left edge of this frame.
int View_ClockToX(int clock);
int View_XToClock(int x);
// Index in `list`'s order of the event in effect at `clock`: the last one before it, or the first
// when none lies before. The list's size when it is empty. Drawing starts there.
size_t View_EventInEffect(const EventList& list, int32_t clock);

// Content y in the roll of the centre of the row a key event `value` draws at, and of the basic
// key's row (where a unit without key events draws).
int View_KeyCentre(int32_t basic_key, int32_t value);
int View_BasicKeyCentre(int32_t basic_key);

// Drawing steps, in the frame pass's order.
void View_DrawGridBackground();
void View_DrawGridLines();   // hover divisions, ruler line, beats, measures with numbers, scroll bar
void View_DrawRoll();        // keyboard mode: key rows and scroll bar, roll notes, keyboard
void View_DrawUnitRows();    // scroll bar (or corner) and the unit rows' backgrounds
void View_DrawNoteBars();
