// Setting › Unit: the unit's basic key as a note number, an octave at a time with + and −.
// User-interface thread only.
#pragma once

struct Window;

// Runs the dialog over `window`. OK stores the key (clamped to 21 … 108), refreshes the steps so
// sounding notes follow, and scrolls the keyboard to the key's mark.
void UnitDialog_Run(Window* window);
