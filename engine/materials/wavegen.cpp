#include "engine/materials/wavegen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>

static const Point32* s_points;
static int32_t s_point_count;
static int32_t s_volume;
static int32_t s_table_length;
static int32_t s_resolution;

static double Sine(double x, int32_t i, int32_t table_length)
{
    return std::sin(2.0 * std::numbers::pi * x * i / table_length);
}

// The sines of the low harmonics at the table lengths the tone and noise builders fill, each row
// worked out once per process on first use: the same doubles as working them out anew, without
// the thousands of sines that every voice with the same harmonics would ask for again.
constexpr int32_t SINE_HARMONIC_MAX = 32;
constexpr std::array<int32_t, 4> SINE_LENGTHS = {100, 200, 400, 441};
static std::array<std::unique_ptr<double[]>, SINE_HARMONIC_MAX * SINE_LENGTHS.size()> s_sine_rows;
static std::array<std::once_flag, SINE_HARMONIC_MAX * SINE_LENGTHS.size()> s_sine_rows_built;

// Harmonic x's sines for every entry of a table of this length; null when they are not kept (or
// memory ran out).
static const double* SineRow(int32_t x, int32_t table_length)
{
    if (x < 1 || x > SINE_HARMONIC_MAX) return nullptr;
    size_t row = 0;
    while (row < SINE_LENGTHS.size() && SINE_LENGTHS[row] != table_length) row++;
    if (row == SINE_LENGTHS.size()) return nullptr;
    row = row * SINE_HARMONIC_MAX + static_cast<size_t>(x - 1);
    std::call_once(s_sine_rows_built[row], [=] {
        std::unique_ptr<double[]> sines(new (std::nothrow) double[static_cast<size_t>(table_length)]);
        if (!sines) return;
        for (int32_t i = 0; i < table_length; i++) sines[static_cast<size_t>(i)] = Sine(x, i, table_length);
        s_sine_rows[row] = std::move(sines);
    });
    return s_sine_rows[row].get();
}

// The kept rows of the first points' harmonics, found by the first entry after WaveGen_Set rather
// than for every entry.
constexpr int32_t ROWS_FOUND_MAX = 64;
static std::array<const double*, ROWS_FOUND_MAX> s_rows;
static bool s_rows_found;

void WaveGen_Set(const Point32* points, int32_t point_count, int32_t volume, int32_t table_length,
                 int32_t resolution)
{
    s_points = points;
    s_point_count = points ? point_count : 0;
    s_volume = volume;
    s_table_length = table_length;
    s_resolution = resolution;
    s_rows_found = false;
}

double WaveGen_Overtone(int32_t i)
{
    if (s_table_length == 0) return 0.0;
    if (!s_rows_found) {
        for (int32_t k = 0; k < std::min(s_point_count, ROWS_FOUND_MAX); k++) {
            s_rows[static_cast<size_t>(k)] = SineRow(s_points[k].x, s_table_length);
        }
        s_rows_found = true;
    }
    const bool in_table = i >= 0 && i < s_table_length;
    double sum = 0.0;
    for (int32_t k = 0; k < s_point_count; k++) {
        const double x = s_points[k].x;
        // Harmonic 0 is silence, not a division by zero.
        if (s_points[k].x == 0) continue;
        const double* row = !in_table              ? nullptr
                            : k < ROWS_FOUND_MAX ? s_rows[static_cast<size_t>(k)]
                                                 : SineRow(s_points[k].x, s_table_length);
        const double sine = row ? row[i] : Sine(x, i, s_table_length);
        sum += sine * s_points[k].y / x / 128.0;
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
