// Key difference to frequency ratio: 3072 steps of 1/16 semitone, entry i = 2^(i/192 - 8), so
// that +-8 octaves are covered and anything beyond saturates. Keys count 256 per semitone. The
// table is built on first use (thread-safe) and never changes; the noise builder and the sampler
// share it.
#pragma once

#include <cstdint>

constexpr int32_t KEY_RATIO_COUNT = 3072;
constexpr int32_t KEY_RATIO_CENTRE = 1536;  // ratio 1.0

// Ratio for a key difference `key_difference` (256 per semitone): entry
// ((key_difference + 0x6000) x 16 / 256), truncated toward zero, clamped to the table.
float KeyRatio_Get(int32_t key_difference);
// Entry i of the table (clamped to 0 .. KEY_RATIO_COUNT - 1).
float KeyRatio_Entry(int32_t index);
