/*
 * Checks the table that turns a key offset into a frequency ratio, with 0x100 to the semitone and
 * 0x0C00 to the octave.
 */
#include "engine/materials/key_ratio.h"

#include <gtest/gtest.h>

TEST(KeyRatio, OctavesAndSaturation)
{
    EXPECT_EQ(KeyRatio_Get(0), 1.0f);
    EXPECT_EQ(KeyRatio_Entry(KEY_RATIO_CENTRE), 1.0f);
    EXPECT_FLOAT_EQ(KeyRatio_Get(0x0C00), 2.0f);
    EXPECT_FLOAT_EQ(KeyRatio_Get(-0x0C00), 0.5f);
    EXPECT_FLOAT_EQ(KeyRatio_Get(0x100), 1.0594631f);  // one semitone
    EXPECT_EQ(KeyRatio_Get(15), 1.0f) << "less than 1/16 semitone truncates to the same entry";
    // Offsets beyond the table take its first or last entry.
    EXPECT_EQ(KeyRatio_Get(INT32_MIN), KeyRatio_Entry(0));
    EXPECT_EQ(KeyRatio_Get(INT32_MAX), KeyRatio_Entry(KEY_RATIO_COUNT - 1));
    EXPECT_FLOAT_EQ(KeyRatio_Entry(0), 1.0f / 256);
    // Strictly rising, so no two entries are equal.
    for (int32_t i = 1; i < KEY_RATIO_COUNT; i++) ASSERT_GT(KeyRatio_Entry(i), KeyRatio_Entry(i - 1));
}
