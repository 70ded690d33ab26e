// Noise material: a small design of up to four noise units (a tone oscillator whose pitch and
// level two more oscillators modulate, an envelope, a pan) and its .dvnoise file format. The
// design is rendered into samples by noise_build.h.
//
// Runs on the thread that owns the design; no shared state.
#pragma once

#include "engine/io/data_stream.h"
#include "engine/materials/point32.h"

#include <cstdint>
#include <cstdio>
#include <memory>

constexpr int32_t NOISE_VERSION = 20051028;
constexpr int32_t NOISE_UNIT_MAX = 4;     // units a file may hold
constexpr int32_t NOISE_ENV_MAX = 3;      // envelope points a unit may hold in a file
constexpr int32_t NOISE_LENGTH_MAX = 441000;  // 10 s at 44100 Hz

enum NoiseShape : int32_t {
    SHAPE_NONE = 0,
    SHAPE_SINE = 1,
    SHAPE_SAW = 2,
    SHAPE_SQUARE = 3,
    SHAPE_RANDOM = 4,
    SHAPE_SAW_HARMONIC = 5,
    SHAPE_SQUARE_HARMONIC = 6,
    SHAPE_COUNT = 7,
};

// Unit block flags in the file.
constexpr int32_t NOISE_FLAG_ENVELOPE = 0x04;
constexpr int32_t NOISE_FLAG_PAN = 0x08;
constexpr int32_t NOISE_FLAG_TONE = 0x10;
constexpr int32_t NOISE_FLAG_PITCH = 0x20;
constexpr int32_t NOISE_FLAG_LEVEL = 0x40;
constexpr int32_t NOISE_FLAGS_KNOWN = 0x7C;

struct NoiseOscillator {
    int32_t shape = SHAPE_NONE;
    float frequency = 0.0f;  // cycles per second, 0 .. 44100
    float volume = 0.0f;     // percent, 0 .. 200
    float offset = 0.0f;     // start phase in percent of a cycle, 0 .. 100
    int32_t reversed = 0;    // non-zero: the shape is read backwards
};

struct NoiseUnit {
    int32_t enabled = 0;
    int32_t env_count = 0;
    std::unique_ptr<Point32[]> env_points;  // x = milliseconds of the segment ending here, y = percent
    int32_t pan = 0;                        // -100 left only .. 0 centre .. 100 right only
    NoiseOscillator tone_osc;
    NoiseOscillator pitch_osc;
    NoiseOscillator level_osc;
};

struct NoiseDesign {
    int32_t length_44k = 0;  // samples at 44100 Hz
    int32_t unit_count = 0;
    std::unique_ptr<NoiseUnit[]> units;
};

// Writes the .dvnoise image of the design's enabled units at the file's current position (the
// pan is not part of the format). `counter` (optional) grows by the bytes written.
bool Noise_Write(FILE* file, int32_t* counter, const NoiseDesign* design);
// Reads a .dvnoise image into `design` (released first). Sets *newer_format (optional) when the
// version or a field value is newer than this reader knows. On failure the design is released.
bool Noise_Read(DataStream* stream, NoiseDesign* design, bool* newer_format);
// Frees the units and their envelopes and zeroes the design.
void NoiseDesign_Release(NoiseDesign* design);
// Gives `dst` (released first) its own copy of `src`. On allocation failure dst is released.
bool NoiseDesign_Copy(NoiseDesign* dst, const NoiseDesign* src);
