// Test and benchmark pictures: a 24-bit uncompressed BMP, as the programs' sheets are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A BMP of `width` × `height` whose pixel (x, y) is `color(x, y)` (0x00RRGGBB), rows bottom-up.
template <typename F>
std::vector<unsigned char> MakeBmp(int width, int height, F color)
{
    int row = (width * 3 + 3) & ~3;
    std::vector<unsigned char> b(static_cast<size_t>(54 + row * height), 0);
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[static_cast<size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t c = color(x, y);
            size_t at = static_cast<size_t>(54 + (height - 1 - y) * row + x * 3);
            b[at] = static_cast<unsigned char>(c);
            b[at + 1] = static_cast<unsigned char>(c >> 8);
            b[at + 2] = static_cast<unsigned char>(c >> 16);
        }
    }
    return b;
}
