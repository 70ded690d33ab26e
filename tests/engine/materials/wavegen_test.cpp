/*
 * Checks the two wave generators, a sum of harmonics and straight lines between points, against
 * values worked out by hand. WaveGen_Set gives the points, level, table length and resolution that
 * later reads of single entries work from, so each new set of parameters starts with that call.
 * The last test recomputes the harmonic sum itself and demands equal doubles.
 */
#include "engine/materials/wavegen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(WaveGen, OvertoneSineAndHarmonics)
{
    const Point32 sine[] = {{1, 128}};
    // A cycle is 400 entries, so entry 100 is sin(pi/2) = 1 and entry 300 is sin(3 pi/2) = -1; y
    // and level each count as 1 at 128.
    WaveGen_Set(sine, 1, 128, 400, 0);
    EXPECT_DOUBLE_EQ(WaveGen_Overtone(0), 0.0);
    EXPECT_DOUBLE_EQ(WaveGen_Overtone(100), 1.0);
    EXPECT_DOUBLE_EQ(WaveGen_Overtone(300), -1.0);

    WaveGen_Set(sine, 1, 64, 400, 0);
    EXPECT_DOUBLE_EQ(WaveGen_Overtone(100), 0.5);

    // The second harmonic at equal y has half the amplitude: at entry 50 it adds sin(pi/2) / 2.
    const Point32 two[] = {{1, 128}, {2, 128}};
    WaveGen_Set(two, 2, 128, 400, 0);
    EXPECT_NEAR(WaveGen_Overtone(50), std::sin(std::numbers::pi / 4) + 0.5, 1e-12);

    const Point32 zero[] = {{0, 128}};
    WaveGen_Set(zero, 1, 128, 400, 0);
    EXPECT_EQ(WaveGen_Overtone(10), 0.0) << "harmonic 0 is silent, not NaN";
}

TEST(WaveGen, CoordinateInterpolationAndWrap)
{
    const Point32 shape[] = {{0, 0}, {64, 127}, {128, 0}, {192, -128}};
    // The position is i * 256 / 400 rounded down: entry 100 lands on 64, and entry 399 on 255,
    // where -128 + 128 * 63 / 64 = -2.
    WaveGen_Set(shape, 4, 128, 400, 256);
    EXPECT_DOUBLE_EQ(WaveGen_Coord(100), 127.0 / 128);
    EXPECT_DOUBLE_EQ(WaveGen_Coord(399), -2.0 / 128);  // pos 255 on (192, -128) .. (256, 0)
    EXPECT_DOUBLE_EQ(WaveGen_Coord(50), 63.5 / 128);   // pos 32, halfway up

    const Point32 late[] = {{10, 40}, {20, 0}};
    WaveGen_Set(late, 2, 128, 256, 256);
    for (int i = 0; i < 10; i++) EXPECT_DOUBLE_EQ(WaveGen_Coord(i), 40.0 / 128);

    const Point32 single[] = {{0, 64}};
    WaveGen_Set(single, 1, 128, 400, 256);
    for (int i : {0, 1, 200, 399}) EXPECT_DOUBLE_EQ(WaveGen_Coord(i), 0.5);
}

TEST(WaveGen, NonsenseParametersStayFinite)
{
    const Point32 shape[] = {{0, 100}, {255, -100}};
    // At 255 the last point and the wrap to the first have no width between them; INT32_MAX times
    // entry 399 no longer fits 32 bits.
    for (int32_t resolution : {0, -256, 255, INT32_MAX}) {
        WaveGen_Set(shape, 2, 128, 400, resolution);
        for (int i = 0; i < 400; i++) EXPECT_TRUE(std::isfinite(WaveGen_Coord(i))) << resolution;
    }
    WaveGen_Set(shape, 2, 128, 0, 256);
    EXPECT_EQ(WaveGen_Coord(0), 0.0);
    EXPECT_EQ(WaveGen_Overtone(0), 0.0);
}

// The sum of harmonics is the same double however often a harmonic's sines were asked for before,
// at every table length (kept or not), for harmonics low and high, negative and zero.
TEST(WaveGen, OvertoneValuesAreExactlyTheirSum)
{
    const Point32 points[] = {{1, 128}, {3, -40}, {32, 7}, {33, 90}, {-2, 50}, {0, 128}, {17, 1}};
    for (int32_t length : {100, 200, 400, 441, 300}) {
        for (int32_t pass = 0; pass < 2; pass++) {
            WaveGen_Set(points, 7, 100, length, 0);
            for (int32_t i = 0; i < length; i++) {
                double sum = 0.0;
                for (const Point32& p : points) {
                    const double x = p.x;
                    if (p.x != 0) sum += std::sin(2.0 * std::numbers::pi * x * i / length) * p.y / x / 128.0;
                }
                // Exact equality makes the order of terms and divisions matter, since doubles
                // round at every step.
                ASSERT_EQ(WaveGen_Overtone(i), sum * 100 / 128.0) << length << " entry " << i;
            }
        }
    }
}
