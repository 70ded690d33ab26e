// The programs' one text font (fixed pitch, no antialiasing) and text drawn into slots.
// User-interface thread only.
#pragma once

#include <cstdint>

// Creates the font with cells of width × height logical pixels; `face` null picks the default
// monospace face. Replaces a font made before. Call after Surface_CreateScreen.
void Font_Create(const char* face, int width, int height);
// Draws UTF-8 `text` at (x, y) of `slot` in the colour 0x00BBGGRR, with a transparent
// background; on a magnified surface each of its pixels is doubled, as the artwork's are. Nothing
// happens for an empty slot, no text or no font.
void Draw_TextToSlot(int x, int y, const char* text, uint32_t color, int slot);
void Font_Delete();
