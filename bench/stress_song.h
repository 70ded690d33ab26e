// The benchmarks' stress song: 32 voice units, every one sounding all the time, with a key
// change and a velocity on every beat, pan and portamento per measure, and both delays on.
#pragma once

#include "engine/materials/owned_array.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

// A voice unit of `voices` overtone voices with an attack/release envelope.
inline UnitRecord* AddVoiceUnit(int voices, int group)
{
    Unit_AddEmpty(MATERIAL_VOICE, group);
    UnitRecord* unit = Unit_Get(Units_Count() - 1);
    unit->correct = 1.0f;
    unit->material.basic_key = 0x4500;
    Unit_SetVoiceCount(unit, voices);
    for (int i = 0; i < voices; i++) {
        Voice& v = unit->material.voices[i];
        v.basic_key = 0x4500 - i * 0x0C00;
        v.volume = 96;
        v.pan = 32 + 64 * i;
        v.tuning = 1.0f;
        v.play_flags = PLAY_LOOP | PLAY_SMOOTH;
        v.content_flags = HAS_WAVE | HAS_ENVELOPE;
        v.wave_type = WAVE_OVERTONE;
        v.wave_point_count = 3;
        v.wave_points = OwnedArray_New<Point32>(3);
        v.wave_points[0] = {1, 128};
        v.wave_points[1] = {2, 64};
        v.wave_points[2] = {3, 32};
        v.env_rate = 1000;
        v.env_attack_count = 2;
        v.env_release_count = 1;
        v.env_points = OwnedArray_New<Point32>(3);
        v.env_points[0] = {20, 128};
        v.env_points[1] = {200, 96};
        v.env_points[2] = {300, 0};
    }
    return unit;
}

// 32 units, all sounding all the time: long notes, a melody of key changes, controller events,
// both delays on. `voices_per_unit` 1 or 2 (0 alternates).
inline void BuildStressSong(int voices_per_unit, int measures)
{
    Song_Create();
    Master_SetMeasNum(measures);
    for (int u = 0; u < UNIT_MAX; u++) {
        int voices = voices_per_unit ? voices_per_unit : 1 + u % 2;
        UnitRecord* unit = AddVoiceUnit(voices, u % GROUP_MAX);
        for (int m = 0; m < measures; m++) {
            int32_t start = m * 1920;
            Unit_AddEvent(unit, EVENTKIND_ON, start, 1920);
            for (int b = 0; b < 4; b++) {
                Unit_AddEvent(unit, EVENTKIND_KEY, start + b * 480, 0x6000 + ((u + m + b) % 12) * 256);
                Unit_AddEvent(unit, EVENTKIND_VELOCITY, start + b * 480, 60 + (b * 13) % 60);
            }
            Unit_AddEvent(unit, EVENTKIND_PAN, start, (u * 17 + m * 5) % 129);
            Unit_AddEvent(unit, EVENTKIND_PORTAMENTO, start, 120);
        }
    }
    Delay_Set(0, DELAYSCALE_BEAT, 2.0f, 40.0f, 0);
    Delay_Set(1, DELAYSCALE_SECOND, 7.0f, 30.0f, 1);
}
