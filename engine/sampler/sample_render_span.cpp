// The span renderer: the same frames as the frame-by-frame steps, byte for byte, in less time.
//
// Between two frames at which events are due nothing outside a unit changes the unit, so every
// unit can run through such a span on its own, tone by tone, adding into per-frame group sums;
// a last pass then runs the delays, the fade, the master volume and the clipping frame after
// frame as the frame-by-frame mix does. Integer sums wrap, so the order in which tones add
// into a group does not change the result. Frames at which events are due go through the
// frame-by-frame steps.
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/sample_tune_local.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/materials/key_ratio.h"
#include "engine/sampler/span_kernels.h"
#include "engine/sampler/span_loops.h"

namespace {

inline int32_t ClockAt(int32_t sample)
{
    return Int32_Truncate(sample / sampler.samples_per_clock);
}

// The earliest clock of an event the dispatcher has not applied yet.
int32_t NextEventClock()
{
    static const int kinds[] = {EVENTKIND_PORTAMENTO, EVENTKIND_KEY, EVENTKIND_ON,
                                EVENTKIND_PAN, EVENTKIND_VELOCITY, EVENTKIND_VOLUME};
    int32_t next = INT32_MAX;
    for (const SampledUnit& s : sampler.units) {
        if (!s.unit) continue;
        for (int k : kinds) {
            if (s.unit->cursor[k]) next = std::min(next, s.unit->cursor[k]->clock);
        }
    }
    return next;
}

// Frames from now (at least 1, at most `limit`) before the first frame at which an event clock
// is reached, when none is due at the current frame.
int32_t FramesBeforeEvent(int32_t next_clock, int32_t limit)
{
    if (next_clock == INT32_MAX) return limit;
    int64_t now = sampler.smp_now;
    int64_t last = now + limit;  // the span may run up to, not including, this sample
    double estimate = std::ceil(static_cast<double>(next_clock) * sampler.samples_per_clock);
    int64_t s = estimate >= static_cast<double>(last) ? last : std::max<int64_t>(now + 1, static_cast<int64_t>(estimate));
    // The estimate may be a sample off either way: settle it with the dispatcher's own clock.
    while (s > now + 1 && ClockAt(static_cast<int32_t>(s - 1)) >= next_clock) s--;
    while (s < last && ClockAt(static_cast<int32_t>(s)) < next_clock) s++;
    return static_cast<int32_t>(s - now);
}

// The per-frame sums of group g's channel c.
inline int32_t* GroupSums(int32_t g, int32_t c)
{
    return sampler.span_sums.data() + (static_cast<size_t>(g) * 2 + static_cast<size_t>(c)) * SAMPLER_SPAN_MAX;
}

// The groups whose sums the span has zeroed: a group no unit mixes into stays untouched unless
// a delay reads it. Groups from the 64th on are zeroed with the span.
uint64_t zeroed_groups = 0;

inline bool GroupZeroed(int32_t g)
{
    return g >= 64 || ((zeroed_groups >> g) & 1) != 0;
}

void ZeroGroup(int32_t g, int32_t frames)
{
    if (GroupZeroed(g)) return;
    for (int c = 0; c < 2; c++) std::memset(GroupSums(g, c), 0, sizeof(int32_t) * static_cast<size_t>(frames));
    zeroed_groups |= uint64_t{1} << g;
}

// What a unit does over a span, worked out once for all its tones.
struct UnitSpan {
    int32_t frames;
    int32_t off_frame;         // frame whose advance ends the note (-1: none in the span)
    int32_t runs;              // runs of frames at one pitch ratio: a glide changes it now and then
    const int32_t* run_end;    // frame after each run
    const float* run_ratio;    // each run's ratio
    int32_t elapsed0;          // on_elapsed at the first frame's mix
    bool on0;                  // on at the first frame
    bool mix;                  // audible and in a valid group
    bool voice_kind;           // a note-off releases the envelopes (otherwise it stops the tones)
    int32_t velocity, volume;
    int32_t pan_left, pan_right;  // gain numerators over 64; 64 = untouched
    int32_t* sums[2];          // the group's per-frame sums, per channel
};

// A tone's envelope and play state, copied out while a span runs.
struct EnvelopeState {
    int32_t playing;
    int32_t env_volume;
    int32_t env_count;
    int32_t env_index;
    int32_t env_start;
    int32_t env_head;
    int32_t env_body;
};

// Per-span scratch of one tone: each frame's envelope level and samples.
struct ToneFrames {
    int32_t level[SAMPLER_SPAN_MAX];
    int32_t sample[SAMPLER_SPAN_MAX];
    int32_t sample_right[SAMPLER_SPAN_MAX];
};
ToneFrames tone_frames;

// Per-span scratch of one unit: its runs of frames at one pitch ratio.
struct UnitRuns {
    int32_t end[SAMPLER_SPAN_MAX];
    float ratio[SAMPLER_SPAN_MAX];
};
UnitRuns unit_runs;

template <int BITS>
inline int32_t LoadSample(const uint8_t* data, int32_t at)
{
    if constexpr (BITS == 8) {
        return (static_cast<int32_t>(data[at]) - 128) * 256;
    } else {
        int16_t v;
        std::memcpy(&v, data + static_cast<size_t>(at) * 2, 2);
        return v;
    }
}

// Adds one channel of a tone's frames [0, count) into the group's sums, for factors outside the
// kernels' range (values no editor writes). A sample is taken from its gathered 32-bit word as
// (word << up) >> 16: up 16 reads the low half (the left sample of a 16-bit stereo pair), up 0 the
// high half (the right one), and samples gathered one per word are stored pre-shifted by 16 with
// up 0. ENV is how the envelope scales (SpanEnvelope).
template <int ENV>
void MixChannelWide(const int32_t* __restrict words, int32_t up, const int32_t* __restrict levels, int32_t level,
                    int32_t count, int32_t velocity, int32_t volume, int32_t pan, int32_t* __restrict sums)
{
    for (int32_t f = 0; f < count; f++) {
        int32_t s = static_cast<int32_t>(static_cast<uint32_t>(words[f]) << up) >> 16;
        s = Int32_WrapMul(s, velocity) / 128;
        s = Int32_WrapMul(s, volume) / 128;
        if (pan != 64) s = Int32_WrapMul(s, pan) / 64;
        if constexpr (ENV == SPAN_ENV_PER_FRAME) s = Int32_WrapMul(s, levels[f]) / 128;
        if constexpr (ENV == SPAN_ENV_CONSTANT) s = Int32_WrapMul(s, level) / 128;
        sums[f] = Int32_WrapAdd(sums[f], s);
    }
}

inline bool IsSmallFactor(int32_t v, int32_t most = 256)
{
    return v >= 0 && v <= most;
}

bool LevelsAreSmall(const int32_t* levels, int32_t count, int32_t most = 256)
{
    uint32_t over = 0;
    for (int32_t f = 0; f < count; f++) over |= static_cast<uint32_t>(levels[f]) > static_cast<uint32_t>(most);
    return over == 0;
}

// When every factor lies in [0, 256] (the pan in [0, 64]) the products stay within 32 bits and
// keep the sample's sign, and the kernels can take the channel.
template <int ENV>
inline void MixChannelAny(bool small, const int32_t* words, int32_t up, const int32_t* levels, int32_t level,
                          int32_t count, int32_t velocity, int32_t volume, int32_t pan, int32_t* sums)
{
    if (small) SpanKernels_Get().mix_small(words, up, levels, level, ENV, count, velocity, volume, pan, sums);
    else MixChannelWide<ENV>(words, up, levels, level, count, velocity, volume, pan, sums);
}

// A tone's course through the span, envelope first: how many frames sound (the envelope may
// end the tone), and the level of each. A segment's levels (an attack segment's while the note
// is on, the release's after it) follow from its start as the envelope step makes them, without
// a division per frame. Returns the frames that sound; when `want_levels`, either `levels` is filled or, for
// a span that sustains throughout, *constant_level holds the one level (-1 otherwise).
// *levels_in_range tells whether every level of the span lies in [0, 128].
int32_t RunEnvelope(Tone* tone, const UnitSpan& span, bool want_levels, int32_t* levels, int32_t* constant_level,
                    bool* levels_in_range)
{
    *constant_level = -1;
    // Whether every level lies in [0, 128], as an editor writes them.
    bool in_range = true;
    auto note = [&in_range](int32_t level) { in_range &= level >= 0 && level <= 128; };
    EnvelopeState state = {tone->playing, tone->env_volume, tone->env_count, tone->env_index, tone->env_start,
                           tone->env_head, tone->env_body};
    EnvelopeState* t = &state;
    const Point32* points = tone->env_points.get();
    const int32_t env_end = state.env_head + state.env_body;
    const int32_t frames = span.frames;
    const int32_t on_until = span.on0 ? (span.off_frame < 0 ? frames : span.off_frame + 1) : 0;
    const bool voice_kind_release = span.voice_kind && span.off_frame >= 0;
    // A segment of the envelope whose levels follow from its start: taken at once (ramp_on tells
    // whether it is the note's or the release).
    int32_t ramp_left = 0, ramp_q = 0, ramp_r = 0, ramp_rise = 0, ramp_length = 1;
    bool ramp_on = false;
    int32_t f = 0;
    while (f < frames) {
        const bool on = f < on_until;
        if (on && t->env_index >= env_end) {
            // Sustaining up to the note-off: the level holds.
            int32_t n = std::min(on_until, frames) - f;
            t->env_volume = t->env_start;
            t->env_count += n;
            if (f == 0 && n == frames) *constant_level = t->env_start;
            else if (want_levels) std::fill(levels + f, levels + f + n, t->env_start);
            note(t->env_start);
            f += n;
        } else if (ramp_left > 0 && on == ramp_on) {
            // Within one segment, up to its end, or the note-off for the note's.
            const int32_t n = std::min({ramp_left, (on ? on_until : frames) - f, frames - f});
            const int32_t start = t->env_start + ramp_q;
            if (want_levels) SpanKernels_Get().ramp(levels + f, n, start, ramp_r, ramp_rise, ramp_length);
            note(start);
            // Frame k's level is start + (r + rise × k) / length, truncated toward zero.
            const int64_t last = ramp_r + int64_t{ramp_rise} * (n - 1);
            const int64_t after = last + ramp_rise;
            t->env_volume = start + static_cast<int32_t>(last / ramp_length);
            note(t->env_volume);  // a segment's levels lie between its first and its last
            ramp_q += static_cast<int32_t>(after / ramp_length);
            ramp_r = static_cast<int32_t>(after % ramp_length);
            t->env_count += n;
            ramp_left -= n;
            f += n;
        } else {
            Sampler_StepEnvelope(t, points, on);
            if (!t->playing) break;
            ramp_left = 0;
            // The segment the next frames are in: an attack segment while the note is on, the
            // release after it.
            const int32_t segment = on ? (t->env_index < env_end ? t->env_index : -1)
                                       : (t->env_index == env_end && tone->env_tail > 0 ? env_end : -1);
            if (segment >= 0) {
                const Point32& p = points[segment];
                const int64_t rise = int64_t{p.y} - t->env_start;
                constexpr int32_t kMost = 1 << 30;
                if (p.x > 0 && p.x < kMost && t->env_count < p.x && rise > -kMost && rise < kMost) {
                    const int64_t n = rise * t->env_count;
                    ramp_q = static_cast<int32_t>(n / p.x);
                    ramp_r = static_cast<int32_t>(n % p.x);
                    ramp_rise = static_cast<int32_t>(rise);
                    ramp_length = p.x;
                    ramp_left = p.x - t->env_count;
                    ramp_on = on;
                }
            }
            if (want_levels) levels[f] = t->env_volume;
            note(t->env_volume);
            f++;
        }
        if (voice_kind_release && f == span.off_frame + 1) {
            // The note ended with this frame: the release starts from the level reached.
            t->env_start = t->env_volume;
            t->env_count = 0;
            t->env_index = env_end;
            ramp_left = 0;
        }
    }
    *levels_in_range = in_range;
    tone->playing = state.playing;
    tone->env_volume = state.env_volume;
    tone->env_count = state.env_count;
    tone->env_index = state.env_index;
    tone->env_start = state.env_start;
    return f;
}

// The position walk in whole numbers. A position and a step that are both multiples of 2^-shift,
// with every sum of the walk below 2^(53 - shift), add without rounding as doubles: the walk then
// gives the same positions counted in units of 2^-shift, where each addition is exact and the
// frames up to the next wrap need no comparison.

// 2^n for n in [-1022, 1023].
inline double Pow2(int n)
{
    return std::bit_cast<double>(static_cast<uint64_t>(1023 + n) << 52);
}

// The smallest shift that makes x × 2^shift a whole number; -1 when x is negative or not finite.
inline int GridShift(double x)
{
    const auto bits = std::bit_cast<uint64_t>(x);
    if (x == 0.0) return 0;
    const auto exponent = static_cast<int>(bits >> 52);  // the sign bit makes a negative x large
    if (exponent >= 0x7FF) return -1;
    constexpr uint64_t kHidden = uint64_t{1} << 52;
    const uint64_t mantissa = bits & (kHidden - 1);
    // x = mantissa × 2^(exponent - 1075) with the hidden bit, or × 2^-1074 when subnormal.
    if (exponent == 0) return 1074 - std::countr_zero(mantissa);
    return std::max(0, 1075 - exponent - std::countr_zero(mantissa | kHidden));
}

// Gathers the samples of `count` frames from position p (units of 2^-shift) on, stepping by s;
// `frames` is the tone's body, below which every index lies.
template <int CHANNELS, int BITS>
inline void GatherFixed(const uint8_t* data, int32_t frames, int64_t p, int64_t s, int shift, int32_t count,
                        int32_t* left, int32_t* right)
{
    if constexpr (CHANNELS == 2 && BITS == 16) {
        SpanKernels_Get().gather_pairs(data, frames, p, s, shift, count, left);
        return;
    }
#pragma GCC unroll 4
    for (int32_t k = 0; k < count; k++) {
        const auto at = static_cast<int32_t>(p >> shift) * CHANNELS;
        left[k] = static_cast<int32_t>(static_cast<uint32_t>(LoadSample<BITS>(data, at)) << 16);
        if constexpr (CHANNELS == 2) {
            right[k] = static_cast<int32_t>(static_cast<uint32_t>(LoadSample<BITS>(data, at + 1)) << 16);
        }
        p += s;
    }
}

// Walks frames [f, end) at the one step `step`, gathering those before `gather_end`, when the
// whole-number walk is exact for them; returns false (nothing done) otherwise. On return *f is
// the frame reached and *ended tells whether a tone that does not loop passed its body.
template <int CHANNELS, int BITS>
bool WalkFixed(Tone* tone, double step, bool loop, int32_t* f, int32_t end, int32_t gather_end, int32_t* left,
               int32_t* right, bool* ended)
{
    const int32_t body = tone->smp_body;
    const int shift_pos = GridShift(tone->pos), shift_step = GridShift(step);
    if (shift_pos < 0 || shift_step < 0 || body <= 0 || !(tone->pos < body)) return false;
    const int shift = std::max(shift_pos, shift_step);
    // Every sum stays below body + step, which must stay below 2^53 units.
    constexpr int64_t kExact = int64_t{1} << 53;
    if (shift + std::bit_width(static_cast<uint32_t>(body)) > 53 || step * Pow2(shift) >= static_cast<double>(kExact)) {
        return false;
    }
    const auto s = static_cast<int64_t>(step * Pow2(shift));
    const int64_t b = int64_t{body} << shift;
    if (b + s >= kExact) return false;
    int64_t p = static_cast<int64_t>(tone->pos * Pow2(shift));
    int32_t at = *f;
    if constexpr (CHANNELS == 2 && BITS == 16) {
        // A looping tone gathered throughout: one call walks all its wraps.
        if (loop && left && gather_end >= end && at < end) {
            p = SpanKernels_Get().gather_loop(tone->data.get(), body, p, s, shift, end - at, left + at);
            at = end;
        }
    }
    // Frames not walked above: a tone that does not loop, or is gathered only in part.
    const int64_t whole = s > 0 && at < end ? b / s : 0;
    while (at < end) {
        const int64_t to_wrap = SpanLoops_FramesToWrap(p, s, b, whole);
        const auto n = static_cast<int32_t>(std::min<int64_t>(to_wrap, end - at));
        if (left && at < gather_end) {
            GatherFixed<CHANNELS, BITS>(tone->data.get(), body, p, s, shift, std::min(n, gather_end - at),
                                        left + at, right ? right + at : nullptr);
        }
        p += s * n;
        at += n;
        if (n == to_wrap) {
            if (!loop) {
                *ended = true;
                break;
            }
            p -= b;
            if (p >= b) p = 0;
        }
    }
    tone->pos = static_cast<double>(p) * Pow2(-shift);
    *f = at;
    return true;
}

// Walks frames [f, end) at the one step `step` one addition at a time (any position and step).
template <int CHANNELS, int BITS>
void WalkFloat(Tone* tone, double step, bool loop, int32_t* f, int32_t end, int32_t gather_end, int32_t* left,
               int32_t* right, bool* ended)
{
    const double body = tone->smp_body;
    const uint8_t* data = tone->data.get();
    double pos = tone->pos;
    int32_t at = *f;
    while (at < end) {
        if (left && at < gather_end) {
            GatherFixed<CHANNELS, BITS>(data, tone->smp_body, static_cast<int64_t>(pos), 0, 0, 1, left + at,
                                        right ? right + at : nullptr);
        }
        pos += step;
        at++;
        if (pos >= body) {
            if (!loop) {
                *ended = true;
                break;
            }
            pos -= body;
            if (pos >= body) pos = 0.0;
        }
    }
    tone->pos = pos;
    *f = at;
}

// Steps the position through `limit` frames and, when `samples` are given, gathers the samples
// (per channel) of the frames before `gather_limit` on the way; returns the frames that sound (a
// tone that does not loop ends on passing its body). Each run of one ratio has one step.
template <int CHANNELS, int BITS>
int32_t RunPosition(Tone* tone, bool loop, int32_t limit, int32_t gather_limit, const UnitSpan& span,
                    int32_t* const* samples)
{
    int32_t* left = samples ? samples[0] : nullptr;
    int32_t* right = CHANNELS == 2 && BITS == 8 && samples ? samples[1] : nullptr;
    int32_t f = 0;
    bool ended = false;
    for (int32_t r = 0; r < span.runs && f < limit && !ended; r++) {
        const int32_t end = std::min(span.run_end[r], limit);
        // The step is the float product, as the frame-by-frame walk makes it.
        const double step = static_cast<float>(span.run_ratio[r] * tone->step);
        constexpr int32_t kShortRun = 8;
        if (end - f < kShortRun ||
            !WalkFixed<CHANNELS, BITS>(tone, step, loop, &f, end, gather_limit, left, right, &ended)) {
            WalkFloat<CHANNELS, BITS>(tone, step, loop, &f, end, gather_limit, left, right, &ended);
        }
    }
    if (ended) tone->playing = 0;
    return f;
}

template <int CHANNELS, int BITS>
void RenderTone(UnitRecord* u, int32_t index, const UnitSpan& span)
{
    Tone* tone = &u->material.tones[index];
    const int32_t flags = u->material.voices[index].play_flags;
    const bool has_env = tone->env_head + tone->env_body + tone->env_tail != 0;
    const bool scale_env = tone->env_head != 0;
    int32_t* levels = tone_frames.level;

    int32_t count = span.frames;
    int32_t constant_level = -1;
    bool levels_in_range = true;
    if (has_env) count = RunEnvelope(tone, span, scale_env, levels, &constant_level, &levels_in_range);
    // Note-off of a sample or noise: the tone stops after that frame.
    bool cut = !span.voice_kind && span.off_frame >= 0 && span.off_frame + 1 <= count;
    if (cut) count = span.off_frame + 1;
    bool ended_by_envelope = tone->playing == 0;
    tone->playing = 1;
    bool mix = span.mix && tone->data;
    // With smoothing, a tone past its life adds silence: such frames need stepping only.
    int32_t audible = span.frames;
    if (mix && (flags & PLAY_SMOOTH)) {
        audible = static_cast<int32_t>(std::clamp<int64_t>(int64_t{tone->life} - span.elapsed0, 0, span.frames));
        mix = audible > 0;
    }
    int32_t* gathered[2] = {tone_frames.sample, tone_frames.sample_right};
    int32_t* const* samples = mix ? gathered : nullptr;
    const bool loop = flags & PLAY_LOOP;
    count = RunPosition<CHANNELS, BITS>(tone, loop, count, audible, span, samples);
    if (cut || ended_by_envelope) tone->playing = 0;
    count = std::min(count, audible);
    if (!mix || count == 0) return;

    // The last 1/250 second of the tone's life fades out: those frames take the long way.
    int32_t plain = count;
    if (flags & PLAY_SMOOTH) {
        int64_t first = int64_t{tone->life} - sampler.smooth_length - span.elapsed0 + 1;
        plain = static_cast<int32_t>(std::clamp<int64_t>(first, 0, count));
    }
    const bool small = IsSmallFactor(span.velocity) && IsSmallFactor(span.volume) && IsSmallFactor(span.pan_left, 64) &&
                       IsSmallFactor(span.pan_right, 64);
    const int env = !scale_env ? SPAN_ENV_NONE : constant_level >= 0 ? SPAN_ENV_CONSTANT : SPAN_ENV_PER_FRAME;
    // With the factors an editor writes (up to 128) both channels of 16-bit stereo go through
    // one pass of 16-bit products.
    bool paired_mix = false;
    if constexpr (CHANNELS == 2 && BITS == 16) {
        paired_mix = small && span.velocity <= 128 && span.volume <= 128 &&
                     (env == SPAN_ENV_NONE || (env == SPAN_ENV_CONSTANT && constant_level <= 128) ||
                      (env == SPAN_ENV_PER_FRAME && (levels_in_range || LevelsAreSmall(levels, plain, 128))));
        if (paired_mix) {
            SpanKernels_Get().mix_pairs(gathered[0], levels, constant_level, env, plain, span.velocity, span.volume,
                                        span.pan_left, span.pan_right, span.sums[0], span.sums[1]);
        }
    }
    const bool levels_small = !paired_mix && small && env == SPAN_ENV_PER_FRAME && LevelsAreSmall(levels, plain);
    for (int c = 0; c < CHANNELS; c++) {
        int32_t pan = 64;
        if constexpr (CHANNELS == 2) pan = c == 0 ? span.pan_left : span.pan_right;
        const bool paired = CHANNELS == 2 && BITS == 16;
        const int32_t* words = paired ? gathered[0] : gathered[c];
        const int32_t up = paired && c == 0 ? 16 : 0;
        if (paired_mix) {
            // Mixed above; only the frames of the fade remain.
        } else if (env == SPAN_ENV_NONE) {
            MixChannelAny<SPAN_ENV_NONE>(small, words, up, levels, 0, plain, span.velocity, span.volume, pan, span.sums[c]);
        } else if (env == SPAN_ENV_CONSTANT) {
            MixChannelAny<SPAN_ENV_CONSTANT>(small && IsSmallFactor(constant_level), words, up, levels, constant_level,
                                             plain, span.velocity, span.volume, pan, span.sums[c]);
        } else {
            MixChannelAny<SPAN_ENV_PER_FRAME>(levels_small, words, up, levels, 0, plain, span.velocity, span.volume, pan,
                                              span.sums[c]);
        }
        for (int32_t f = plain; f < count; f++) {
            int32_t s = static_cast<int32_t>(static_cast<uint32_t>(words[f]) << up) >> 16;
            s = Int32_WrapMul(s, span.velocity) / 128;
            s = Int32_WrapMul(s, span.volume) / 128;
            if (pan != 64) s = Int32_WrapMul(s, pan) / 64;
            if (scale_env) s = Int32_WrapMul(s, constant_level >= 0 ? constant_level : levels[f]) / 128;
            const int32_t elapsed = Int32_WrapAdd(span.elapsed0, f);
            if (int64_t{elapsed} + sampler.smooth_length > tone->life) {
                s = elapsed >= tone->life ? 0
                                          : static_cast<int32_t>(int64_t{tone->life - elapsed} * s / sampler.smooth_length);
            }
            span.sums[c][f] = Int32_WrapAdd(span.sums[c][f], s);
        }
    }
}

// A glide's frames: the unit's key of every frame's advance, gathered into runs of one ratio.
// Returns the number of runs.
int32_t GlideRuns(UnitRecord* u, int32_t frames, UnitRuns* runs_out)
{
    const float* table = KeyRatio_Table();
    int32_t runs = 0;
    int32_t ratio_index = -1;
    // A new run begins where the ratio changes, not merely the key.
    auto key_at = [&](int32_t f, int32_t key) {
        const int32_t index = KeyRatio_Index(Int32_WrapAdd(key, -0x6000));
        if (index == ratio_index) return;
        ratio_index = index;
        if (runs > 0 && std::bit_cast<uint32_t>(table[index]) == std::bit_cast<uint32_t>(runs_out->ratio[runs - 1])) {
            return;
        }
        if (runs > 0) runs_out->end[runs - 1] = f;
        runs_out->ratio[runs++] = table[index];
    };

    // The glide's fields, held in locals while the frames run.
    const int32_t length = u->porta_length;
    const int32_t delta = u->key_delta;
    int32_t count = u->porta_count, key_now = u->key_now, key_start = u->key_start, key_delta = delta;
    int32_t f = 0;
    // The key is key_start + key_delta × count / length; when the division's quotient moves by at
    // most one per frame, quotient and remainder are carried from frame to frame.
    if (length > 0 && delta >= -length && delta <= length && count >= 0 && count < length) {
        const int64_t n = int64_t{delta} * count;
        int32_t q = static_cast<int32_t>(n / length);
        int32_t r = static_cast<int32_t>(n % length);
        const int32_t step = delta >= 0 ? 1 : -1;
        const int32_t wrap = delta >= 0 ? length : -length;
        // Keys that stay far from the ends of the 32-bit range pass the table's entries in order:
        // the frames up to the next entry's first key are skipped at once.
        constexpr int32_t kFar = 1 << 30;
        const bool in_order = key_start > -kFar && key_start < kFar && key_start + delta > -kFar &&
                              key_start + delta < kFar;
        const int64_t up = delta >= 0 ? delta : -int64_t{delta};
        for (; f < frames; f++) {
            count++;
            r += delta;
            const bool carry = delta >= 0 ? r >= length : r <= -length;
            r -= carry ? wrap : 0;
            q += carry ? step : 0;
            key_now = Int32_WrapAdd(key_start, q);
            if (count >= length) break;
            key_at(f, key_now);
            if (!in_order) continue;
            // How far the quotient must move for the next entry (its first key 16 × index, or the
            // last key of the entry below), and the frames that takes.
            const int32_t key = key_start + q;
            const bool at_end = delta >= 0 ? ratio_index >= KEY_RATIO_COUNT - 1 : ratio_index <= 0;
            int64_t next = length - count;  // the frame that ends the glide
            if (!at_end) {
                const int64_t needed = delta >= 0 ? int64_t{16} * (ratio_index + 1) - key : key - (16 * ratio_index - 1);
                const int64_t from = r < 0 ? -int64_t{r} : r;
                next = std::min(next, (needed * length - from + up - 1) / up);
            }
            const auto skip = static_cast<int32_t>(std::min<int64_t>(next - 1, frames - 1 - f));
            if (skip <= 0) continue;
            const int64_t total = (r < 0 ? -int64_t{r} : r) + up * skip;
            q += static_cast<int32_t>(total / length) * step;
            r = static_cast<int32_t>(total % length) * step;
            count += skip;
            f += skip;
            key_now = key_start + q;
        }
    } else {
        for (; f < frames; f++) {
            if (count < length) {
                count++;
                key_now = Int32_WrapAdd(key_start, static_cast<int32_t>(int64_t{key_delta} * count / length));
            }
            if (count >= length) break;
            key_at(f, key_now);
        }
    }
    if (f < frames) {
        // The glide ends with this frame: the key reaches its target and holds.
        key_now = Int32_WrapAdd(key_start, key_delta);
        key_start = key_now;
        key_delta = 0;
        key_at(f, key_now);
    }
    runs_out->end[runs - 1] = frames;
    u->porta_count = count;
    u->key_now = key_now;
    u->key_start = key_start;
    u->key_delta = key_delta;
    return runs;
}

// Runs one unit through `frames` frames: its glide, note length and tones.
void RenderUnit(UnitRecord* u, int32_t frames, bool mute, int32_t groups)
{
    UnitSpan span{};
    span.frames = frames;
    span.elapsed0 = u->on_elapsed;
    span.on0 = u->on != 0;
    span.off_frame = -1;

    // Glide: the key of every frame's advance, gathered into runs of one ratio.
    span.run_end = unit_runs.end;
    span.run_ratio = unit_runs.ratio;
    if (u->porta_length != 0 && u->key_delta != 0) {
        span.runs = GlideRuns(u, frames, &unit_runs);
    } else {
        u->key_now = Int32_WrapAdd(u->key_start, u->key_delta);
        span.runs = 1;
        unit_runs.end[0] = frames;
        unit_runs.ratio[0] = KeyRatio_Get(Int32_WrapAdd(u->key_now, -0x6000));
    }

    // The note-off: the frame whose advance brings on_elapsed to on_length.
    int64_t reach = int64_t{u->on_length} - u->on_elapsed - 1;  // frame index at which it happens
    bool voice_kind = u->material_kind == MATERIAL_VOICE;
    span.voice_kind = voice_kind;
    if ((!voice_kind || u->on) && reach < frames) span.off_frame = static_cast<int32_t>(std::max<int64_t>(reach, 0));
    u->on_elapsed = Int32_WrapAdd(u->on_elapsed, frames);
    if (span.off_frame >= 0) u->on = 0;

    span.mix = !(mute && !u->played) && u->group >= 0 && u->group < groups;
    span.velocity = u->velocity;
    span.volume = u->volume;
    span.pan_left = u->pan > 64 ? 128 - u->pan : 64;
    span.pan_right = u->pan < 64 ? u->pan : 64;
    if (span.mix) {
        ZeroGroup(u->group, frames);
        for (int c = 0; c < 2; c++) {
            span.sums[c] = GroupSums(u->group, c);
        }
    }

    bool any_playing = false;
    for (int32_t i = 0; i < u->material.voice_count; i++) {
        if (u->material.tones[i].playing) {
            if (sampler.channels == 2) {
                if (sampler.bits_per_sample == 16) RenderTone<2, 16>(u, i, span);
                else RenderTone<2, 8>(u, i, span);
            } else {
                if (sampler.bits_per_sample == 16) RenderTone<1, 16>(u, i, span);
                else RenderTone<1, 8>(u, i, span);
            }
        }
        any_playing |= u->material.tones[i].playing != 0;
    }
    if (!any_playing) u->active = 0;
}

// The tail of the mix: the delays in table order, the sum of the groups, fade, master volume,
// clipping and storing. Channels do not meet before the storing, so one channel's frames run
// before the other's; the delays' positions and the fade then advance.
void FinishFrames(uint8_t* out, int32_t frames, double master_volume)
{
    const int32_t groups = static_cast<int32_t>(sampler.group_sample.size());
    const int32_t channels = sampler.channels;
    const bool eight = sampler.bits_per_sample == 8;
    const int32_t clip = sampler.clip_max;
    int32_t* sums[2] = {tone_frames.sample, tone_frames.sample_right};  // free again once the tones are mixed
    const SpanKernels& kernels = SpanKernels_Get();

    for (DelayRecord* d : sampler.delays) {
        if (d->buffer_length != 0 && d->group >= 0 && d->group < groups) ZeroGroup(d->group, frames);
    }
    for (int32_t c = 0; c < channels; c++) {
        auto group_sums = [c](int32_t g) { return GroupSums(g, c); };
        for (DelayRecord* d : sampler.delays) {
            if (d->buffer_length == 0 || d->group < 0 || d->group >= groups) continue;
            int32_t* b = d->buffers[channels == 2 ? c : 0].get();
            if (!b) continue;
            int32_t* g = group_sums(d->group);
            int32_t p = d->position;
            for (int32_t f = 0; f < frames;) {
                const int32_t n = std::min(frames - f, d->buffer_length - p);
                kernels.echo(g + f, b + p, n, d->rate_int);
                f += n;
                p += n;
                if (p == d->buffer_length) p = 0;
            }
        }
        // The sum of the groups holding anything; silence when none does.
        int32_t* sum = sums[c];
        bool first = true;
        for (int32_t g = 0; g < groups; g++) {
            if (!GroupZeroed(g)) continue;
            if (first) std::memcpy(sum, group_sums(g), sizeof(int32_t) * static_cast<size_t>(frames));
            else kernels.add(sum, group_sums(g), frames);
            first = false;
        }
        if (first) std::memset(sum, 0, sizeof(int32_t) * static_cast<size_t>(frames));
    }

    // The fade and the master volume scale the sums in place, channel by channel.
    if (sampler.fade_dir != 0 || master_volume != 1.0) {
        int32_t fade_dir = sampler.fade_dir, fade_count = sampler.fade_count;
        for (int32_t c = 0; c < channels; c++) {
            int32_t* sum = sums[c];
            fade_dir = sampler.fade_dir;
            fade_count = sampler.fade_count;
            for (int32_t f = 0; f < frames; f++) {
                int32_t v = sum[f];
                if (fade_dir != 0) {
                    v = sampler.fade_steps == 0 ? 0 : Int32_WrapMul(fade_count >> 8, v) / sampler.fade_steps;
                    if (fade_dir < 0) {
                        if (fade_count > 0) fade_count--;
                    } else {
                        if (fade_count < sampler.fade_steps * 256) fade_count++;
                        if (fade_count >= sampler.fade_steps * 256) fade_dir = 0;
                    }
                }
                if (master_volume != 1.0) v = Int32_Truncate(v * master_volume);
                sum[f] = v;
            }
        }
        sampler.fade_dir = fade_dir;
        sampler.fade_count = fade_count;
    }
    kernels.store(sums[0], channels == 2 ? sums[1] : nullptr, frames, clip, eight ? 8 : 16, out);
    for (DelayRecord* d : sampler.delays) {
        if (d->buffer_length != 0) d->position = static_cast<int32_t>((int64_t{d->position} + frames) % d->buffer_length);
    }
}

void RenderSpan(uint8_t* out, int32_t frames)
{
    const bool mute = sampler_mute_unplayed;
    const double master_volume = sampler_master_volume;
    const int32_t groups = static_cast<int32_t>(sampler.group_sample.size());
    zeroed_groups = 0;
    for (int32_t g = 64; g < groups; g++) {
        for (int c = 0; c < 2; c++) {
            std::memset(GroupSums(g, c), 0, sizeof(int32_t) * static_cast<size_t>(frames));
        }
    }
    for (SampledUnit& s : sampler.units) {
        if (s.unit) RenderUnit(s.unit, frames, mute, groups);
    }
    FinishFrames(out, frames, master_volume);
    sampler.smp_now = Int32_WrapAdd(sampler.smp_now, frames);
}

}  // namespace

int32_t SampleTune_RenderFrames(uint8_t* out, int32_t frames)
{
    const int32_t frame_bytes = sampler.channels * sampler.bits_per_sample / 8;
    const double spc = sampler.samples_per_clock;
    const bool timed = spc > 0.0 && std::isfinite(spc);
    // Timing from a damaged song (negative or endless clocks) renders frame by frame.
    const bool one_by_one = !timed && spc != 0.0;
    for (int32_t done = 0; done < frames;) {
        uint8_t* at = out + static_cast<size_t>(done) * static_cast<size_t>(frame_bytes);
        int32_t next = timed ? NextEventClock() : INT32_MAX;
        // Frames with events due, and positions near the end of the 32-bit range, go one by one.
        if (one_by_one || (timed && next <= ClockAt(sampler.smp_now)) ||
            sampler.smp_now > INT32_MAX - SAMPLER_SPAN_MAX) {
            SampleTune_RenderOneFrame(at);
            done++;
            continue;
        }
        int32_t span = FramesBeforeEvent(next, std::min(frames - done, SAMPLER_SPAN_MAX));
        RenderSpan(at, span);
        done += span;
    }
    return frames;
}
