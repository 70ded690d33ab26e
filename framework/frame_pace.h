// Frame pacing: frames presented on a grid of a fixed interval, at most one a step, with no burst
// of frames to catch up after a pause. User-interface thread.
#pragma once

#include <cstdint>

struct FramePace {
    uint32_t last;  // tick count of the grid step the last frame was presented on
};

// The grid starts now.
void FramePace_Start(FramePace* pace);
// Sleeps until the next step of the `interval_ms` grid; a frame `restart_ms` or more after the
// last step starts the grid again at the current time.
void FramePace_Wait(FramePace* pace, uint32_t interval_ms, uint32_t restart_ms);
