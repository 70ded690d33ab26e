/*
 * Tests the song's global timing: measure counts, repeat and last measure, and conversions between
 * clocks and samples. All of it lives in shared state, so each test starts from a reset, whose
 * defaults of 4 beats, 120 beats per minute and 480 clocks per beat underlie the expected numbers.
 */
#include "engine/song/master.h"

#include <gtest/gtest.h>

class MasterTest : public ::testing::Test {
protected:
    void SetUp() override { Master_Reset(); }
};

TEST_F(MasterTest, AdjustMeasNumRoundsUpToWholeMeasuresAndNeverShrinks)
{
    struct Case { int32_t clock; int32_t measures; };
    // A measure is 4 * 480 = 1920 clocks. Clock 1920 still fits in one, 1921 needs a second, and
    // an empty song keeps one.
    const Case cases[] = {{0, 1}, {1, 1}, {1920, 1}, {1921, 2}, {3840, 2}, {3841, 3}};
    for (const Case& c : cases) {
        Master_Reset();
        Master_AdjustMeasNum(c.clock);
        EXPECT_EQ(Master_GetMeasNum(), c.measures) << "clock " << c.clock;
    }
    Master_SetMeasNum(8);
    Master_AdjustMeasNum(1921);
    EXPECT_EQ(Master_GetMeasNum(), 8);
}

TEST_F(MasterTest, LengthChangesNormaliseRepeatAndLast)
{
    Master_SetMeasNum(10);
    Master_SetRepeatMeas(4);
    Master_SetLastMeas(6);
    Master_SetMeasNum(4);
    // Measures count from 0, so repeat measure 4 lies outside a song of 4 and falls back to 0; the
    // last measure is a count and is cut to 4.
    EXPECT_EQ(Master_GetRepeatMeas(), 0);
    EXPECT_EQ(Master_GetLastMeas(), 4);

    // A count of 0 or below changes nothing but still normalises.
    Master_SetRepeatMeas(7);
    Master_SetMeasNum(0);
    EXPECT_EQ(Master_GetMeasNum(), 4);
    EXPECT_EQ(Master_GetRepeatMeas(), 0);
    Master_SetMeasNum(-3);
    EXPECT_EQ(Master_GetMeasNum(), 4);

    Master_SetRepeatMeas(-2);
    Master_SetLastMeas(-1);
    EXPECT_EQ(Master_GetRepeatMeas(), 0);
    EXPECT_EQ(Master_GetLastMeas(), 0);
}

TEST_F(MasterTest, PlayMeasIsLastMeasWhenSet)
{
    Master_SetMeasNum(12);
    EXPECT_EQ(Master_GetPlayMeas(), 12);
    Master_SetLastMeas(5);
    EXPECT_EQ(Master_GetPlayMeas(), 5);
}

TEST_F(MasterTest, ClockAndSampleConversions)
{
    EXPECT_EQ(Master_GetClock(2, 3, 17), 2 * 1920 + 3 * 480 + 17);
    EXPECT_DOUBLE_EQ(Master_GetSamplesPerClock(44100), 45.9375);
    EXPECT_EQ(Master_GetMeasureSample(1, 44100), 88200);
    EXPECT_EQ(Master_GetSampleClock(88200, 44100), 1920);
    // One clock lasts 45.9375 samples, so sample 45 is still in clock 0: the result is rounded
    // down.
    EXPECT_EQ(Master_GetSampleClock(45, 44100), 0);
    EXPECT_EQ(Master_GetMeasuresSamples(1, 44100), 88200);

    Master_Set(3, 100.0f, 480);  // 0.6 s per beat: 13230 samples at 22050
    EXPECT_EQ(Master_GetMeasuresSamples(2, 22050), 79380);
    // Tempo 0 would mean a division by zero, so the length is given as 0.
    Master_Set(4, 0.0f, 480);
    EXPECT_EQ(Master_GetMeasuresSamples(4, 44100), 0);
}
