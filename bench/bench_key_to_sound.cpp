// Key press to sound: dvVoice on SDL's disk driver, the computer key Z pressed through the window
// procedure the moment the device has taken a chunk (a known device position), and the frames
// from what the device was playing then to the first sample of the note it got. Reports the
// median and the worst of 20 presses, in milliseconds, at the default buffer and at the smallest
// the sound settings allow (0.01 s). Target: 20 ms at the default, 12 ms at the smallest.
// The MIDI figures post a note on (A4) as the MIDI input's thread does, instead of the key.
#include "apps/voice/voice_editor.h"
#include "bench/key_to_sound.h"
#include "bench/window_bench.h"
#include "framework/sound_config.h"
#include "platform/clock.h"
#include "platform/midi.h"

namespace {

constexpr int32_t RATE = 44100;

void KeyToSound(benchmark::State& state, float buffer_seconds, bool midi = false)
{
    const std::filesystem::path folder = KeyToSound_UseDiskDriver("dorvak_bench_key");
    std::filesystem::create_directories(folder / "home" / "dvv_temp");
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
        for (int i = 0; i < KEY_TO_SOUND_PRESSES; i++) {
            // The note before has died away; each press meets the refills at another phase.
            KeyToSound_PumpAtRandom(&seed);
            const int64_t ear = KeyToSound_NextChunk(&chunk);
            if (ear < 0) break;
            if (midi) {
                Window_Post(window, MSG_MIDI, 0x90u | 69u << 8 | 100u << 16, static_cast<intptr_t>(Clock_GetTicks()));
            } else {
                Window_Send(window, MSG_KEYDOWN, 'Z', 0);
            }
            ears.push_back(ear);
            KeyToSound_Pump(100);
            if (midi) {
                Window_Post(window, MSG_MIDI, 0x80u | 69u << 8, static_cast<intptr_t>(Clock_GetTicks()));
            } else {
                Window_Send(window, MSG_KEYUP, 'Z', 0);
            }
        }
    }
    KeyToSound_Pump(300);
    int32_t buffer_frames = 0;
    AudioOut_GetFormat(nullptr, nullptr, nullptr, &buffer_frames);
    const int64_t late = AudioOut_GetLateRefills();
    Voice_Shutdown();
    KeyToSound_Report(state, KeyToSound_Delays(folder / "device.raw", ears, RATE), ears.size());
    state.counters["buffer_s"] = config.buffer_seconds;
    state.counters["half_frames"] = buffer_frames;
    state.counters["device_chunk"] = chunk;
    state.counters["late_refills"] = static_cast<double>(late);
    std::filesystem::remove_all(folder);
}

void BM_KeyToSoundDefaultBuffer(benchmark::State& state) { KeyToSound(state, 0.0f); }
BENCHMARK(BM_KeyToSoundDefaultBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyToSoundSmallestBuffer(benchmark::State& state) { KeyToSound(state, 0.01f); }
BENCHMARK(BM_KeyToSoundSmallestBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidiToSoundDefaultBuffer(benchmark::State& state) { KeyToSound(state, 0.0f, true); }
BENCHMARK(BM_MidiToSoundDefaultBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidiToSoundSmallestBuffer(benchmark::State& state) { KeyToSound(state, 0.01f, true); }
BENCHMARK(BM_MidiToSoundSmallestBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return WindowBench_Main(argc, argv); }
