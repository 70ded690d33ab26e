// The composer's start-up as a user meets it: the real dvArrange started on the demo song
// (offscreen window, dummy sound, a fresh home and runtime folder each time), timed from the
// process start to the first frame with the demo in the window, which the program reports on
// stderr when DORVAK_MARK_FIRST_FRAME is set. The 0.5 s splash is part of it; beyond_splash_s is
// what the start costs on top. Target: at most 0.8 s (first_frame_s_min on a busy machine);
// child_cpu_s is the program's own processor time, which other work on the machine does not
// inflate. DORVAK_BENCH_DVARRANGE names another build of the program to time instead.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double SPLASH_S = 0.5;
constexpr int FIRST_FRAME_TIMEOUT_MS = 20000;
const char* const MARK = "dvArrange: first frame";

struct StartResult {
    double first_frame_s = -1;  // negative: no frame reported
    double child_cpu_s = 0;
};

// The environment for the program: the caller's, with the platform, the sound driver and the
// folders set for a private start.
std::vector<std::string> ChildEnvironment(const std::filesystem::path& folder)
{
    auto overridden = [](const std::string& entry) {
        for (const char* name : {"QT_QPA_PLATFORM=", "SDL_AUDIODRIVER=", "DORVAK_HOME=", "XDG_RUNTIME_DIR=",
                                 "DORVAK_MARK_FIRST_FRAME="}) {
            if (entry.rfind(name, 0) == 0) return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        if (!overridden(*e)) env.push_back(*e);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("DORVAK_HOME=" + (folder / "home").string());
    env.push_back("XDG_RUNTIME_DIR=" + (folder / "run").string());
    env.push_back("DORVAK_MARK_FIRST_FRAME=1");
    return env;
}

// Starts the program on the demo in `folder` and waits for its first-frame line; then ends it.
StartResult StartOnce(const std::filesystem::path& folder)
{
    StartResult result;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "home");
    std::filesystem::create_directories(folder / "run");
    chmod((folder / "run").c_str(), 0700);
    std::vector<std::string> env = ChildEnvironment(folder);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Another build of the program can be compared in the same run.
    const char* other = getenv("DORVAK_BENCH_DVARRANGE");
    std::string program = other && *other ? other : DVARRANGE_PATH, demo = DORVAK_DEMO_PATH;
    char* argv[] = {program.data(), demo.data(), nullptr};

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        return result;
    }

    std::string seen;
    for (;;) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited.count() >= FIRST_FRAME_TIMEOUT_MS) break;
        pollfd p{pipe_fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(FIRST_FRAME_TIMEOUT_MS - waited.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(MARK) != std::string::npos) {
            result.first_frame_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(pipe_fds[0]);
    result.child_cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::filesystem::remove_all(folder);
    return result;
}

}  // namespace

static void BM_ArrangeStartupToDemoFrame(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dorvak_bench_startup_" + std::to_string(getpid()));
    double best = 1e9, total = 0, cpu_best = 1e9;
    for (auto _ : state) {
        const StartResult r = StartOnce(folder);
        if (r.first_frame_s < 0) {
            state.SkipWithError("the composer reported no first frame");
            return;
        }
        state.SetIterationTime(r.first_frame_s);
        best = std::min(best, r.first_frame_s);
        cpu_best = std::min(cpu_best, r.child_cpu_s);
        total += r.first_frame_s;
    }
    state.counters["first_frame_s"] = total / static_cast<double>(state.iterations());
    state.counters["first_frame_s_min"] = best;
    state.counters["beyond_splash_s_min"] = best - SPLASH_S;
    state.counters["child_cpu_s_min"] = cpu_best;
}
BENCHMARK(BM_ArrangeStartupToDemoFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

BENCHMARK_MAIN();
