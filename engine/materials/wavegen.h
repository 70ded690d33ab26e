// Wave evaluators: one cycle of a drawn (coordinate) wave or of a sum of harmonics (overtone
// wave), evaluated entry by entry into a table of `table_length` entries. Full scale is 1.0 at
// volume 128; nothing is clamped here.
//
// The parameters are module-level state: set them, fill a whole table, then set the next. Not
// reentrant; callers run on the thread that prepares tones.
#pragma once

#include "engine/materials/point32.h"

#include <cstdint>

// Stores the parameter block. `points` must stay valid while entries are evaluated.
void WaveGen_Set(const Point32* points, int32_t point_count, int32_t volume, int32_t table_length,
                 int32_t resolution);
// Overtone wave at entry i: sum of sin(2 pi x i / table_length) x y / x / 128 over the points
// (x = harmonic number, y = amplitude), times volume / 128. Points with x = 0 add nothing.
double WaveGen_Overtone(int32_t i);
// Coordinate wave at entry i: linear between the points (increasing x within `resolution`), the
// last point joined back to the first at the end of the cycle, times volume / 128 / 128.
double WaveGen_Coord(int32_t i);
