// The voice editor's drawing pieces: its sheets loaded into their slots, its two kinds of numbers
// and a line of text over the panels. User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/rect.h"

// Loads the sheets and makes the canvases. A sheet that fails draws nothing; false then.
bool VoiceDraw_LoadSheets();
// Large digits of the digit sheet, clipped; small digits of the symbol sheet, not clipped.
void VoiceDraw_Number(const Rect& clip, int x, int y, int value, int digits);
void VoiceDraw_SmallNumber(int x, int y, int value);
// A short line of text in the program's font, top-left at (x, y), colour 0x00BBGGRR.
constexpr uint32_t LABEL_COLOR = 0x00C8C8C8;
void VoiceDraw_Label(int x, int y, const char* text, uint32_t color);
