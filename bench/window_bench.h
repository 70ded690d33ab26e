// What the benchmarks that present frames to a window share: wall-clock timing per frame and a
// main that starts the toolkit first.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>

#include "platform/window.h"

// Wall-clock milliseconds per frame, what a user waits for, and the process's CPU milliseconds
// per frame, which a machine busy with other work does not inflate.
template <typename F>
void TimeFrames(benchmark::State& state, F frame)
{
    const std::clock_t cpu_start = std::clock();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    state.counters["ms_per_frame"] = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = cpu_ms / static_cast<double>(state.iterations());
}

// The frame is presented to a window; without a display, to the offscreen platform.
inline int WindowBench_Main(int argc, char** argv)
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    if (!Platform_Init(&toolkit_argc, toolkit_argv)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
