// What the audio tests share: a short song whose frames all differ, the sound driver to use, and
// a wait for a condition with a time limit.
#pragma once

#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

// Tests run on the driver the environment names (CI: dummy); without one, on the dummy driver.
inline void AudioTest_UseDummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

// Waits up to `seconds` for `done`; returns its last answer.
inline bool AudioTest_WaitFor(const std::function<bool()>& done, double seconds = 5.0)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Replaces the song with one PCM unit playing a saw of distinct 16-bit values for three beats of
// a one-measure song at 480 beats per minute (half a second), then silence to the end.
inline void AudioTest_BuildSong()
{
    Song_Reset();
    Master_Set(4, 480.0f, 480);
    Master_SetMeasNum(1);
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
    UnitRecord* unit = Unit_Get(0);
    unit->material.basic_key = 0x4500;
    ASSERT_TRUE(Unit_SetVoiceCount(unit, 1));
    Voice* v = &unit->material.voices[0];
    Voice_InitPcm(v);
    constexpr int32_t FRAMES = 44100;
    ASSERT_TRUE(Pcm_Create(&v->pcm, 1, 44100, 16, FRAMES));
    for (int32_t i = 0; i < FRAMES; i++) {
        auto value = static_cast<int16_t>(3000 + (i * 7) % 20000);
        std::memcpy(&v->pcm.data[2 * i], &value, 2);
    }
    ASSERT_TRUE(Unit_AddEvent(unit, EVENTKIND_ON, 0, 1440));
}

// Prepares every unit's tones and the delays for a format.
inline bool AudioTest_PrepareSong(int32_t channels, int32_t samples_per_second, int32_t bits)
{
    for (int32_t i = 0; i < Units_Count(); i++) {
        if (!Unit_PrepareTones(i, channels, samples_per_second, bits)) return false;
    }
    return Delays_PrepareAll(channels, samples_per_second, bits);
}
