/*
 * Tests how delay and overdrive slots are filled, prepared, reset and judged active. Delay
 * settings are stored first and turned into buffers by a separate prepare step, which derives the
 * length from scale, frequency, tempo and sample rate and may refuse it. Slots, groups and master
 * timing are shared global state, so the delay fixture sets them up before each test and releases
 * the slots afterwards. The overdrive test does its own setup and release.
 */
#include "engine/song/delay.h"
#include "engine/song/groups.h"
#include "engine/song/master.h"
#include "engine/song/overdrive.h"

#include <gtest/gtest.h>

#include <cmath>

class DelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four groups make 3 the highest group index, which the clamping checks rely on. The
        // master reset undoes the zero tempo that one of the tests sets, since Delays_PrepareAll
        // takes no tempo argument.
        Groups_Set(4);
        Master_Reset();
        ASSERT_TRUE(Delays_Create(DELAY_MAX));
    }
    void TearDown() override { Delays_Release(); }
};

TEST_F(DelayTest, BufferLengthFollowsScaleTempoAndRate)
{
    struct Case { int32_t scale; float frequency; int32_t channels; int32_t sps; int32_t length; };
    // At 120 beats per minute a beat lasts 0.5 s. The first case gives 44100 * 0.5 / 2 = 11025
    // samples; the second, a measure of 4 beats, gives 22050 * 2 / 1 = 44100. Scales in seconds
    // ignore the tempo, and 11025 / 100 = 110.25 is cut to 110.
    const Case cases[] = {
        {DELAYSCALE_BEAT, 2.0f, 2, 44100, 11025},
        {DELAYSCALE_MEASURE, 1.0f, 1, 22050, 44100},
        {DELAYSCALE_SECOND, 100.0f, 2, 11025, 110},
        {DELAYSCALE_SECOND, 3.0f, 1, 44100, 14700},
    };
    for (const Case& c : cases) {
        DelayRecord* d = Delay_GetRecord(0);
        Delay_Set(0, c.scale, c.frequency, 33.9f, 1);
        ASSERT_TRUE(Delay_Prepare(d, c.channels, c.sps, 4, 120.0f));
        EXPECT_EQ(d->buffer_length, c.length) << "scale " << c.scale;
        EXPECT_EQ(d->rate_int, 33);
        EXPECT_EQ(d->prepared, 1);
        EXPECT_NE(d->buffers[0], nullptr);
        EXPECT_EQ(d->buffers[1] != nullptr, c.channels == 2);
    }
}

TEST_F(DelayTest, InactiveDelayHasNoBuffersAndDamagedTimingFails)
{
    DelayRecord* d = Delay_GetRecord(1);
    // Frequency 0 means the delay is off, so preparing it succeeds with no buffers instead of
    // failing on a division by zero.
    Delay_Set(1, DELAYSCALE_BEAT, 0.0f, 50.0f, 0);
    ASSERT_TRUE(Delay_Prepare(d, 2, 44100, 4, 120.0f));
    EXPECT_EQ(d->buffer_length, 0);
    EXPECT_EQ(d->buffers[0], nullptr);
    EXPECT_FALSE(Delay_IsActive(1));

    Delay_Set(1, DELAYSCALE_BEAT, 4.0f, 50.0f, 0);
    EXPECT_FALSE(Delay_Prepare(d, 2, 44100, 4, 0.0f));  // tempo 0: endless buffer
    EXPECT_EQ(d->buffers[0], nullptr);

    // An undefined rate from a damaged file gives a silent echo.
    Delay_Set(1, DELAYSCALE_BEAT, 4.0f, std::nanf(""), 0);
    EXPECT_TRUE(Delay_Prepare(d, 2, 44100, 4, 120.0f));
    EXPECT_EQ(d->rate_int, 0);

    // A slot that fails stays silent with its settings; the others are ready.
    Master_Set(4, 0.0f, 480);
    // Slot 0 counts in seconds, so the zero tempo does not affect it: 44100 / 10 = 4410 samples.
    // Slot 1 counts in beats and fails, which makes the overall result false without stopping slot
    // 0 from being prepared.
    Delay_Set(0, DELAYSCALE_SECOND, 10.0f, 50.0f, 2);
    EXPECT_FALSE(Delays_PrepareAll(2, 44100, 16));
    EXPECT_TRUE(Delay_IsActive(0));
    EXPECT_EQ(Delay_GetRecord(0)->buffer_length, 4410);
    EXPECT_TRUE(Delay_IsActive(1));
    EXPECT_EQ(Delay_GetRecord(1)->buffer_length, 0);
    EXPECT_EQ(Delay_GetRecord(1)->buffers[0], nullptr);
}

// What a file's settings can make a delay allocate is bounded: the longest delay the limit
// allows is made, one sample more is refused without an allocation, and the slot stays silent.
TEST_F(DelayTest, LengthBeyondTheBlockLimitIsRefusedAndSilent)
{
    // Together these two lines pin DELAY_LENGTH_MAX as the largest length that stays below the
    // block limit at 4 bytes per sample.
    EXPECT_LT(int64_t{DELAY_LENGTH_MAX} * 4, ENGINE_BLOCK_MAX);
    EXPECT_GE(int64_t{DELAY_LENGTH_MAX + 1} * 4, ENGINE_BLOCK_MAX);
    DelayRecord* d = Delay_GetRecord(0);
    // Frequency 1 in seconds: the length is the rate itself.
    Delay_Set(0, DELAYSCALE_SECOND, 1.0f, 50.0f, 0);
    ASSERT_TRUE(Delay_Prepare(d, 1, DELAY_LENGTH_MAX, 4, 120.0f));
    EXPECT_EQ(d->buffer_length, DELAY_LENGTH_MAX);
    // The refusal also drops the buffer made by the successful call just before, so no old length
    // or pointer remains.
    EXPECT_FALSE(Delay_Prepare(d, 1, DELAY_LENGTH_MAX + 1, 4, 120.0f));
    EXPECT_EQ(d->buffer_length, 0);
    EXPECT_EQ(d->buffers[0], nullptr);

    // A damaged project's delay: frequency 0.000122 per beat at 120 beats per minute.
    Delay_Set(0, DELAYSCALE_BEAT, 0.000122f, 40.0f, 1);
    // The length comes to about 90.4 million samples. The tolerance covers the rounding of
    // 0.000122 to a float.
    EXPECT_NEAR(Delay_Length(d, 22050, 4, 120.0f), 22050 * 0.5 / 0.000122, 1000.0);
    EXPECT_FALSE(Delays_PrepareAll(2, 22050, 16));
    float frequency = 0.0f;
    Delay_Get(0, nullptr, &frequency, nullptr, nullptr);
    EXPECT_EQ(frequency, 0.000122f);
    EXPECT_EQ(d->buffers[0], nullptr);
    EXPECT_EQ(Delay_Length(Delay_GetRecord(1), 44100, 4, 120.0f), 0.0);  // inactive
}

TEST_F(DelayTest, AddFillsEmptySlotsAndLimitsGroup)
{
    EXPECT_TRUE(Delay_Add(DELAYSCALE_BEAT, 1.0f, 20.0f, 9));
    int32_t group = -1;
    Delay_Get(0, nullptr, nullptr, nullptr, &group);
    EXPECT_EQ(group, 3);
    EXPECT_TRUE(Delay_Add(DELAYSCALE_SECOND, 1.0f, 20.0f, 0));
    // Two successful adds fill the slots, so the third is refused until a reset empties them.
    EXPECT_FALSE(Delay_Add(DELAYSCALE_SECOND, 1.0f, 20.0f, 0));
    Delays_Reset();
    EXPECT_TRUE(Delay_Add(DELAYSCALE_SECOND, 1.0f, 20.0f, 0));
}

TEST_F(DelayTest, ClearBuffersKeepsPosition)
{
    Delay_Set(0, DELAYSCALE_SECOND, 100.0f, 50.0f, 0);
    ASSERT_TRUE(Delays_PrepareAll(2, 11025, 16));
    DelayRecord* d = Delay_GetRecord(0);
    // The buffer holds 11025 / 100, cut to 110 samples, so index 5 and position 7 both lie inside
    // it.
    d->buffers[1][5] = 1234;
    d->position = 7;
    Delays_ClearBuffers();
    EXPECT_EQ(d->buffers[1][5], 0);
    EXPECT_EQ(d->position, 7);
}

TEST(Overdrive, ActiveWhenAmpOrGateDiffersFromDefault)
{
    Groups_Set(4);
    ASSERT_TRUE(Overdrives_Create(OVERDRIVE_MAX));
    EXPECT_FALSE(Overdrive_IsActive(0));
    const double full[2] = {100.0, 100.0};
    const double gated[2] = {99.5, 100.0};
    // A slot in use with default settings counts as inactive, so being in use and being active are
    // separate states. Group 7 is clamped to 3, the last of four.
    ASSERT_TRUE(Overdrive_Add(7, full, 1.0));
    EXPECT_FALSE(Overdrive_IsActive(0));
    EXPECT_EQ(Overdrive_GetRecord(0)->group, 3);
    ASSERT_TRUE(Overdrive_Add(1, gated, 1.0));
    EXPECT_TRUE(Overdrive_IsActive(1));
    EXPECT_FALSE(Overdrive_Add(1, full, 2.0));
    Overdrives_Reset();
    EXPECT_EQ(Overdrive_GetRecord(1)->in_use, 0);
    EXPECT_FALSE(Overdrive_IsActive(1));
    Overdrives_Release();
    EXPECT_EQ(Overdrives_Count(), 0);
}
