// The unit list of the left column: choosing the current unit (apps/arrange/editing.h), the
// selected and played flags the list edits, reordering, scrolling with the unit rows' bar and its
// drawing. User-interface thread only.
#pragma once

// Current unit 0, scroll 0, the scroll bar on its sheet with the length of the unit table, the
// speaker icons shown. Call after the unit table exists.
void UnitList_Reset();
// Whether the player's Mute option is on: the list then shows speaker and played icons.
void UnitList_SetMuteShown(bool shown);
// Lays the panels out again and scrolls the list so that the current unit shows (in keyboard mode:
// in its one row); the bar clamps the offset at its next update.
void UnitList_CentreOnCurrent();

// The dispatcher's handler: Up and Down step the current unit with a preview while held; a press
// on a unit's row selects it (with a preview and a reorder drag), Ctrl paints `selected`, the
// icon column paints `played`, a right press selects it and opens the unit menu on release.
// Returns whether it took the pointer.
bool UnitList_Pointer(int x, int y);
// The background tile and a row per visible unit in use: row image, icons, frame, name.
void UnitList_Draw();
// While a unit is dragged: the reorder frame at the target row with the unit's name.
void UnitList_DrawFeedback();
