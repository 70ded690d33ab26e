#include "engine/materials/wavegen.h"

#include <cmath>
#include <numbers>

static const Point32* s_points;
static int32_t s_point_count;
static int32_t s_volume;
static int32_t s_table_length;
static int32_t s_resolution;

void WaveGen_Set(const Point32* points, int32_t point_count, int32_t volume, int32_t table_length,
                 int32_t resolution)
{
    s_points = points;
    s_point_count = points ? point_count : 0;
    s_volume = volume;
    s_table_length = table_length;
    s_resolution = resolution;
}

double WaveGen_Overtone(int32_t i)
{
    if (s_table_length == 0) return 0.0;
    double sum = 0.0;
    for (int32_t k = 0; k < s_point_count; k++) {
        const double x = s_points[k].x;
        // Harmonic 0 is silence, not a division by zero.
        if (s_points[k].x == 0) continue;
        sum += std::sin(2.0 * std::numbers::pi * x * i / s_table_length) * s_points[k].y / x / 128.0;
    }
    return sum * s_volume / 128.0;
}

double WaveGen_Coord(int32_t i)
{
    if (s_table_length == 0 || s_point_count <= 0) return 0.0;
    // 64-bit so that a large resolution from a file cannot overflow.
    const int64_t pos = int64_t{s_resolution} * i / s_table_length;
    int32_t k = 0;
    while (k < s_point_count && s_points[k].x <= pos) k++;

    double value;
    if (k == 0) {
        value = s_points[0].y;
    } else {
        const Point32& p0 = s_points[k - 1];
        // Past the last point the segment returns to the first point's level at the cycle's end.
        const int64_t x1 = k < s_point_count ? s_points[k].x : int64_t{s_resolution};
        const int32_t y1 = k < s_point_count ? s_points[k].y : s_points[0].y;
        if (pos == p0.x || x1 == p0.x) {
            value = p0.y;
        } else {
            value = p0.y + (static_cast<double>(y1) - p0.y) * static_cast<double>(pos - p0.x) /
                               static_cast<double>(x1 - p0.x);
        }
    }
    return s_volume * value / 128.0 / 128.0;
}
