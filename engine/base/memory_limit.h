// The one bound on what the values in a file can make the engine allocate.
#pragma once

#include <cstdint>

// The largest block, in MiB, that settings read from a file (a delay's length, not the sample
// data the file itself carries) may make the engine allocate; blocks are kept below it. A
// setting that needs more is refused by name instead of being tried: an allocation that large
// could succeed and still drive the machine out of memory. The fuzz harnesses run with
// -malloc_limit_mb at this value (Makefile, target fuzz), so every block the engine accepts is one
// they accept.
constexpr int64_t ENGINE_BLOCK_MAX_MB = 64;
constexpr int64_t ENGINE_BLOCK_MAX = ENGINE_BLOCK_MAX_MB << 20;
