// The tone record: one voice's sound made ready for playback at the output format (sample data,
// converted envelope, pitch step) plus its play state. A unit holds one tone per voice, beside
// its voices (VoiceMaterial in voice.h), so that the voice material reader can give each tone its
// converted-envelope storage without the materials depending on the sampler. The sampler fills
// and plays tones; this header only defines the record.
#pragma once

#include "engine/materials/point32.h"

#include <cstdint>
#include <memory>

struct Tone {
    float step = 0.0f;     // position increment per output sample at the unit's basic key
    int32_t smp_head = 0;  // points before the body in `data`
    int32_t smp_body = 0;  // points played; a loop wraps here
    int32_t smp_tail = 0;  // points after the body
    std::unique_ptr<uint8_t[]> data;  // output format, channels interleaved

    int32_t env_head = 0;  // attack points
    int32_t env_body = 0;  // always 0
    int32_t env_tail = 0;  // 1 when the voice has an envelope (the release point)
    // (length in samples, level 0 .. 128); env_head + env_tail entries are in use.
    std::unique_ptr<Point32[]> env_points;
    int32_t env_capacity = 0;  // entries allocated in env_points

    int32_t playing = 0;
    double pos = 0.0;        // position in sample frames
    int32_t env_volume = 0;  // current envelope level, 0 .. 128
    int32_t life = 0;        // samples from the note start to the end of this tone's sounding
    int32_t elapsed = 0;     // operation sounds only
    int32_t env_count = 0;   // samples into the current envelope segment
    int32_t env_index = 0;   // current envelope point
    int32_t env_start = 0;   // level at the start of the current segment
};
