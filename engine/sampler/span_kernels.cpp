/*
 * Holds the portable version of each kernel and decides which table of kernels the renderer calls.
 * The plain kernels mostly pass their arguments to the shared loops, turning run-time choices such
 * as the envelope mode into template arguments on the way. The first SpanKernels_Get stores a
 * table in an atomic pointer, and later calls only load it. SpanKernels_Force replaces that table,
 * and when it runs first the environment variable is never read.
 */
#include "engine/sampler/span_kernels.h"
#include "engine/sampler/span_loops.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

// The table's size goes unused here; it is a parameter so that the function fits the gather_pairs
// slot.
void SpanKernels_GatherPairsPlain(const uint8_t* data, int32_t /*frames*/, int64_t p, int64_t s, int shift,
                                  int32_t count, int32_t* out)
{
    SpanLoops_GatherPairs(data, p, s, shift, count, out);
}

int64_t SpanKernels_GatherLoopPlain(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift,
                                   int32_t count, int32_t* out)
{
    return SpanLoops_GatherLoop(SpanKernels_GatherPairsPlain, data, frames, p, s, shift, count, out);
}

// The magnitude |r + rise × k| carried from frame to frame as a quotient and a remainder.
void SpanKernels_RampPlain(int32_t* levels, int32_t count, int32_t start, int32_t r, int32_t rise, int32_t length)
{
    // Working on the magnitude makes the division truncate toward zero for falls too. With start
    // 10, r 0, rise -5 and length 3, whole is 1 and part 2, so q runs 0, 1, 3 and the levels are
    // 10, 9, 7.
    const bool fall = rise < 0;
    const int32_t up = fall ? -rise : rise, whole = up / length, part = up % length;
    int32_t q = 0, rest = fall ? -r : r;
    for (int32_t k = 0; k < count; k++) {
        levels[k] = start + (fall ? -q : q);
        rest += part;
        q += whole;
        // One carry is enough: rest and part are both below length, so their sum is below twice
        // length.
        if (rest >= length) {
            rest -= length;
            q++;
        }
    }
}

namespace {

template <int ENV>
void MixEnv(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int32_t count, int32_t velocity,
            int32_t volume, int32_t pan, int32_t* sums)
{
    // A pan of 64 scales by 64 / 64, so leaving that step out gives the same sums.
    if (pan != 64) SpanLoops_Mix<ENV, true>(words, up, levels, level, count, velocity, volume, pan, sums);
    else SpanLoops_Mix<ENV, false>(words, up, levels, level, count, velocity, volume, pan, sums);
}

}  // namespace

void SpanKernels_MixSmallPlain(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int env,
                               int32_t count, int32_t velocity, int32_t volume, int32_t pan, int32_t* sums)
{
    if (env == SPAN_ENV_PER_FRAME) MixEnv<SPAN_ENV_PER_FRAME>(words, up, levels, level, count, velocity, volume, pan, sums);
    else if (env == SPAN_ENV_CONSTANT) MixEnv<SPAN_ENV_CONSTANT>(words, up, levels, level, count, velocity, volume, pan, sums);
    else MixEnv<SPAN_ENV_NONE>(words, up, levels, level, count, velocity, volume, pan, sums);
}

void SpanKernels_MixPairsPlain(const int32_t* words, const int32_t* levels, int32_t level, int env, int32_t count,
                               int32_t velocity, int32_t volume, int32_t pan_left, int32_t pan_right,
                               int32_t* sums_left, int32_t* sums_right)
{
    // Shifting up by 16 selects the low half of the word, the left sample; 0 selects the high
    // half. The word 0x0002FFFF gives -1 on the left and 2 on the right.
    SpanKernels_MixSmallPlain(words, 16, levels, level, env, count, velocity, volume, pan_left, sums_left);
    SpanKernels_MixSmallPlain(words, 0, levels, level, env, count, velocity, volume, pan_right, sums_right);
}

namespace {

// Null until the first pick or force.
std::atomic<const SpanKernels*> in_use{nullptr};
std::atomic<int> path_in_use{SPAN_PATH_PLAIN};

const SpanKernels* KernelsOf(SpanPath path)
{
#if defined(__x86_64__) && defined(__SSE2__)
    if (path == SPAN_PATH_AVX2) return &SPAN_KERNELS_AVX2;
    if (path == SPAN_PATH_SSE2) return &SPAN_KERNELS_SSE2;
#endif
    (void)path;
    return &SPAN_KERNELS_PLAIN;
}

void Use(SpanPath path)
{
    // The path is stored before the table, so a thread that sees the new table also sees its path.
    path_in_use = path;
    in_use = KernelsOf(path);
}

SpanPath Best()
{
    if (SpanKernels_Supported(SPAN_PATH_AVX2)) return SPAN_PATH_AVX2;
    if (SpanKernels_Supported(SPAN_PATH_SSE2)) return SPAN_PATH_SSE2;
    return SPAN_PATH_PLAIN;
}

// The path the environment asks for, when it names one this processor runs; else the best.
SpanPath Pick()
{
    const char* wanted = std::getenv("DORVAK_SIMD");
    if (wanted) {
        for (SpanPath path : {SPAN_PATH_PLAIN, SPAN_PATH_SSE2, SPAN_PATH_AVX2}) {
            if (std::strcmp(wanted, SpanKernels_Name(path)) == 0 && SpanKernels_Supported(path)) return path;
        }
    }
    return Best();
}

}  // namespace

const SpanKernels SPAN_KERNELS_PLAIN = {SpanKernels_GatherPairsPlain, SpanKernels_GatherLoopPlain,
                                         SpanKernels_MixSmallPlain,
                                         SpanKernels_MixPairsPlain,   SpanKernels_RampPlain,
                                         SpanLoops_Echo,              SpanLoops_Add,
                                         SpanLoops_Store};

bool SpanKernels_Supported(SpanPath path)
{
    switch (path) {
    case SPAN_PATH_PLAIN:
        return true;
#if defined(__x86_64__) && defined(__SSE2__)
    case SPAN_PATH_SSE2:
        return true;
    case SPAN_PATH_AVX2:
        // Fills in the processor data the next line reads, in case a static constructor gets here
        // first.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#endif
    default:
        return false;
    }
}

const SpanKernels& SpanKernels_Get()
{
    const SpanKernels* k = in_use.load(std::memory_order_acquire);
    if (!k) {
        Use(Pick());
        k = in_use.load(std::memory_order_acquire);
    }
    return *k;
}

SpanPath SpanKernels_Path()
{
    // Called for its side effect: before a pick, path_in_use holds only its initial value.
    SpanKernels_Get();
    return static_cast<SpanPath>(path_in_use.load());
}

bool SpanKernels_Force(SpanPath path)
{
    if (!SpanKernels_Supported(path)) return false;
    Use(path);
    return true;
}

const char* SpanKernels_Name(SpanPath path)
{
    // Pick compares the environment variable with these names, so changing one changes what the
    // variable accepts.
    switch (path) {
    case SPAN_PATH_SSE2:
        return "sse2";
    case SPAN_PATH_AVX2:
        return "avx2";
    default:
        return "plain";
    }
}
