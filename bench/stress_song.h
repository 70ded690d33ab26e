// The benchmarks' stress song: 32 voice units, every one sounding all the time, with a key
// change and a velocity on every beat, pan and portamento per measure, and both delays on.
#pragma once

#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/test_voice.h"

// A voice unit of `voices` overtone voices with an attack/release envelope.
inline UnitRecord* AddVoiceUnit(int voices, int group)
{
    UnitRecord* unit = TestVoice_AddUnit(voices, group);
    for (int i = 0; i < voices; i++) {
        Voice* v = &unit->material.voices[i];
        TestVoice_Init(v, 0x4500 - i * 0x0C00, 96, 32 + 64 * i, PLAY_LOOP | PLAY_SMOOTH);
        TestVoice_SetOvertone(v, {{1, 128}, {2, 64}, {3, 32}});
        TestVoice_SetEnvelope(v, 1000, {{20, 128}, {200, 96}, {300, 0}});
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
