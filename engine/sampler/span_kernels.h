// The span renderer's innermost loops, in one version per instruction set: plain C++ everywhere,
// SSE2 on every x86-64 processor, AVX2 where the processor has it. Every version gives the same
// bytes; the best one the processor runs is picked on first use, unless the environment variable
// DORVAK_SIMD (plain, sse2 or avx2) or SpanKernels_Force names another. Any thread may call the
// kernels; picking and forcing belong to start-up and tests, while nothing renders.
#pragma once

#include <cstdint>

enum SpanPath { SPAN_PATH_PLAIN = 0, SPAN_PATH_SSE2 = 1, SPAN_PATH_AVX2 = 2 };

// How the envelope scales a tone's samples in MixSmall.
enum SpanEnvelope { SPAN_ENV_NONE = 0, SPAN_ENV_PER_FRAME = 1, SPAN_ENV_CONSTANT = 2 };

struct SpanKernels {
    // out[k] = the 32-bit word (a 16-bit stereo pair) at frame index (p + k × s) >> shift of
    // `data`, k in [0, count). p and s are non-negative, every p + k × s below 2^62 and every index
    // below `frames`, the pairs `data` holds; a version may read any of those pairs.
    void (*gather_pairs)(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift, int32_t count,
                         int32_t* out);
    // As gather_pairs for a looping tone whose `frames` pairs are its body: a position that reaches
    // frames << shift wraps back by as much (to 0 when it is then still beyond). p lies below
    // frames << shift, s below 2^52 and (frames << shift) + s below 2^53. Returns the position after
    // the count frames.
    int64_t (*gather_loop)(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift, int32_t count,
                           int32_t* out);
    // sums[f] += one channel's sample of frame f, scaled by velocity / 128, volume / 128, pan / 64
    // (skipped at 64) and the envelope level / 128, each step truncating toward zero. The sample is
    // (words[f] << up) >> 16. Only for factors in [0, 256] and a pan in [0, 64], and with `env`
    // SPAN_ENV_PER_FRAME levels[f] in [0, 256], SPAN_ENV_CONSTANT `level` in [0, 256]: the products
    // then stay within 32 bits.
    void (*mix_small)(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int env, int32_t count,
                      int32_t velocity, int32_t volume, int32_t pan, int32_t* sums);
    // Both channels of 16-bit stereo pairs at once, as mix_small would add them (the left sample
    // with pan_left into sums_left, the right one with pan_right into sums_right), for the factors
    // an editor writes: velocity, volume and levels in [0, 128], pans in [0, 64].
    void (*mix_pairs)(const int32_t* words, const int32_t* levels, int32_t level, int env, int32_t count,
                      int32_t velocity, int32_t volume, int32_t pan_left, int32_t pan_right, int32_t* sums_left,
                      int32_t* sums_right);
    // levels[k] = start + (r + rise × k) / length truncated toward zero, k in [0, count): an
    // envelope segment's levels. r is 0 or has the sign of rise, |r| < length, |rise| and length
    // below 2^30, count <= length.
    void (*ramp)(int32_t* levels, int32_t count, int32_t start, int32_t r, int32_t rise, int32_t length);
    // group[f] += buffer[f] × rate / 100 (wrapping, truncating); then buffer[f] = group[f].
    void (*echo)(int32_t* group, int32_t* buffer, int32_t count, int32_t rate);
    // sum[f] += add[f], wrapping.
    void (*add)(int32_t* sum, const int32_t* add, int32_t count);
    // Clips each frame's sums to ±clip (8 bits: after >> 8) and stores them interleaved, 8-bit
    // unsigned or 16-bit signed; `right` null for mono.
    void (*store)(const int32_t* left, const int32_t* right, int32_t count, int32_t clip, int bits, uint8_t* out);
};

// The kernels of the path in use (picked on the first call).
const SpanKernels& SpanKernels_Get();
// The path in use.
SpanPath SpanKernels_Path();
// Whether this processor and build can run `path`.
bool SpanKernels_Supported(SpanPath path);
// Uses `path` from now on; false (nothing changed) when it is not supported.
bool SpanKernels_Force(SpanPath path);
// The path's name: "plain", "sse2" or "avx2".
const char* SpanKernels_Name(SpanPath path);

// The plain loops, which the other versions also use for the frames left over after their
// vectors.
void SpanKernels_GatherPairsPlain(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift, int32_t count,
                                  int32_t* out);
int64_t SpanKernels_GatherLoopPlain(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift,
                                   int32_t count, int32_t* out);
void SpanKernels_MixSmallPlain(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int env,
                               int32_t count, int32_t velocity, int32_t volume, int32_t pan, int32_t* sums);
void SpanKernels_MixPairsPlain(const int32_t* words, const int32_t* levels, int32_t level, int env, int32_t count,
                               int32_t velocity, int32_t volume, int32_t pan_left, int32_t pan_right,
                               int32_t* sums_left, int32_t* sums_right);
void SpanKernels_RampPlain(int32_t* levels, int32_t count, int32_t start, int32_t r, int32_t rise, int32_t length);

// The versions the dispatcher picks from (the x86 ones exist only in x86-64 builds).
extern const SpanKernels SPAN_KERNELS_PLAIN;
#if defined(__x86_64__) && defined(__SSE2__)
extern const SpanKernels SPAN_KERNELS_SSE2;
extern const SpanKernels SPAN_KERNELS_AVX2;
#endif
