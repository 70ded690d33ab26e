// The span kernels' loops that the compiler vectorises by itself: written once here, compiled
// into each kernel version for its own instruction set (inlined there).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/int32_math.h"
#include "engine/sampler/span_kernels.h"

// The stereo pairs at frame indices (p + k × s) >> shift, k in [0, count): four frames a round,
// each from its own position, so that the loads do not wait on one another.
inline void SpanLoops_GatherPairs(const uint8_t* data, int64_t p, int64_t s, int shift, int32_t count, int32_t* out)
{
    const auto pair_at = [data, shift](int64_t at) {
        uint32_t pair;
        std::memcpy(&pair, data + static_cast<size_t>(at >> shift) * 4, 4);
        return static_cast<int32_t>(pair);
    };
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        out[k] = pair_at(p);
        out[k + 1] = pair_at(p + s);
        out[k + 2] = pair_at(p + 2 * s);
        out[k + 3] = pair_at(p + 3 * s);
        p += 4 * s;
    }
    for (; k < count; k++) {
        out[k] = pair_at(p);
        p += s;
    }
}

// Frames from position p (below the body's end b, all in units of 2^-shift) up to and including
// the one whose step s reaches b; `whole` is b / s, which a position below one step needs only.
inline int64_t SpanLoops_FramesToWrap(int64_t p, int64_t s, int64_t b, int64_t whole)
{
    if (s <= 0) return INT64_MAX;
    // From a position below one step, the body takes `whole` or `whole` + 1 steps to pass.
    return p < s ? whole + (p + whole * s < b ? 1 : 0) : (b - p + s - 1) / s;
}

// Gathers `count` frames of a looping tone, segment by segment between the wraps, with `segment`
// (a gather_pairs version); returns the position reached.
template <class Segment>
inline int64_t SpanLoops_GatherLoop(Segment segment, const uint8_t* data, int32_t frames, int64_t p, int64_t s,
                                    int shift, int32_t count, int32_t* out)
{
    const int64_t b = int64_t{frames} << shift;
    if (p + s * count < b) {
        // The frames end before the body does (a short run of a glide, often): no wrap to find.
        segment(data, frames, p, s, shift, count, out);
        return p + s * count;
    }
    const int64_t whole = s > 0 ? b / s : 0;
    int32_t k = 0;
    while (k < count) {
        const int64_t to_wrap = SpanLoops_FramesToWrap(p, s, b, whole);
        const auto n = static_cast<int32_t>(std::min<int64_t>(to_wrap, count - k));
        segment(data, frames, p, s, shift, n, out + k);
        p += s * n;
        k += n;
        if (n == to_wrap) {
            p -= b;
            if (p >= b) p = 0;
        }
    }
    return p;
}

// One channel of a tone into its sums when every factor is small (see mix_small): each truncating
// division is then a shift of the magnitude.
template <int ENV, bool PAN>
inline void SpanLoops_Mix(const int32_t* __restrict words, int32_t up, const int32_t* __restrict levels, int32_t level,
                          int32_t count, int32_t velocity, int32_t volume, int32_t pan, int32_t* __restrict sums)
{
    for (int32_t f = 0; f < count; f++) {
        const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(words[f]) << up) >> 16;
        int32_t a = s < 0 ? -s : s;
        a = (a * velocity) >> 7;
        a = (a * volume) >> 7;
        if constexpr (PAN) a = (a * pan) >> 6;
        if constexpr (ENV == SPAN_ENV_PER_FRAME) a = (a * levels[f]) >> 7;
        if constexpr (ENV == SPAN_ENV_CONSTANT) a = (a * level) >> 7;
        sums[f] = static_cast<int32_t>(static_cast<uint32_t>(sums[f]) + static_cast<uint32_t>(s < 0 ? -a : a));
    }
}

// One delay over frames whose buffer places follow one another: each frame takes the echo of
// what the buffer holds and leaves its new sum there.
inline void SpanLoops_Echo(int32_t* __restrict group, int32_t* __restrict buffer, int32_t count, int32_t rate)
{
    for (int32_t f = 0; f < count; f++) {
        group[f] = Int32_WrapAdd(group[f], Int32_WrapMul(buffer[f], rate) / 100);
        buffer[f] = group[f];
    }
}

inline void SpanLoops_Add(int32_t* __restrict sum, const int32_t* __restrict add, int32_t count)
{
    for (int32_t f = 0; f < count; f++) sum[f] = Int32_WrapAdd(sum[f], add[f]);
}

// Clips and stores the frames of a span, channels interleaved.
template <int CHANNELS, int BITS>
inline void SpanLoops_StoreFormat(const int32_t* __restrict left, const int32_t* __restrict right, int32_t count,
                                  int32_t clip, uint8_t* __restrict out)
{
    for (int32_t f = 0; f < count; f++) {
        for (int c = 0; c < CHANNELS; c++) {
            int32_t v = c == 0 ? left[f] : right[f];
            if constexpr (BITS == 8) {
                v = std::clamp(v >> 8, -clip, clip);
                out[f * CHANNELS + c] = static_cast<uint8_t>(v + 128);
            } else {
                v = std::clamp(v, -clip, clip);
                const auto sample = static_cast<int16_t>(v);
                std::memcpy(out + (f * CHANNELS + c) * 2, &sample, 2);
            }
        }
    }
}

// `right` null for mono; `bits` 8 or 16.
inline void SpanLoops_Store(const int32_t* left, const int32_t* right, int32_t count, int32_t clip, int bits,
                            uint8_t* out)
{
    if (right) {
        if (bits == 8) SpanLoops_StoreFormat<2, 8>(left, right, count, clip, out);
        else SpanLoops_StoreFormat<2, 16>(left, right, count, clip, out);
    } else {
        if (bits == 8) SpanLoops_StoreFormat<1, 8>(left, right, count, clip, out);
        else SpanLoops_StoreFormat<1, 16>(left, right, count, clip, out);
    }
}
