// The sampler's state, shared by its preparation and its renderer.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/int32_math.h"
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

// One envelope step of a playing tone that has an envelope, on the tone itself or on a copy of
// its envelope state (fields playing, env_volume, env_count, env_index, env_start, env_head,
// env_body). `points` are the tone's (samples, level) pairs; `on` is whether the note is held.
template <typename State>
inline void Sampler_StepEnvelope(State* t, const Point32* points, bool on)
{
    if (on) {
        while (t->env_index < t->env_head && t->env_count >= points[t->env_index].x) {
            t->env_count = 0;
            t->env_start = points[t->env_index].y;
            t->env_index++;
        }
        if (t->env_index < t->env_head + t->env_body) {
            // The loop above leaves env_count below a positive length here.
            const Point32& p = points[t->env_index];
            t->env_volume = t->env_start + static_cast<int32_t>(int64_t{p.y - t->env_start} * t->env_count / p.x);
        } else {
            t->env_volume = t->env_start;
        }
    } else {
        const int32_t release = t->env_head + t->env_body;
        if (t->env_index == release && t->env_count < points[release].x) {
            const Point32& p = points[release];
            t->env_volume = t->env_start + static_cast<int32_t>(int64_t{p.y - t->env_start} * t->env_count / p.x);
        } else if (t->env_index == release) {
            t->env_count = 0;
            t->env_start = t->env_volume = points[release].y;
            t->env_index++;
            t->playing = 0;
        } else {
            // Past the release point: the tone has ended.
            t->playing = 0;
        }
    }
    t->env_count++;
}
