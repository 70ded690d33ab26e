// A rectangle in pixels: left and top inclusive, right and bottom exclusive.
#pragma once

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

// True when the pixel (x, y) lies in `r` (an empty or inverted rectangle holds none).
constexpr bool Rect_Contains(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
