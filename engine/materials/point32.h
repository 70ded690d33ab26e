// The (x, y) pair of 32-bit integers that wave points, envelope points and converted envelopes
// are stored as (8 bytes each).
#pragma once

#include <cstdint>

struct Point32 {
    int32_t x;
    int32_t y;
};
