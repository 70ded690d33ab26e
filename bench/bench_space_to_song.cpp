// Space to the song: dvArrange on SDL's disk driver with a song whose note starts at its first
// frame, Space pressed and let go through the window procedure (playback starts as the key comes
// up), the release made the moment the device has taken a chunk, and the frames from what the
// device was playing then to the song's first sample. Median and worst of 20 starts at the
// default buffer. Target: 20 ms.
#include "apps/arrange/composer.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/session.h"
#include "bench/key_to_sound.h"
#include "bench/window_bench.h"
#include "engine/files/song_file.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "tests/engine/test_voice.h"

namespace {

constexpr int32_t RATE = 44100;

// One voice unit holding a full-level sine over the whole measure, from the first clock on.
bool WriteSong(const std::filesystem::path& path)
{
    Song_Create();
    Master_Set(4, 120.0f, 480);
    Master_SetMeasNum(1);
    UnitRecord* unit = TestVoice_AddUnit(1, 0);
    bool written = false;
    if (unit) {
        Voice* v = &unit->material.voices[0];
        TestVoice_Init(v, 0x4500, 128, 64, PLAY_LOOP);
        TestVoice_SetOvertone(v, {{1, 128}});
        written = Unit_AddEvent(unit, EVENTKIND_ON, 0, 1920) && SongFile_Write(path.c_str(), false);
    }
    Song_Release();
    return written;
}

void BM_SpaceToSongDefaultBuffer(benchmark::State& state)
{
    const std::filesystem::path folder = KeyToSound_UseDiskDriver("dorvak_bench_space");
    const std::filesystem::path song = folder / "note.dvarp";
    if (!WriteSong(song) || Composer_Start(folder.c_str(), song.c_str()) != COMPOSER_RUNNING) {
        state.SkipWithError("the composer did not start on the song");
        Composer_Shutdown();
        return;
    }
    Window* window = Session_GetWindow();
    std::vector<int64_t> ears;
    int32_t chunk = 0;
    uint32_t seed = 54321;
    for (auto _ : state) {
        for (int i = 0; i < KEY_TO_SOUND_PRESSES; i++) {
            KeyToSound_PumpAtRandom(&seed);
            Window_Send(window, MSG_KEYDOWN, VK_SPACE, 0);
            KeyToSound_Pump(30);
            const int64_t ear = KeyToSound_NextChunk(&chunk);
            if (ear < 0) break;
            Window_Send(window, MSG_KEYUP, VK_SPACE, 0);
            ears.push_back(ear);
            KeyToSound_Pump(100);
            PlayerPanel_StopPlay();
        }
    }
    KeyToSound_Pump(300);
    const int64_t late = AudioOut_GetLateRefills();
    Composer_Shutdown();
    KeyToSound_Report(state, KeyToSound_Delays(folder / "device.raw", ears, RATE), ears.size());
    state.counters["device_chunk"] = chunk;
    state.counters["late_refills"] = static_cast<double>(late);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SpaceToSongDefaultBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return WindowBench_Main(argc, argv); }
