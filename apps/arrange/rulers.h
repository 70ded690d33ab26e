// The ruler strips' state: the play start and end markers with the marker strip and its repeat
// menu, and the selection, a clock range the edit operations work on. User-interface thread only.
#pragma once

#include <cstdint>

struct Rect;

// Both play markers become none.
void Markers_Clear();
// The start marker, 0 when there is none.
int32_t Markers_GetStart();
// The end marker, −1 when there is none.
int32_t Markers_GetEnd();
// With `toggle`, a measure equal to the start marker clears it. Otherwise the measure, limited to
// 0 … meas_num − 1, becomes the start marker, and an end marker at or before it moves to m + 1.
void Markers_SetStart(int32_t measure, bool toggle);
// With `toggle`, a measure equal to the end marker clears it. Otherwise the measure, limited to
// 1 … meas_num, becomes the end marker, and a start marker at or after it moves to m − 1.
void Markers_SetEnd(int32_t measure, bool toggle);

// The marker strip's pointer handler (offered while no song plays): the left half of a measure
// is a START candidate, the right half an END candidate at the next measure; a left click sets or
// clears it, a right click opens the repeat menu. Returns whether it took the pointer.
bool MarkerStrip_Pointer(int x, int y);
// The strip with the song's extent, the play range and the TOP, START, END, REPEAT and LAST labels.
void MarkerStrip_Draw();
// The outlined START or END under the cursor, while the strip has the pointer.
void MarkerStrip_DrawFeedback();

// Opens the repeat menu at (x − 44, y) for `measure`, kept inside the client area.
void RepeatMenu_Open(int x, int y, int32_t measure);
void RepeatMenu_Close();
bool RepeatMenu_IsOpen();
// Offered the pointer first: keeps it while the cursor is over the menu or up to 16 pixels above
// it, otherwise hides the menu. A left press runs the item under it (Set Repeat, Set LAST, Cut
// Repeat, Cut LAST) and hides the menu; an item that changed the song marks it modified.
bool RepeatMenu_Pointer(int x, int y);
void RepeatMenu_Draw(const Rect& client);

// Selection = (min(a, b), max(a, b)).
void Selection_Set(int32_t a, int32_t b);
void Selection_Get(int32_t* start, int32_t* end);
// From clock 0 to the end of the song's last measure.
void Selection_SelectAll();
// The strip's background and the selection's bar (a thin cursor when it is empty).
void SelectionStrip_Draw();
