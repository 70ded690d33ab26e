// Key press to sound: dvVoice on SDL's disk driver, the computer key Z pressed through the window
// procedure the moment the device has taken a chunk (a known device position), and the frames
// from what the device was playing then to the first sample of the note it got. Reports the
// median and the worst of 20 presses, in milliseconds, at the default buffer and at the smallest
// the sound settings allow (0.01 s). Target: 20 ms at the default, 12 ms at the smallest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/voice/voice_editor.h"
#include "bench/window_bench.h"
#include "engine/audio/audio_out.h"
#include "framework/sound_config.h"
#include "platform/window.h"

namespace {

constexpr int PRESSES = 20;
constexpr int32_t RATE = 44100;
constexpr int SILENCE = 600;  // above the output's alternating offsets (256, twice 512)

void Pump(int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) Platform_ProcessEvents(1);
}

// Waits until the device takes its next chunk; returns the frames taken, −1 after a second.
int64_t NextChunk(int32_t* chunk)
{
    int64_t before = 0, taken = 0;
    AudioOut_GetDevicePosition(&before, chunk);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        AudioOut_GetDevicePosition(&taken, chunk);
        if (taken != before) return taken;
    }
    return -1;
}

// Stereo 16-bit frames the disk driver wrote.
std::vector<int16_t> ReadDevice(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t value;
    while (in.read(reinterpret_cast<char*>(&value), sizeof(value))) samples.push_back(value);
    return samples;
}

bool Sounding(const std::vector<int16_t>& samples, int64_t frame)
{
    return std::abs(samples[2 * frame]) > SILENCE || std::abs(samples[2 * frame + 1]) > SILENCE;
}

void KeyToSound(benchmark::State& state, float buffer_seconds)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dorvak_bench_key_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "home" / "dvv_temp");
    setenv("DORVAK_HOME", (folder / "home").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "device.raw").c_str(), 1);
    SoundConfig config;
    SoundConfig_SetDefault(&config);
    if (buffer_seconds > 0.0f) config.buffer_seconds = buffer_seconds;
    SoundConfig_Write(&config, (folder / "home" / "dvv_temp" / "config.bin").c_str());
    if (Voice_Start(folder.c_str(), "") != VOICE_RUNNING) {
        state.SkipWithError("the voice editor did not start");
        Voice_Shutdown();
        return;
    }
    Window* window = Voice_GetWindow();
    std::vector<int64_t> ears;
    int32_t chunk = 0;
    uint32_t seed = 12345;
    for (auto _ : state) {
        for (int i = 0; i < PRESSES; i++) {
            // The note before has died away; each press meets the refills at another phase.
            seed = seed * 1103515245u + 12345u;
            Pump(150 + static_cast<int>((seed >> 16) % 97));
            const int64_t taken = NextChunk(&chunk);
            if (taken < 0) break;
            Window_Send(window, MSG_KEYDOWN, 'Z', 0);
            // The device plays the chunk it has just taken: that is where the ear is.
            ears.push_back(taken - chunk);
            Pump(100);
            Window_Send(window, MSG_KEYUP, 'Z', 0);
        }
    }
    Pump(300);
    int32_t buffer_frames = 0;
    AudioOut_GetFormat(nullptr, nullptr, nullptr, &buffer_frames);
    const int64_t late = AudioOut_GetLateRefills();
    Voice_Shutdown();

    const std::vector<int16_t> device = ReadDevice(folder / "device.raw");
    const int64_t frames = static_cast<int64_t>(device.size() / 2);
    std::vector<double> ms;
    for (int64_t ear : ears) {
        int64_t f = std::max<int64_t>(ear, 0);
        // A press whose ear still hears the note before is not measured.
        if (f < frames && Sounding(device, f)) continue;
        while (f < frames && !Sounding(device, f)) f++;
        if (f < frames) ms.push_back(static_cast<double>(f - ear) * 1000.0 / RATE);
    }
    if (ms.size() < PRESSES / 2) {
        const std::string why = "too few presses reached the device: " + std::to_string(ms.size()) + " of " +
                                std::to_string(ears.size());
        state.SkipWithError(why.c_str());
    } else {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["worst_ms"] = ms.back();
        state.counters["presses"] = static_cast<double>(ms.size());
        state.counters["buffer_s"] = config.buffer_seconds;
        state.counters["half_frames"] = buffer_frames;
        state.counters["device_chunk"] = chunk;
        state.counters["late_refills"] = static_cast<double>(late);
    }
    std::filesystem::remove_all(folder);
}

void BM_KeyToSoundDefaultBuffer(benchmark::State& state) { KeyToSound(state, 0.0f); }
BENCHMARK(BM_KeyToSoundDefaultBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyToSoundSmallestBuffer(benchmark::State& state) { KeyToSound(state, 0.01f); }
BENCHMARK(BM_KeyToSoundSmallestBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return WindowBench_Main(argc, argv); }
