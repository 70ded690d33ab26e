/*
 * Paces frames by sleeping in short steps and then moving pace->last, which FramePace_Start must
 * set first.
 */
#include "framework/frame_pace.h"

#include "platform/clock.h"

void FramePace_Start(FramePace* pace) { pace->last = Clock_GetTicks(); }

void FramePace_Wait(FramePace* pace, uint32_t interval_ms, uint32_t restart_ms)
{
    // Signed differences: the tick count may wrap.
    while (static_cast<int32_t>(Clock_GetTicks() - (pace->last + interval_ms)) < 0) Clock_Sleep(1);
    const uint32_t now = Clock_GetTicks();
    if (static_cast<int32_t>(now - (pace->last + restart_ms)) < 0) {
        // Stepping by the interval, not to now, keeps small delays from adding up: with last 100
        // and interval 20, waking at 123 still gives 120.
        pace->last += interval_ms;
    } else {
        pace->last = now;
    }
}
