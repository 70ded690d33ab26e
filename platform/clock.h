// Tick count and sleep. Thread-safe.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t Clock_GetTicks();
void Clock_Sleep(int milliseconds);
