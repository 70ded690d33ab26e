// The span kernels for x86-64: SSE2, which every such processor has, and AVX2, compiled for that
// instruction set function by function and run only where the processor reports it. Other
// builds (the browser's among them) compile nothing here.
#include "engine/sampler/span_kernels.h"
#include "engine/sampler/span_loops.h"

#if defined(__x86_64__) && defined(__SSE2__)

#include <immintrin.h>

#include <cstring>

#define SPAN_AVX2 __attribute__((target("avx2")))

namespace {

// ---- SSE2 ----

// 32-bit products of four lanes (SSE2 multiplies only the even lanes at once).
inline __m128i Mul32Sse2(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

template <int ENV, bool PAN>
void MixLoopSse2(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int32_t count,
                 int32_t velocity, int32_t volume, int32_t pan, int32_t* sums)
{
    const __m128i vel = _mm_set1_epi32(velocity), vol = _mm_set1_epi32(volume), pn = _mm_set1_epi32(pan),
                  lv = _mm_set1_epi32(level);
    const __m128i shift_up = _mm_cvtsi32_si128(up);
    int32_t f = 0;
    for (; f + 4 <= count; f += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + f));
        const __m128i s = _mm_srai_epi32(_mm_sll_epi32(w, shift_up), 16);
        const __m128i sign = _mm_srai_epi32(s, 31);
        __m128i a = _mm_sub_epi32(_mm_xor_si128(s, sign), sign);
        a = _mm_srli_epi32(Mul32Sse2(a, vel), 7);
        a = _mm_srli_epi32(Mul32Sse2(a, vol), 7);
        if constexpr (PAN) a = _mm_srli_epi32(Mul32Sse2(a, pn), 6);
        if constexpr (ENV == SPAN_ENV_PER_FRAME) {
            a = _mm_srli_epi32(Mul32Sse2(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + f))), 7);
        }
        if constexpr (ENV == SPAN_ENV_CONSTANT) a = _mm_srli_epi32(Mul32Sse2(a, lv), 7);
        a = _mm_sub_epi32(_mm_xor_si128(a, sign), sign);
        __m128i* sum = reinterpret_cast<__m128i*>(sums + f);
        _mm_storeu_si128(sum, _mm_add_epi32(_mm_loadu_si128(sum), a));
    }
    if (f < count) {
        SpanLoops_Mix<ENV, PAN>(words + f, up, levels ? levels + f : nullptr, level, count - f, velocity, volume, pan,
                                sums + f);
    }
}


// Stereo pairs as eight 16-bit lanes, left and right in turn. A factor f below 2^k scales a
// magnitude x below 2^16 as the high half of x × (f << (16 - k)), which is x × f >> k exactly; a
// factor of 2^k keeps x (its multiplier wraps to 0 and the kept part adds x back).
inline __m128i ScaleSse2(__m128i x, __m128i multiplier, __m128i keep)
{
    return _mm_add_epi16(_mm_mulhi_epu16(x, multiplier), _mm_and_si128(x, keep));
}

// The multiplier and kept part of a factor of 2^k for the left lanes, another for the right.
struct PairFactor {
    int32_t multiplier, keep;
};

inline PairFactor FactorOf(int32_t left, int32_t right, int k)
{
    const int32_t one = 1 << k;
    const auto lane = [&](int32_t f) { return static_cast<uint32_t>(f << (16 - k)) & 0xFFFFu; };
    return {static_cast<int32_t>(lane(left) | lane(right) << 16),
            static_cast<int32_t>((left == one ? 0xFFFFu : 0u) | (right == one ? 0xFFFF0000u : 0u))};
}

template <int ENV, bool PAN>
void MixPairsLoopSse2(const int32_t* words, const int32_t* levels, int32_t level, int32_t count, int32_t velocity,
                      int32_t volume, int32_t pan_left, int32_t pan_right, int32_t* sums_left, int32_t* sums_right)
{
    const PairFactor v = FactorOf(velocity, velocity, 7), u = FactorOf(volume, volume, 7),
                     p = FactorOf(pan_left, pan_right, 6), l = FactorOf(level, level, 7);
    const __m128i vel = _mm_set1_epi32(v.multiplier), vol = _mm_set1_epi32(u.multiplier);
    const __m128i pan = _mm_set1_epi32(p.multiplier), pan_keep = _mm_set1_epi32(p.keep);
    const __m128i lvl = _mm_set1_epi32(l.multiplier);
    const bool pans_keep = p.keep != 0;
    const __m128i low_half = _mm_set1_epi32(0xFFFF), full = _mm_set1_epi32(128);
    const __m128i take_left = _mm_set1_epi32(1), take_right = _mm_set1_epi32(0x10000);
    int32_t f = 0;
    for (; f + 4 <= count; f += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + f));
        const __m128i sign = _mm_srai_epi16(w, 15);
        __m128i a = _mm_sub_epi16(_mm_xor_si128(w, sign), sign);
        // A factor that keeps every value (128, or a pan of 64) costs nothing; one that keeps none
        // needs no kept part.
        if (velocity != 128) a = _mm_mulhi_epu16(a, vel);
        if (volume != 128) a = _mm_mulhi_epu16(a, vol);
        if constexpr (PAN) a = pans_keep ? ScaleSse2(a, pan, pan_keep) : _mm_mulhi_epu16(a, pan);
        if constexpr (ENV == SPAN_ENV_CONSTANT) {
            if (level != 128) a = _mm_mulhi_epu16(a, lvl);
        }
        if constexpr (ENV == SPAN_ENV_PER_FRAME) {
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + f));
            const __m128i m = _mm_and_si128(_mm_slli_epi32(e, 9), low_half);
            a = ScaleSse2(a, _mm_or_si128(m, _mm_slli_epi32(m, 16)), _mm_cmpeq_epi32(e, full));
        }
        const __m128i r = _mm_sub_epi16(_mm_xor_si128(a, sign), sign);
        __m128i* left = reinterpret_cast<__m128i*>(sums_left + f);
        __m128i* right = reinterpret_cast<__m128i*>(sums_right + f);
        // Each channel widened to 32 bits by one multiply-add: its own lane times 1, the other's times 0.
        _mm_storeu_si128(left, _mm_add_epi32(_mm_loadu_si128(left), _mm_madd_epi16(r, take_left)));
        _mm_storeu_si128(right, _mm_add_epi32(_mm_loadu_si128(right), _mm_madd_epi16(r, take_right)));
    }
    if (f < count) {
        // The last frames one by one, inlined: a call would cost as much as they do.
        SpanLoops_Mix<ENV, PAN>(words + f, 16, levels ? levels + f : nullptr, level, count - f, velocity, volume,
                                pan_left, sums_left + f);
        SpanLoops_Mix<ENV, PAN>(words + f, 0, levels ? levels + f : nullptr, level, count - f, velocity, volume,
                                pan_right, sums_right + f);
    }
}

// Ramps: each lane carries the quotient and remainder of the magnitude |r + rise × k| of its
// own frame from one round to the next, a round moving every lane on by as many frames as there
// are lanes; the level takes the rise's sign back.
struct RampLanes {
    int32_t sign;           // 0 for a rise, -1 for a fall
    int32_t whole, part;    // a round's step of the magnitude: whole × length + part
    int32_t q[16], rest[16];  // each lane's first quotient and remainder
};

inline RampLanes RampStart(int lanes, int32_t r, int32_t rise, int32_t length)
{
    RampLanes x{};
    x.sign = rise < 0 ? -1 : 0;
    const int32_t up = rise < 0 ? -rise : rise, whole = up / length, part = up % length;
    x.q[0] = 0;
    x.rest[0] = r < 0 ? -r : r;
    for (int i = 1; i < lanes; i++) {
        const int32_t sum = x.rest[i - 1] + part;  // below 2^31: both below 2^30
        x.q[i] = x.q[i - 1] + whole + (sum >= length ? 1 : 0);
        x.rest[i] = sum >= length ? sum - length : sum;
    }
    // A round's step fits 32 bits: the kernels take rounds only when count, and so length, is at
    // least 16.
    x.whole = static_cast<int32_t>(int64_t{up} * lanes / length);
    x.part = static_cast<int32_t>(int64_t{up} * lanes % length);
    return x;
}

void RampSse2(int32_t* levels, int32_t count, int32_t start, int32_t r, int32_t rise, int32_t length)
{
    if (count < 16) return SpanKernels_RampPlain(levels, count, start, r, rise, length);
    const RampLanes x = RampStart(4, r, rise, length);
    __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x.q));
    __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x.rest));
    const __m128i sign = _mm_set1_epi32(x.sign), base = _mm_set1_epi32(start), whole = _mm_set1_epi32(x.whole),
                  part = _mm_set1_epi32(x.part), len = _mm_set1_epi32(length), below = _mm_set1_epi32(length - 1);
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128i level = _mm_add_epi32(base, _mm_sub_epi32(_mm_xor_si128(q, sign), sign));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + k), level);
        rest = _mm_add_epi32(rest, part);
        const __m128i carry = _mm_cmpgt_epi32(rest, below);
        rest = _mm_sub_epi32(rest, _mm_and_si128(carry, len));
        q = _mm_sub_epi32(_mm_add_epi32(q, whole), carry);
    }
    alignas(16) int32_t tail[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(tail), q);
    for (int i = 0; k < count; i++, k++) levels[k] = start + (x.sign ? -tail[i] : tail[i]);
}

// ---- AVX2 ----

// Two sets of eight lanes, sixteen frames a round: each set's carry chain then waits on the other
// set's only half as often.
SPAN_AVX2 void RampAvx2(int32_t* levels, int32_t count, int32_t start, int32_t r, int32_t rise, int32_t length)
{
    if (count < 16) return SpanKernels_RampPlain(levels, count, start, r, rise, length);
    const RampLanes x = RampStart(16, r, rise, length);
    __m256i q0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.q));
    __m256i q1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.q + 8));
    __m256i rest0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.rest));
    __m256i rest1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.rest + 8));
    const __m256i sign = _mm256_set1_epi32(x.sign), base = _mm256_set1_epi32(start),
                  whole = _mm256_set1_epi32(x.whole), part = _mm256_set1_epi32(x.part),
                  len = _mm256_set1_epi32(length), below = _mm256_set1_epi32(length - 1);
    const auto level_of = [&](__m256i q) SPAN_AVX2 {
        return _mm256_add_epi32(base, _mm256_sub_epi32(_mm256_xor_si256(q, sign), sign));
    };
    const auto next = [&](__m256i* q, __m256i* rest) SPAN_AVX2 {
        *rest = _mm256_add_epi32(*rest, part);
        const __m256i carry = _mm256_cmpgt_epi32(*rest, below);
        *rest = _mm256_sub_epi32(*rest, _mm256_and_si256(carry, len));
        *q = _mm256_sub_epi32(_mm256_add_epi32(*q, whole), carry);
    };
    int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(levels + k), level_of(q0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(levels + k + 8), level_of(q1));
        next(&q0, &rest0);
        next(&q1, &rest1);
    }
    alignas(32) int32_t tail[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(tail), q0);
    _mm256_store_si256(reinterpret_cast<__m256i*>(tail + 8), q1);
    for (int i = 0; k < count; i++, k++) levels[k] = start + (x.sign ? -tail[i] : tail[i]);
}

SPAN_AVX2 inline __m256i ScaleAvx2(__m256i x, __m256i multiplier, __m256i keep)
{
    return _mm256_add_epi16(_mm256_mulhi_epu16(x, multiplier), _mm256_and_si256(x, keep));
}

template <int ENV, bool PAN>
SPAN_AVX2 void MixPairsLoopAvx2(const int32_t* words, const int32_t* levels, int32_t level, int32_t count,
                                int32_t velocity, int32_t volume, int32_t pan_left, int32_t pan_right,
                                int32_t* sums_left, int32_t* sums_right)
{
    const PairFactor v = FactorOf(velocity, velocity, 7), u = FactorOf(volume, volume, 7),
                     p = FactorOf(pan_left, pan_right, 6), l = FactorOf(level, level, 7);
    const __m256i vel = _mm256_set1_epi32(v.multiplier), vol = _mm256_set1_epi32(u.multiplier);
    const __m256i pan = _mm256_set1_epi32(p.multiplier), pan_keep = _mm256_set1_epi32(p.keep);
    const __m256i lvl = _mm256_set1_epi32(l.multiplier);
    const bool pans_keep = p.keep != 0;
    const __m256i low_half = _mm256_set1_epi32(0xFFFF), full = _mm256_set1_epi32(128);
    const __m256i take_left = _mm256_set1_epi32(1), take_right = _mm256_set1_epi32(0x10000);
    int32_t f = 0;
    for (; f + 8 <= count; f += 8) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + f));
        __m256i a = _mm256_abs_epi16(w);
        // A factor that keeps every value (128, or a pan of 64) costs nothing; one that keeps none
        // needs no kept part.
        if (velocity != 128) a = _mm256_mulhi_epu16(a, vel);
        if (volume != 128) a = _mm256_mulhi_epu16(a, vol);
        if constexpr (PAN) a = pans_keep ? ScaleAvx2(a, pan, pan_keep) : _mm256_mulhi_epu16(a, pan);
        if constexpr (ENV == SPAN_ENV_CONSTANT) {
            if (level != 128) a = _mm256_mulhi_epu16(a, lvl);
        }
        if constexpr (ENV == SPAN_ENV_PER_FRAME) {
            const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + f));
            const __m256i m = _mm256_and_si256(_mm256_slli_epi32(e, 9), low_half);
            a = ScaleAvx2(a, _mm256_or_si256(m, _mm256_slli_epi32(m, 16)), _mm256_cmpeq_epi32(e, full));
        }
        // The magnitude takes the sample's sign back (-32768 stays -32768: its magnitude wraps).
        const __m256i r = _mm256_sign_epi16(a, w);
        __m256i* left = reinterpret_cast<__m256i*>(sums_left + f);
        __m256i* right = reinterpret_cast<__m256i*>(sums_right + f);
        // Each channel widened to 32 bits by one multiply-add: its own lane times 1, the other's times 0.
        _mm256_storeu_si256(left, _mm256_add_epi32(_mm256_loadu_si256(left), _mm256_madd_epi16(r, take_left)));
        _mm256_storeu_si256(right, _mm256_add_epi32(_mm256_loadu_si256(right), _mm256_madd_epi16(r, take_right)));
    }
    if (f < count) {
        // The last frames one by one, inlined: a call would cost as much as they do.
        SpanLoops_Mix<ENV, PAN>(words + f, 16, levels ? levels + f : nullptr, level, count - f, velocity, volume,
                                pan_left, sums_left + f);
        SpanLoops_Mix<ENV, PAN>(words + f, 0, levels ? levels + f : nullptr, level, count - f, velocity, volume,
                                pan_right, sums_right + f);
    }
}

// Gathers from windows of the table: eight frames whose pairs lie within W entries of the first
// one's take W / 8 loads and as many permutes instead of eight loads. The position is split into
// the first frame's index and a fraction below 2^shift, so the eight frames' places in the
// window are (fraction + k × s) >> shift in 32-bit lanes. The table holds at least W pairs.
// Returns the frames done (whole rounds); *p moves on by as many steps.
// The pairs at `w` picked by the low three bits of each lane of `place`.
SPAN_AVX2 inline __m256 PermuteEightAvx2(const int32_t* w, __m256i place)
{
    return _mm256_castsi256_ps(
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), place));
}

template <int W>
SPAN_AVX2 int32_t GatherWindowsAvx2(const int32_t* table, int32_t frames, int64_t* p, int64_t s, int shift,
                                    int32_t count, int32_t* out)
{
    const int64_t one = int64_t{1} << shift;
    int64_t index = *p >> shift;
    auto fraction = static_cast<int32_t>(*p & (one - 1));
    const auto mask = static_cast<int32_t>(one - 1), round = static_cast<int32_t>(8 * s);
    const __m128i sh = _mm_cvtsi32_si128(shift);
    const __m256i steps =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int32_t>(s)));
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i place = _mm256_srl_epi32(_mm256_add_epi32(_mm256_set1_epi32(fraction), steps), sh);
        const int32_t* w = table + index;
        if (index + W > frames) {
            // Near the table's end the window ends with the table: the frames' places move up by as
            // much (they stay within it, every index lying below `frames`).
            const int64_t start = frames - W;
            place = _mm256_add_epi32(place, _mm256_set1_epi32(static_cast<int32_t>(index - start)));
            w = table + start;
        }
        __m256 v = PermuteEightAvx2(w, place);
        if constexpr (W == 32) {
            // Bit 3 of a place picks between neighbouring eights, bit 4 between the two halves.
            const __m256 bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(place, 28));
            const __m256 low = _mm256_blendv_ps(v, PermuteEightAvx2(w + 8, place), bit3);
            const __m256 high = _mm256_blendv_ps(PermuteEightAvx2(w + 16, place), PermuteEightAvx2(w + 24, place), bit3);
            v = _mm256_blendv_ps(low, high, _mm256_castsi256_ps(_mm256_slli_epi32(place, 27)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_castps_si256(v));
        const int32_t moved = fraction + round;
        index += moved >> shift;
        fraction = moved & mask;
    }
    *p = (index << shift) + fraction;
    return k;
}

// Steps of a whole frame copy pairs; steps up to 31/7 frame take windows of 8 or 32 pairs (the
// eight frames of a round then lie within them); larger steps, and positions too fine for 32-bit
// lanes, take the plain loads.
SPAN_AVX2 void GatherPairsAvx2(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift, int32_t count,
                               int32_t* out)
{
    const int64_t one = int64_t{1} << shift;
    if (s == one) {
        std::memcpy(out, data + static_cast<size_t>(p >> shift) * 4, static_cast<size_t>(count) * 4);
        return;
    }
    int32_t k = 0;
    const auto* table = reinterpret_cast<const int32_t*>(data);
    if (count >= 8 && s > 0 && s < (int64_t{1} << 28) && one + 8 * s < (int64_t{1} << 31)) {
        if (s < one && frames >= 8) k = GatherWindowsAvx2<8>(table, frames, &p, s, shift, count, out);
        else if (7 * s <= 31 * one && frames >= 32) k = GatherWindowsAvx2<32>(table, frames, &p, s, shift, count, out);
    }
    SpanLoops_GatherPairs(data, p, s, shift, count - k, out + k);
}

SPAN_AVX2 int64_t GatherLoopAvx2(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift, int32_t count,
                                 int32_t* out)
{
    return SpanLoops_GatherLoop(GatherPairsAvx2, data, frames, p, s, shift, count, out);
}

// The vectorisable loops, compiled for AVX2.
SPAN_AVX2 void EchoAvx2(int32_t* group, int32_t* buffer, int32_t count, int32_t rate)
{
    SpanLoops_Echo(group, buffer, count, rate);
}

SPAN_AVX2 void AddAvx2(int32_t* sum, const int32_t* add, int32_t count) { SpanLoops_Add(sum, add, count); }

SPAN_AVX2 void StoreAvx2(const int32_t* left, const int32_t* right, int32_t count, int32_t clip, int bits,
                         uint8_t* out)
{
    SpanLoops_Store(left, right, count, clip, bits, out);
}

template <int ENV, bool PAN>
SPAN_AVX2 void MixLoopAvx2(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int32_t count,
                           int32_t velocity, int32_t volume, int32_t pan, int32_t* sums)
{
    const __m256i vel = _mm256_set1_epi32(velocity), vol = _mm256_set1_epi32(volume), pn = _mm256_set1_epi32(pan),
                  lv = _mm256_set1_epi32(level);
    const __m128i shift_up = _mm_cvtsi32_si128(up);
    int32_t f = 0;
    for (; f + 8 <= count; f += 8) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + f));
        const __m256i s = _mm256_srai_epi32(_mm256_sll_epi32(w, shift_up), 16);
        __m256i a = _mm256_abs_epi32(s);
        a = _mm256_srli_epi32(_mm256_mullo_epi32(a, vel), 7);
        a = _mm256_srli_epi32(_mm256_mullo_epi32(a, vol), 7);
        if constexpr (PAN) a = _mm256_srli_epi32(_mm256_mullo_epi32(a, pn), 6);
        if constexpr (ENV == SPAN_ENV_PER_FRAME) {
            a = _mm256_srli_epi32(
                _mm256_mullo_epi32(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + f))), 7);
        }
        if constexpr (ENV == SPAN_ENV_CONSTANT) a = _mm256_srli_epi32(_mm256_mullo_epi32(a, lv), 7);
        // The magnitude takes the sample's sign back (a zero sample has a zero magnitude).
        a = _mm256_sign_epi32(a, s);
        __m256i* sum = reinterpret_cast<__m256i*>(sums + f);
        _mm256_storeu_si256(sum, _mm256_add_epi32(_mm256_loadu_si256(sum), a));
    }
    if (f < count) {
        SpanLoops_Mix<ENV, PAN>(words + f, up, levels ? levels + f : nullptr, level, count - f, velocity, volume, pan,
                                sums + f);
    }
}

// One dispatch per call for both: the envelope mode and whether the pan scales.
template <template <int, bool> class Loop>
void MixSmall(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int env, int32_t count,
              int32_t velocity, int32_t volume, int32_t pan, int32_t* sums)
{
    const bool panned = pan != 64;
    switch (env * 2 + (panned ? 1 : 0)) {
    case SPAN_ENV_NONE * 2:
        return Loop<SPAN_ENV_NONE, false>::Run(words, up, levels, level, count, velocity, volume, pan, sums);
    case SPAN_ENV_NONE * 2 + 1:
        return Loop<SPAN_ENV_NONE, true>::Run(words, up, levels, level, count, velocity, volume, pan, sums);
    case SPAN_ENV_PER_FRAME * 2:
        return Loop<SPAN_ENV_PER_FRAME, false>::Run(words, up, levels, level, count, velocity, volume, pan, sums);
    case SPAN_ENV_PER_FRAME * 2 + 1:
        return Loop<SPAN_ENV_PER_FRAME, true>::Run(words, up, levels, level, count, velocity, volume, pan, sums);
    case SPAN_ENV_CONSTANT * 2:
        return Loop<SPAN_ENV_CONSTANT, false>::Run(words, up, levels, level, count, velocity, volume, pan, sums);
    default:
        return Loop<SPAN_ENV_CONSTANT, true>::Run(words, up, levels, level, count, velocity, volume, pan, sums);
    }
}

template <template <int, bool> class Loop>
void MixPairs(const int32_t* words, const int32_t* levels, int32_t level, int env, int32_t count, int32_t velocity,
              int32_t volume, int32_t pan_left, int32_t pan_right, int32_t* sums_left, int32_t* sums_right)
{
    const bool panned = pan_left != 64 || pan_right != 64;
    switch (env * 2 + (panned ? 1 : 0)) {
    case SPAN_ENV_NONE * 2:
        return Loop<SPAN_ENV_NONE, false>::Pairs(words, levels, level, count, velocity, volume, pan_left, pan_right,
                                                 sums_left, sums_right);
    case SPAN_ENV_NONE * 2 + 1:
        return Loop<SPAN_ENV_NONE, true>::Pairs(words, levels, level, count, velocity, volume, pan_left, pan_right,
                                                sums_left, sums_right);
    case SPAN_ENV_PER_FRAME * 2:
        return Loop<SPAN_ENV_PER_FRAME, false>::Pairs(words, levels, level, count, velocity, volume, pan_left,
                                                      pan_right, sums_left, sums_right);
    case SPAN_ENV_PER_FRAME * 2 + 1:
        return Loop<SPAN_ENV_PER_FRAME, true>::Pairs(words, levels, level, count, velocity, volume, pan_left,
                                                     pan_right, sums_left, sums_right);
    case SPAN_ENV_CONSTANT * 2:
        return Loop<SPAN_ENV_CONSTANT, false>::Pairs(words, levels, level, count, velocity, volume, pan_left,
                                                     pan_right, sums_left, sums_right);
    default:
        return Loop<SPAN_ENV_CONSTANT, true>::Pairs(words, levels, level, count, velocity, volume, pan_left,
                                                    pan_right, sums_left, sums_right);
    }
}

template <int ENV, bool PAN>
struct Sse2Loop {
    static void Run(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int32_t count,
                    int32_t velocity, int32_t volume, int32_t pan, int32_t* sums)
    {
        MixLoopSse2<ENV, PAN>(words, up, levels, level, count, velocity, volume, pan, sums);
    }
    static void Pairs(const int32_t* words, const int32_t* levels, int32_t level, int32_t count, int32_t velocity,
                      int32_t volume, int32_t pan_left, int32_t pan_right, int32_t* sums_left, int32_t* sums_right)
    {
        MixPairsLoopSse2<ENV, PAN>(words, levels, level, count, velocity, volume, pan_left, pan_right, sums_left,
                                   sums_right);
    }
};

template <int ENV, bool PAN>
struct Avx2Loop {
    static void Run(const int32_t* words, int32_t up, const int32_t* levels, int32_t level, int32_t count,
                    int32_t velocity, int32_t volume, int32_t pan, int32_t* sums)
    {
        MixLoopAvx2<ENV, PAN>(words, up, levels, level, count, velocity, volume, pan, sums);
    }
    static void Pairs(const int32_t* words, const int32_t* levels, int32_t level, int32_t count, int32_t velocity,
                      int32_t volume, int32_t pan_left, int32_t pan_right, int32_t* sums_left, int32_t* sums_right)
    {
        MixPairsLoopAvx2<ENV, PAN>(words, levels, level, count, velocity, volume, pan_left, pan_right, sums_left,
                                   sums_right);
    }
};

}  // namespace

// The processor's gather instructions fetch no faster than the plain loads here.
const SpanKernels SPAN_KERNELS_SSE2 = {SpanKernels_GatherPairsPlain, SpanKernels_GatherLoopPlain, MixSmall<Sse2Loop>, MixPairs<Sse2Loop>,
                                        RampSse2, SpanLoops_Echo, SpanLoops_Add, SpanLoops_Store};
const SpanKernels SPAN_KERNELS_AVX2 = {GatherPairsAvx2, GatherLoopAvx2, MixSmall<Avx2Loop>, MixPairs<Avx2Loop>,
                                        RampAvx2, EchoAvx2, AddAvx2, StoreAvx2};

#endif
