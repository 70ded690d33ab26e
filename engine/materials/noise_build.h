// The noise builder: renders a noise design into PCM at an output format. The shape tables (441
// entries per cycle) are each built on first use and never change, and the random shape's 44100
// values come from a fixed generator, so a design always sounds the same.
//
// Builds run one at a time, on the thread that prepares tones.
#pragma once

#include "engine/materials/noise.h"

#include <cstdint>
#include <memory>

constexpr int32_t NOISE_SHAPE_LENGTH = 441;      // table entries per cycle
constexpr int32_t NOISE_RANDOM_LENGTH = 44100;   // values in the random shape

// Frames a design of `length_44k` samples at 44100 Hz gives at `sample_rate`:
// length_44k / (44100 / sample_rate), integer divisions. 0 for rates outside 1 .. 44100.
int32_t Noise_FrameCount(int32_t length_44k, int32_t sample_rate);
// Renders the design: first clamps it in place (length to 10 s; envelope x to 0 .. 10000 ms and
// y to 0 .. 100; shapes outside 0 .. 6 to none; frequency to 0 .. 44100, volume to 0 .. 200,
// offset to 0 .. 100), then replaces *out with frames x channels x bits / 8 bytes, channels
// interleaved, 8-bit unsigned or 16-bit signed little-endian. Fails for channels other than 1
// or 2, bits other than 8 or 16, a rate outside 1 .. 44100 (out unchanged), or when memory runs
// out (out then null).
bool Noise_Build(std::unique_ptr<uint8_t[]>* out, NoiseDesign* design, int32_t channels,
                 int32_t sample_rate, int32_t bits);
// The first `count` values of the noise random generator from its reset state (the random shape
// is its first 44100).
void Noise_RandomSequence(int16_t* values, int32_t count);
