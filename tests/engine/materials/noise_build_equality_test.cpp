// The noise builder against a frame-by-frame reference of the same arithmetic: every byte equal
// on random designs at every format, so work done in blocks of frames changes nothing audible
// or stored.
#include "engine/materials/key_ratio.h"
#include "engine/materials/noise.h"
#include "engine/materials/noise_build.h"
#include "engine/materials/owned_array.h"
#include "engine/materials/wavegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

// ---- the reference: one frame at a time, every voice summed, then every voice stepped ----------

using Table = std::array<int16_t, NOISE_SHAPE_LENGTH>;

// One cycle per shape, indexed by shape number, and the sequence used by the random shape. Tables
// that ReferenceShapes does not fill stay zero and read as silence.
struct Shapes {
    std::array<Table, SHAPE_COUNT> table{};
    std::array<int16_t, NOISE_RANDOM_LENGTH> random{};
};

// Sums the harmonics in `points` into one cycle of 16-bit samples. WaveGen_Set keeps the points
// for the WaveGen_Overtone calls that follow, so it has to come first. The clamp keeps a sum of
// many harmonics within the 16-bit range.
void Overtones(Table* t, const Point32* points, int32_t count)
{
    WaveGen_Set(points, count, 128, NOISE_SHAPE_LENGTH, 0);
    for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) {
        (*t)[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(WaveGen_Overtone(i), -1.0, 1.0) * 32767.0);
    }
}

const Shapes& ReferenceShapes()
{
    // Built on the first call and kept until the program ends, because each Osc holds a bare
    // pointer into these tables.
    static const Shapes shapes = [] {
        Shapes s;
        const Point32 sine[] = {{1, 128}};
        Overtones(&s.table[SHAPE_SINE], sine, 1);
        for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) {
            const auto at = static_cast<size_t>(i);
            // Dividing by the length, not by the length less one, keeps the last entry just above
            // -32767.
            s.table[SHAPE_SAW][at] = static_cast<int16_t>(32767.0 - i * 65534.0 / NOISE_SHAPE_LENGTH);
            s.table[SHAPE_SQUARE][at] = static_cast<int16_t>(i < 220 ? 32767 : -32767);
        }
        // Harmonic number and level: the saw takes harmonics 1 to 16, the square the odd ones from
        // 1 to 15.
        Point32 saw[16], square[8];
        for (int32_t k = 0; k < 16; k++) saw[k] = {k + 1, 128};
        for (int32_t k = 0; k < 8; k++) square[k] = {2 * k + 1, 128};
        Overtones(&s.table[SHAPE_SAW_HARMONIC], saw, 16);
        Overtones(&s.table[SHAPE_SQUARE_HARMONIC], square, 8);
        Noise_RandomSequence(s.random.data(), NOISE_RANDOM_LENGTH);
        return s;
    }();
    return shapes;
}

// `phase` counts table entries, not fractions of a cycle. For the random shape it measures
// progress along a line that starts at `current` and changes by `delta` over one table length.
struct Osc {
    const int16_t* table;
    bool random, reversed;
    double phase, increment, volume;
    int32_t random_index, current, delta;
};

// An enabled unit and the state it carries from frame to frame. `env_level` is the level at the
// start of the current segment and `env_counter` the frames spent in it. Once `env_index` reaches
// the end of `env`, the last level holds.
struct Voice {
    double gain[2];
    std::vector<std::pair<int32_t, double>> env;  // samples, level
    int32_t env_index, env_counter;
    double env_level, env_delta;
    Osc tone, pitch, level;
};

Osc MakeOsc(const NoiseOscillator& n, int32_t rate)
{
    const Shapes& s = ReferenceShapes();
    Osc o{s.table[static_cast<size_t>(n.shape)].data(), n.shape == SHAPE_RANDOM, n.reversed != 0, 0.0,
          (44100.0 / rate) * (n.frequency / 100.0), n.volume / 100.0, 0, 0, 0};
    if (o.random) {
        // For the random shape the offset picks a place in the sequence, not a phase. `current` is
        // still 0, so the first stretch climbs from 0 to the chosen value.
        o.random_index = static_cast<int32_t>(n.offset / 100.0 * 44100.0) % NOISE_RANDOM_LENGTH;
        o.delta = s.random[static_cast<size_t>(o.random_index)];
    } else {
        // An offset of 100 gives 441, one past the last entry, which Value answers with 0.
        o.phase = 441.0f * n.offset / 100.0;
    }
    return o;
}

// The random shape interpolates in whole numbers, multiplying before it divides, and this rounding
// is part of the result being compared. The other shapes look up an entry, mirrored when reversed,
// and give 0 for an index outside the table.
int32_t Value(const Osc& o)
{
    if (o.random) return o.phase < 0.0 ? 0 : static_cast<int32_t>(o.phase) * o.delta / NOISE_SHAPE_LENGTH + o.current;
    int32_t index = static_cast<int32_t>(o.phase);
    if (o.reversed) index = NOISE_SHAPE_LENGTH - index - 1;
    return index < 0 || index >= NOISE_SHAPE_LENGTH ? 0 : o.table[index];
}

// A phase equal to the table length is not wrapped yet and stays for one frame. At most one length
// is taken off: 400 + 1000 leaves 959, still too far, so the phase restarts at 0. On a wrap the
// random shape starts from the value it was heading for and aims at the next, using up at most one
// per frame.
void Move(Osc* o, double step)
{
    const Shapes& s = ReferenceShapes();
    o->phase += step;
    if (o->phase <= NOISE_SHAPE_LENGTH) return;
    o->phase -= NOISE_SHAPE_LENGTH;
    if (o->phase >= NOISE_SHAPE_LENGTH) o->phase = 0.0;
    if (!o->random) return;
    o->current = s.random[static_cast<size_t>(o->random_index)];
    if (++o->random_index >= NOISE_RANDOM_LENGTH) o->random_index = 0;
    o->delta = s.random[static_cast<size_t>(o->random_index)] - o->current;
}

// Jumps through zero-length segments, taking on their levels, and stops at the first that lasts,
// because ReferenceBuild divides by the segment length. With points {0, 1.0} and {44100, 0.0} the
// level becomes 1.0 and the delta -1.0.
void SkipEmpty(Voice* v)
{
    while (v->env_index < static_cast<int32_t>(v->env.size())) {
        const auto& p = v->env[static_cast<size_t>(v->env_index)];
        v->env_delta = p.second - v->env_level;
        if (p.first != 0) break;
        v->env_level = p.second;
        v->env_index++;
    }
}

// Runs on a design the builder has already clamped.
std::vector<uint8_t> ReferenceBuild(const NoiseDesign& d, int32_t channels, int32_t rate, int32_t bits)
{
    std::vector<Voice> voices;
    for (int32_t u = 0; u < d.unit_count; u++) {
        const NoiseUnit& unit = d.units[u];
        if (!unit.enabled) continue;
        Voice v{};
        v.gain[0] = v.gain[1] = 1.0;
        // Pan lowers only the opposite channel: -50 leaves the left at 1.0 and puts the right at
        // 0.5.
        if (unit.pan < 0) v.gain[1] = (unit.pan + 100) / 100.0;
        if (unit.pan > 0) v.gain[0] = (100 - unit.pan) / 100.0;
        for (int32_t e = 0; e < unit.env_count; e++) {
            // Milliseconds to whole frames. With x clamped to 10000, the product is at most
            // 441,000,000 and fits in 32 bits.
            v.env.emplace_back(rate * unit.env_points[e].x / 1000, unit.env_points[e].y / 100.0);
        }
        SkipEmpty(&v);
        v.tone = MakeOsc(unit.tone_osc, rate);
        v.pitch = MakeOsc(unit.pitch_osc, rate);
        v.level = MakeOsc(unit.level_osc, rate);
        voices.push_back(v);
    }
    const float* ratios = KeyRatio_Table();
    std::vector<uint8_t> out;
    for (int32_t f = 0; f < Noise_FrameCount(d.length_44k, rate); f++) {
        double acc[2] = {0.0, 0.0};
        for (Voice& v : voices) {
            const double t = Value(v.tone) * v.tone.volume;
            const double l = Value(v.level) * v.level.volume;
            // Moves the level oscillator from -32767..32767 to a factor of 0..1. A silent one
            // gives l = 0 and so half volume, not silence.
            const double base = (l + 32767.0) * t / 65534.0;
            double envelope = v.env_level;
            if (v.env_index < static_cast<int32_t>(v.env.size())) {
                envelope = v.env_level + v.env_counter * v.env_delta / v.env[static_cast<size_t>(v.env_index)].first;
            }
            for (int32_t c = 0; c < channels; c++) acc[c] += base * v.gain[c] * envelope;
        }
        for (int32_t c = 0; c < channels; c++) {
            // Clamped only after all voices are added, so loud voices of opposite sign can still
            // cancel out.
            const auto s = static_cast<int32_t>(std::clamp(acc[c], -32767.0, 32767.0));
            if (bits == 16) {
                out.push_back(static_cast<uint8_t>(s));
                out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
            } else {
                // 8-bit samples are unsigned: 0 becomes 128, 32767 becomes 255 and -32767 becomes
                // 0.
                out.push_back(static_cast<uint8_t>((s >> 8) + 128));
            }
        }
        // State moves on only after the frame is stored, so frame 0 is heard at the starting
        // phases.
        for (Voice& v : voices) {
            // A full table value maps to 12800, which is 50 semitones of 256 steps; the random
            // shape is used unscaled. This is read before the pitch oscillator moves, so the tone
            // steps by the current frame's pitch.
            double p = v.pitch.random ? Value(v.pitch) : Value(v.pitch) * 12800 / 32767;
            p *= v.pitch.volume;
            Move(&v.tone, ratios[KeyRatio_Index(static_cast<int32_t>(p))] * v.tone.increment);
            Move(&v.pitch, v.pitch.increment);
            Move(&v.level, v.level.increment);
            // The counter advances only while a segment is active. At its end the level is set to
            // the exact target, leaving no rounding behind.
            if (v.env_index < static_cast<int32_t>(v.env.size()) &&
                ++v.env_counter >= v.env[static_cast<size_t>(v.env_index)].first) {
                v.env_counter = 0;
                v.env_level = v.env[static_cast<size_t>(v.env_index)].second;
                v.env_delta = 0.0;
                v.env_index++;
                SkipEmpty(&v);
            }
        }
    }
    return out;
}

// ---- random designs ----------------------------------------------------------------------------

NoiseOscillator RandomOsc(std::mt19937* rng)
{
    // Shapes -1 and SHAPE_COUNT, and volumes below 0 or above 200, lie outside the valid range on
    // purpose, to bring the builder's clamping into play.
    std::uniform_int_distribution<int32_t> shape(-1, SHAPE_COUNT), pick(0, 9);
    std::uniform_real_distribution<float> frequency(0.0f, 3000.0f), volume(-10.0f, 220.0f), offset(0.0f, 100.0f);
    NoiseOscillator o;
    o.shape = shape(*rng);
    // Now and then the edges: no movement, the top frequency, a whole-cycle offset.
    o.frequency = pick(*rng) == 0 ? 0.0f : pick(*rng) == 0 ? 44100.0f : frequency(*rng);
    o.volume = volume(*rng);
    o.offset = pick(*rng) == 0 ? 100.0f : offset(*rng);
    o.reversed = pick(*rng) < 3;
    return o;
}

NoiseDesign RandomDesign(std::mt19937* rng)
{
    std::uniform_int_distribution<int32_t> length(0, 30000), units(0, NOISE_UNIT_MAX), env_count(0, NOISE_ENV_MAX),
        x(0, 400), y(0, 100), pan(-100, 100), pick(0, 9);
    NoiseDesign d;
    d.length_44k = length(*rng);
    d.unit_count = units(*rng);
    d.units = OwnedArray_New<NoiseUnit>(d.unit_count);
    for (int32_t u = 0; u < d.unit_count; u++) {
        NoiseUnit& unit = d.units[u];
        unit.enabled = pick(*rng) != 0;
        unit.pan = pan(*rng);
        unit.env_count = env_count(*rng);
        unit.env_points = OwnedArray_New<Point32>(unit.env_count);
        // Zero-length segments, segments that end inside and across blocks of frames, silence.
        for (int32_t e = 0; e < unit.env_count; e++) {
            // Braced values are evaluated left to right, which fixes the order of the random
            // draws.
            unit.env_points[e] = {pick(*rng) < 2 ? 0 : x(*rng), pick(*rng) < 3 ? 0 : y(*rng)};
        }
        unit.tone_osc = RandomOsc(rng);
        unit.pitch_osc = RandomOsc(rng);
        unit.level_osc = RandomOsc(rng);
    }
    return d;
}

TEST(NoiseBuildEquality, RandomDesignsMatchTheFrameByFrameReferenceAtEveryFormat)
{
    const struct {
        int32_t channels, rate, bits;
    } formats[] = {{2, 44100, 16}, {1, 44100, 8}, {2, 22050, 8}, {1, 11025, 16}, {2, 30000, 16}, {1, 8000, 8}};
    // The fixed seed repeats the same designs on each run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 rng(20051028);
    for (int32_t round = 0; round < 150; round++) {
        const auto& f = formats[round % std::size(formats)];
        NoiseDesign design = RandomDesign(&rng);
        std::unique_ptr<uint8_t[]> out;
        // Has to run before the reference: it clamps `design` in place, and ReferenceBuild would
        // otherwise use a shape of -1 as a table index.
        ASSERT_TRUE(Noise_Build(&out, &design, f.channels, f.rate, f.bits));
        const std::vector<uint8_t> expected = ReferenceBuild(design, f.channels, f.rate, f.bits);
        const auto differ = std::mismatch(expected.begin(), expected.end(), out.get()).first;
        ASSERT_TRUE(differ == expected.end())
            << "round " << round << ", " << f.channels << " channels, " << f.rate << " Hz, " << f.bits
            << " bits: byte " << differ - expected.begin() << " of " << expected.size();
    }
}

}  // namespace
