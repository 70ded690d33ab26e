// Key difference to frequency ratio: 3072 steps of 1/16 semitone, entry i = 2^(i/192 - 8), so
// that +-8 octaves are covered and anything beyond saturates. Keys count 256 per semitone. The
// table is built on first use (thread-safe) and never changes; the noise builder and the sampler
// share it.
#pragma once

#include <cstdint>

constexpr int32_t KEY_RATIO_COUNT = 3072;
constexpr int32_t KEY_RATIO_CENTRE = 1536;  // ratio 1.0

// Table index of a key difference: (key_difference + 0x6000) x 16 / 256, truncated toward
// zero, clamped to the table. Inline for the per-sample loops.
inline int32_t KeyRatio_Index(int32_t key_difference)
{
    const int64_t index = (int64_t{key_difference} + 0x6000) * 16 / 256;
    if (index < 0) return 0;
    return index >= KEY_RATIO_COUNT ? KEY_RATIO_COUNT - 1 : static_cast<int32_t>(index);
}

// The whole table (KEY_RATIO_COUNT entries), for loops that look up every sample.
const float* KeyRatio_Table();
// Ratio for a key difference `key_difference` (256 per semitone): entry
// ((key_difference + 0x6000) x 16 / 256), truncated toward zero, clamped to the table.
float KeyRatio_Get(int32_t key_difference);
// Entry i of the table (clamped to 0 .. KEY_RATIO_COUNT - 1).
float KeyRatio_Entry(int32_t index);
