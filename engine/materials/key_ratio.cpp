#include "engine/materials/key_ratio.h"

#include <array>
#include <cmath>

// The largest 17-digit decimal whose 192nd power stays below 2: the ratio of 1/16 semitone.
constexpr double KEY_RATIO_ROOT = 1.0036166659754629;

static const std::array<float, KEY_RATIO_COUNT>& Table()
{
    static const std::array<float, KEY_RATIO_COUNT> table = [] {
        std::array<float, KEY_RATIO_COUNT> t{};
        for (int32_t i = 0; i < KEY_RATIO_COUNT; i++) {
            // Multiplied step by step from the octave's base, as the table has always been built.
            double value = std::ldexp(1.0, i / 192 - 8);
            for (int32_t j = 0; j < i % 192; j++) value *= KEY_RATIO_ROOT;
            t[static_cast<size_t>(i)] = static_cast<float>(value);
        }
        return t;
    }();
    return table;
}

float KeyRatio_Entry(int32_t index)
{
    if (index < 0) index = 0;
    if (index >= KEY_RATIO_COUNT) index = KEY_RATIO_COUNT - 1;
    return Table()[static_cast<size_t>(index)];
}

const float* KeyRatio_Table()
{
    return Table().data();
}

float KeyRatio_Get(int32_t key_difference)
{
    return Table()[static_cast<size_t>(KeyRatio_Index(key_difference))];
}
