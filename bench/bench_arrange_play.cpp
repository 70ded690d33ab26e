// The composer playing the demo for 10 seconds through the disk audio driver, the window
// following at 50 frames per second and drawing after every progress report, with a 0.05 s
// buffer. Reports the frame pass's share of one core (the window's thread), the share of the
// other threads (the audio refills, with the disk driver's writes), and the late refills.
// Target: no late refill. Also the playhead's own cost in a frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/arrange/composer.h"
#include "apps/arrange/frame.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/playhead.h"
#include "apps/arrange/session.h"
#include "bench/window_bench.h"
#include "engine/audio/audio_out.h"
#include "engine/files/song_file.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "framework/font.h"
#include "framework/surface.h"
#include "platform/window.h"

namespace {

constexpr float BUFFER_SECONDS = 0.05f;
constexpr double PLAY_SECONDS = 10.0;

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ArrangePlayDemoFollowing(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dorvak_bench_play";
    std::filesystem::create_directories(folder / "home");
    setenv("DORVAK_HOME", (folder / "home").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "device.raw").c_str(), 1);
    if (Composer_Start(folder.c_str(), DORVAK_DEMO_PATH) != COMPOSER_RUNNING) {
        state.SkipWithError("the composer did not start");
        Composer_Shutdown();
        return;
    }
    Window* window = Session_GetWindow();
    // The output again with the short buffer; the format, and with it the units' tones, stay.
    Session_GetShell()->config.buffer_seconds = BUFFER_SECONDS;
    AudioOut_Stop();
    if (!Composer_StartAudio()) {
        state.SkipWithError("no sound output");
        Composer_Shutdown();
        return;
    }
    double window_cpu = 0.0, process_cpu = 0.0, wall = 0.0;
    int64_t frames = 0, reports = 0;
    for (auto _ : state) {
        const int64_t refills_before = AudioOut_GetRefills();
        const int64_t late_before = AudioOut_GetLateRefills();
        if (!PlayerPanel_StartPlay()) {
            state.SkipWithError("playback did not start");
            break;
        }
        const double thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        int64_t seen = AudioOut_GetRefills();
        for (;;) {
            // The progress requests are handled here; every report is followed by a drawn frame,
            // and the pacing keeps the frames on their 20 ms grid.
            Platform_ProcessEvents(0);
            Frame_Run(window, true);
            frames++;
            const int64_t now = AudioOut_GetRefills();
            reports += now - seen;
            seen = now;
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (wall >= PLAY_SECONDS || !PlayTune_IsPlaying()) break;
        }
        window_cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
        process_cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        PlayerPanel_StopPlay();
        state.counters["refills"] = static_cast<double>(AudioOut_GetRefills() - refills_before);
        state.counters["late_refills"] = static_cast<double>(AudioOut_GetLateRefills() - late_before);
    }
    state.counters["played_s"] = wall;
    state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
    state.counters["frame_core_share_pct"] = 100.0 * window_cpu / wall;
    state.counters["audio_core_share_pct"] = 100.0 * (process_cpu - window_cpu) / wall;
    state.counters["reports"] = static_cast<double>(reports);
    Composer_Shutdown();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ArrangePlayDemoFollowing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The playhead's own cost in a frame at 1920 × 1080: one progress report followed and the line
// drawn over the demo's grid in unit mode. Target: at most 0.2 ms per frame.
void BM_ArrangePlayheadFrame(benchmark::State& state)
{
    constexpr int WIDTH = 1920, HEIGHT = 1080;
    WindowDesc desc{"bench", WIDTH, HEIGHT, false, nullptr, nullptr};
    Window* window = Window_Create(&desc);
    Surface_Init(window, nullptr);
    Surface_CreateScreen(window, WIDTH, HEIGHT, 1);
    Font_Create(nullptr, 6, 12);
    Panels_LoadSheets();
    Song_Create();
    PlayTune_Init();
    Frame_Init(window);
    if (!SongFile_Read(DORVAK_DEMO_PATH, nullptr, true)) {
        state.SkipWithError("demo song missing");
    } else {
        Panels_Layout({0, 0, WIDTH, HEIGHT});
        Playhead_Start(0, 0, Master_GetPlayMeas() * Master_GetBeatNum() * Master_GetBeatClock(), 0);
        int32_t clock = 0;
        TimeFrames(state, [&] {
            // A new pixel column every frame, across the visible part of the song.
            clock = (clock + 10) % 15000;
            Playhead_Follow(clock);
            Playhead_Draw();
        });
    }
    Playhead_Reset();
    Frame_Release();
    Song_Release();
    Font_Delete();
    Surface_End(window);
    Window_Destroy(window);
}
BENCHMARK(BM_ArrangePlayheadFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return WindowBench_Main(argc, argv); }
