// What the views and the edits work on: the current unit, and the mode. Unit mode shows every
// unit's row and the edits work on the flagged units; keyboard mode shows the current unit's roll
// and keyboard, and the edits work on it alone. User-interface thread only.
#pragma once

// The current unit, or −1 when no unit is in use.
int Editing_GetCurrentUnit();
// Makes `index` current (ignored unless it is below Units_Count) and sets its `selected` flag.
void Editing_SelectUnit(int index, bool selected);
// Makes `index` current without touching any flag (ignored unless below Units_Count).
void Editing_SetCurrentUnit(int index);
// Unit 0 current again.
void Editing_ResetUnit();

// Unit mode (false, at start) or keyboard mode.
bool Editing_IsKeyboardMode();
void Editing_SetKeyboardMode(bool on);
