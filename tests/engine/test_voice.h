// Hand-built voices and voice units for the tests, the benchmarks and the fuzzers' seeds: one call
// per part of a voice, so a test names only the values it is about. Header only, on the engine
// alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "engine/materials/owned_array.h"
#include "engine/materials/voice.h"
#include "engine/song/unit.h"

// An owned array holding `points`.
inline std::unique_ptr<Point32[]> TestVoice_Points(std::initializer_list<Point32> points)
{
    auto array = OwnedArray_New<Point32>(static_cast<int64_t>(points.size()));
    std::copy(points.begin(), points.end(), array.get());
    return array;
}

// A voice at `basic_key` with `volume`, `pan`, tuning 1.0 and `play_flags`; wave and envelope
// come from the calls below.
inline void TestVoice_Init(Voice* v, int32_t basic_key, int32_t volume, int32_t pan, int32_t play_flags)
{
    v->basic_key = basic_key;
    v->volume = volume;
    v->pan = pan;
    v->tuning = 1.0f;
    v->play_flags = play_flags;
}

// An overtone wave of (harmonic number, amplitude) pairs.
inline void TestVoice_SetOvertone(Voice* v, std::initializer_list<Point32> harmonics)
{
    v->content_flags |= HAS_WAVE;
    v->wave_type = WAVE_OVERTONE;
    v->wave_point_count = static_cast<int32_t>(harmonics.size());
    v->wave_points = TestVoice_Points(harmonics);
}

// A coordinate wave of (x, y) points over `resolution` x steps.
inline void TestVoice_SetCoord(Voice* v, int32_t resolution, std::initializer_list<Point32> points)
{
    v->content_flags |= HAS_WAVE;
    v->wave_type = WAVE_COORD;
    v->wave_resolution = resolution;
    v->wave_point_count = static_cast<int32_t>(points.size());
    v->wave_points = TestVoice_Points(points);
}

// An envelope of `rate` x units per second: every point but the last is an attack point, the last
// is the release.
inline void TestVoice_SetEnvelope(Voice* v, int32_t rate, std::initializer_list<Point32> points)
{
    v->content_flags |= HAS_ENVELOPE;
    v->env_rate = rate;
    v->env_attack_count = static_cast<int32_t>(points.size()) - 1;
    v->env_sustain_count = 0;
    v->env_release_count = 1;
    v->env_points = TestVoice_Points(points);
}

// Adds a voice unit in `group` with `voices` zeroed voices, unit key 0x4500 and correct 1.0; null
// when it cannot be added.
inline UnitRecord* TestVoice_AddUnit(int32_t voices, int32_t group)
{
    if (!Unit_AddEmpty(MATERIAL_VOICE, group)) return nullptr;
    UnitRecord* unit = Unit_Get(Units_Count() - 1);
    unit->correct = 1.0f;
    unit->material.basic_key = 0x4500;
    return Unit_SetVoiceCount(unit, voices) ? unit : nullptr;
}
