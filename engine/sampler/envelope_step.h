// The envelope step the sampler makes for every sounding tone at every frame, shared with the
// operation sounds, which step their copies of the tones the same way with the key's held flag
// in place of the note. Any thread; it touches only the state it is given.
#pragma once

#include "engine/materials/point32.h"

#include <cstdint>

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
