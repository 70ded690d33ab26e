// The demo written as WAV at 44.1 kHz, 16-bit stereo, two ways, both in wall-clock time as a user
// waits for them: the composer's Output [*.wav] (file dialog answered, the progress dialog on the
// idle-priority build thread, the completion message) and `dvtool render` as a process (start-up
// and loading included). Each reports seconds of song per second of waiting (x_real_time) and,
// since the machine may be busy with other work, per second of CPU time the build used on all of
// its threads (x_cpu_time). Target: at least 1000 for both. dvtool's start-up alone is timed too.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/arrange/composer.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/project.h"
#include "apps/arrange/session.h"
#include "bench/window_bench.h"
#include "engine/audio/audio_out.h"
#include "engine/files/song_file.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "platform/dialog.h"
#include "platform/test_hook.h"
#include "engine/song/song.h"
#include "platform/window.h"

extern char** environ;

namespace {

const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "dorvak_bench_build";

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void ReportSpeed(benchmark::State& state, double song, double cpu)
{
    const double songs = song * static_cast<double>(state.iterations());
    state.counters["song_s"] = song;
    state.counters["x_real_time"] = benchmark::Counter(songs, benchmark::Counter::kIsRate);
    state.counters["x_cpu_time"] = cpu > 0.0 ? songs / cpu : 0.0;
}

double DemoSeconds()
{
    SampleRequest request;
    Project_FillRequest(&request);
    return Build_FrameCount(&request) / static_cast<double>(request.samples_per_second);
}

void BM_ComposerBuildDemo(benchmark::State& state)
{
    std::filesystem::create_directories(kFolder / "home");
    setenv("DORVAK_HOME", (kFolder / "home").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (Composer_Start(kFolder.c_str(), DORVAK_DEMO_PATH) != COMPOSER_RUNNING) {
        state.SkipWithError("the composer did not start");
        Composer_Shutdown();
        return;
    }
    Window* window = Session_GetWindow();
    // The sound output runs, as a user has it, at the build's format: the build then takes the
    // song's tones. Its buffer is made a second long, so that its refills cost next to nothing
    // of the CPU time measured.
    SoundConfig& c = Session_GetShell()->config;
    AudioOut_Stop();
    c.buffer_seconds = 1.0f;
    Composer_StartAudio();
    c.build_rate = 44100;
    c.build_bits = 16;
    c.build_channels = 2;
    int32_t channels = 0, rate = 0, bits = 0;
    state.counters["song_tones"] =
        AudioOut_GetFormat(&channels, &rate, &bits, nullptr) && channels == 2 && rate == 44100 && bits == 16;
    const std::string out = (kFolder / "composer.wav").string();
    TestHook_SetFileBoxHandler([&out](const FileBoxRequest* request) {
        snprintf(request->path, request->size, "%s", out.c_str());
        return true;
    });
    // The progress dialog runs on its own; the completion message is answered.
    TestHook_SetDialogHandler([](Window* dialog, const char* name) {
        if (std::string(name) == "DLG_MESSAGE") TestHook_Click(dialog, IDOK);
    });
    const double song = DemoSeconds();
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) Window_Send(window, MSG_COMMAND, CMD_BUILD_WAVE, 0);
    ReportSpeed(state, song, ProcessCpuSeconds() - cpu);
    TestHook_Clear();
    Composer_Shutdown();
    std::filesystem::remove_all(kFolder);
}
BENCHMARK(BM_ComposerBuildDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Runs dvtool with `argv` (standard output thrown away) and adds the CPU time it used; false when
// it could not start or did not exit with 0.
bool RunDvtool(char** argv, double* cpu)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    bool ok = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0 && wait4(pid, &status, 0, &usage) == pid &&
              WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    *cpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return ok;
}

void BM_DvtoolRenderDemo(benchmark::State& state)
{
    std::filesystem::create_directories(kFolder);
    std::string program = DVTOOL_PATH, command = "render", in = DORVAK_DEMO_PATH,
                out = (kFolder / "dvtool.wav").string(), quiet = "--quiet";
    char* argv[] = {program.data(), command.data(), in.data(), out.data(), quiet.data(), nullptr};
    double cpu = 0.0;
    for (auto _ : state) {
        if (!RunDvtool(argv, &cpu)) {
            state.SkipWithError("dvtool render failed");
            break;
        }
    }
    double song = 0.0;
    if (Song_Create() && SongFile_Read(DORVAK_DEMO_PATH, nullptr, true)) {
        SampleRequest request = SampleRequest_ForSong(2, 44100, 16);
        song = Build_FrameCount(&request) / 44100.0;
    }
    Song_Release();
    ReportSpeed(state, song, cpu);
    std::filesystem::remove_all(kFolder);
}
BENCHMARK(BM_DvtoolRenderDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What every dvtool process pays before it does anything: loading, linking, starting and leaving
// (`dvtool --version`). cpu_ms is the CPU time of one process; the time column its wall clock.
void BM_DvtoolStartUp(benchmark::State& state)
{
    std::string program = DVTOOL_PATH, version = "--version";
    char* argv[] = {program.data(), version.data(), nullptr};
    double cpu = 0.0;
    for (auto _ : state) {
        if (!RunDvtool(argv, &cpu)) {
            state.SkipWithError("dvtool --version failed");
            break;
        }
    }
    state.counters["cpu_ms"] = state.iterations() ? cpu * 1e3 / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_DvtoolStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return WindowBench_Main(argc, argv); }
