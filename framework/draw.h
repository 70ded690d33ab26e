// Drawing on the back buffer and on slots: colour-keyed sprite blits, solid fills and tiling.
// Every operation clips to the surfaces' bounds; a slot number of 64 or more, an empty slot or
// an empty rectangle makes a call do nothing. User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/rect.h"

// Copies `source` of `slot` to the back buffer at (x, y); source pixels of value 0 are skipped.
void Draw_Sprite(int x, int y, const Rect& source, int slot);
// As Draw_Sprite, but only the part inside `clip` is drawn.
void Draw_SpriteClipped(const Rect& clip, int x, int y, const Rect& source, int slot);
// Fills `rect` of the back buffer with the native pixel value.
void Draw_Fill(const Rect& rect, uint32_t pixel);
void Draw_FillSlot(const Rect& rect, uint32_t pixel, int slot);
// Fills the intersection of `rect` and `clip`.
void Draw_FillClipped(const Rect& clip, const Rect& rect, uint32_t pixel);
// One rectangle of a batch of fills.
struct DrawFill {
    Rect rect;
    uint32_t pixel;
};
// Fills each rectangle of `fills` clipped to `clip`, in order: the same pixels as as many
// Draw_FillClipped calls, at a fraction of their cost for drawings of thousands of small pieces.
void Draw_FillBatch(const Rect& clip, const DrawFill* fills, int count);
// One-pixel-wide columns of equal height: x and pixel.
struct DrawColumn {
    int x;
    uint32_t pixel;
};
// Fills column x of rows top … bottom − 1 with its pixel for each of `columns`, clipped to
// `clip`: the same pixels as a batch of those fills in order (a later column at the same x wins),
// written a row at a time, which for lines down a tall buffer saves a cache miss per pixel.
void Draw_FillColumns(const Rect& clip, int top, int bottom, const DrawColumn* columns, int count);
// The opaque pixels of `source` of `slot` as fills of one pixel's width, with rectangles relative
// to the source's top left: drawn in a batch at (x, y) they give the pixels Draw_Sprite(x, y, …)
// gives, so that thousands of small sprites can go in one batch of fills. Returns how many were
// written, 0 when the sprite draws nothing, or −1 when they do not fit in `capacity` or a magnified
// sprite is not made of whole logical pixels (the sprite is then to be blitted).
int Draw_SpriteAsFills(const Rect& source, int slot, DrawFill* fills, int capacity);
// Fill `dest` with a repeating run of `count` equal-sized source rectangles of `slot`, scrolled
// by `offset` (≥ 0) pixels along the run. Nothing is drawn for a zero-sized source.
void Draw_TileHorizontal(const Rect& dest, const Rect* sources, int count, int offset, int slot);
void Draw_TileVertical(const Rect& dest, const Rect* sources, int count, int offset, int slot);
// The native pixel value of the colour 0x00BBGGRR, or −1 when there is no back buffer.
// Black gives 0, the colour key.
int32_t Draw_PixelFromColor(uint32_t color);
