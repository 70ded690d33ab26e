// The sampler's state, shared by its preparation and its renderer.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/int32_math.h"
#include "engine/sampler/envelope_step.h"
#include "engine/song/delay.h"
#include "engine/song/unit.h"

struct SampledUnit {
    UnitRecord* unit;          // what is rendered: the song's unit, or a private copy
    const UnitRecord* events;  // whose event lists it plays (always the song's unit)
};

struct SamplerState {
    bool prepared = false;
    bool live = false;
    std::vector<SampledUnit> units;       // one per unit slot in use; unit null for an empty slot
    std::vector<DelayRecord*> delays;
    std::vector<int32_t> group_sample;    // one accumulator per group
    std::vector<std::unique_ptr<UnitRecord>> own_units;    // private mode
    std::vector<std::unique_ptr<DelayRecord>> own_delays;  // private mode

    double samples_per_clock = 0.0;
    int32_t smp_start = 0, smp_now = 0, smp_end = 0, smp_repeat = 0;
    int32_t samples_per_second = 0, bits_per_sample = 16, channels = 2;
    int32_t clip_max = 32767;
    int32_t smooth_length = 0;
    int32_t fade_dir = 0, fade_count = 0, fade_steps = 0;

    // The span renderer's per-frame group sums: [group][channel][frame], SAMPLER_SPAN_MAX frames.
    std::vector<int32_t> span_sums;
};

constexpr int32_t SAMPLER_SPAN_MAX = 1024;

extern SamplerState sampler;
// Settings other threads may change while a song plays.
extern std::atomic<bool> sampler_mute_unplayed;
extern std::atomic<double> sampler_master_volume;
extern std::atomic<bool> sampler_loop;

// The frame-by-frame renderer's steps that the span renderer reuses for frames with events.
void SampleTune_RenderOneFrame(uint8_t* frame);

// The unit's start state (cursors at `events`' list heads, defaults, tones stopped).
void SampleTune_RewindUnit(UnitRecord* unit, const UnitRecord* events);
