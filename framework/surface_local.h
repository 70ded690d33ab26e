// What the drawing files share: the pixel storage behind a slot and the screen state.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/surface.h"

struct Surface {
    int width, height;           // device pixels
    std::vector<uint32_t> pixels;
};

// The native pixel of the colour 0x00BBGGRR.
inline uint32_t Surface_PixelOf(uint32_t color)
{
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// The surface of `slot`, the back buffer for SURFACE_BACK_BUFFER, or null.
Surface* Surface_Find(int slot);
