// Text rasterised into 32-bit pixel buffers with a fixed-pitch font and no antialiasing: every
// pixel is either left alone or set to exactly the given value, so black stays the colour key.
// User-interface thread only.
#pragma once

#include <cstdint>

struct TextFont;  // opaque

// A fixed-pitch font whose cells are `width` × `height` pixels (double width for East Asian
// wide characters). `face` null or empty picks the system's monospace face. Null on failure.
TextFont* TextFont_Create(const char* face, int width, int height);
void TextFont_Delete(TextFont* font);

// Draws UTF-8 `text` with its first cell's top-left at (x, y) into `pixels` (`width` × `height`,
// `stride` words per row), clipped to the buffer, setting covered pixels to `pixel`.
// Returns the width drawn in pixels.
int Text_Draw(const TextFont* font, uint32_t* pixels, int width, int height, int stride, int x,
              int y, const char* text, uint32_t pixel);
