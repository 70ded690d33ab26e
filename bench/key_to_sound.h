// What the key-to-sound benchmarks share: a press made the moment the device has taken a chunk
// (a known device position), SDL's disk driver's file read back, and the delay from what the
// device was playing at the press to the first sample of sound after it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_out.h"
#include "platform/window.h"

constexpr int KEY_TO_SOUND_PRESSES = 20;
constexpr int KEY_TO_SOUND_SILENCE = 600;  // above the output's alternating offsets (256, twice 512)

// Runs the window's messages for `milliseconds`.
inline void KeyToSound_Pump(int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) Platform_ProcessEvents(1);
}

// Waits until the device takes its next chunk; returns where the ear is then — the start of the
// chunk it has just taken — or −1 after a second.
// Pumps 150–246 ms, a step of `seed` apart, so that each press meets the refills at another phase.
inline void KeyToSound_PumpAtRandom(uint32_t* seed)
{
    *seed = *seed * 1103515245u + 12345u;
    KeyToSound_Pump(150 + static_cast<int>((*seed >> 16) % 97));
}

inline int64_t KeyToSound_NextChunk(int32_t* chunk)
{
    int64_t before = 0, taken = 0;
    AudioOut_GetDevicePosition(&before, chunk);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        AudioOut_GetDevicePosition(&taken, chunk);
        if (taken != before) return taken - *chunk;
    }
    return -1;
}

// The 16-bit stereo disk file in a fresh folder: the driver and its file set for the program.
inline std::filesystem::path KeyToSound_UseDiskDriver(const char* name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "home");
    setenv("DORVAK_HOME", (folder / "home").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "device.raw").c_str(), 1);
    return folder;
}

// Milliseconds from each ear position to the first sounding frame after it, read from the disk
// file; a press whose ear still hears the sound before is left out.
inline std::vector<double> KeyToSound_Delays(const std::filesystem::path& raw, const std::vector<int64_t>& ears,
                                             int32_t rate)
{
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> device;
    int16_t value;
    while (in.read(reinterpret_cast<char*>(&value), sizeof(value))) device.push_back(value);
    const int64_t frames = static_cast<int64_t>(device.size() / 2);
    auto sounding = [&](int64_t f) {
        return std::abs(device[2 * f]) > KEY_TO_SOUND_SILENCE || std::abs(device[2 * f + 1]) > KEY_TO_SOUND_SILENCE;
    };
    std::vector<double> ms;
    for (int64_t ear : ears) {
        int64_t f = std::max<int64_t>(ear, 0);
        if (f < frames && sounding(f)) continue;
        while (f < frames && !sounding(f)) f++;
        if (f < frames) ms.push_back(static_cast<double>(f - ear) * 1000.0 / rate);
    }
    return ms;
}

// The median and the worst, or an error when fewer than half the presses were measured.
inline void KeyToSound_Report(benchmark::State& state, std::vector<double> ms, size_t presses)
{
    if (ms.size() < presses / 2) {
        const std::string why = "too few presses reached the device: " + std::to_string(ms.size()) + " of " +
                                std::to_string(presses);
        state.SkipWithError(why.c_str());
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["presses"] = static_cast<double>(ms.size());
}
