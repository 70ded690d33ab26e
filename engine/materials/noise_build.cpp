#include "engine/materials/noise_build.h"

#include "engine/materials/key_ratio.h"
#include "engine/materials/owned_array.h"
#include "engine/materials/pcm.h"
#include "engine/materials/wavegen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

// ---- shape tables -----------------------------------------------------------------------------

// Each shape forwards and backwards, with one entry of 0 past the cycle: a phase of exactly 441
// (and its reversed image, -1) reads as 0.
using ShapeCycle = std::array<int16_t, NOISE_SHAPE_LENGTH + 1>;
static std::array<ShapeCycle, SHAPE_COUNT> s_shapes;
static std::array<ShapeCycle, SHAPE_COUNT> s_reversed;

// The random shape's generator: its values are made as an oscillator reaches them, so no table of
// 44100 values is filled (and its memory touched) for the few a short sound reads.
namespace {
struct RandomGenerator {
    uint16_t a;
    uint16_t b;
};
}  // namespace

constexpr RandomGenerator RANDOM_START = {0x4444, 0x8888};

static int16_t RandomNext(RandomGenerator* g)
{
    const auto s = static_cast<uint16_t>(g->a + g->b);
    const auto r = static_cast<uint16_t>(s << 8 | s >> 8);
    g->b = g->a;
    g->a = r;
    return static_cast<int16_t>(r);
}

void Noise_RandomSequence(int16_t* values, int32_t count)
{
    RandomGenerator g = RANDOM_START;
    for (int32_t i = 0; i < count; i++) values[i] = RandomNext(&g);
}

// One cycle of an overtone wave, clamped to full scale.
static void FillOvertones(ShapeCycle* table, const Point32* points, int32_t count)
{
    WaveGen_Set(points, count, 128, NOISE_SHAPE_LENGTH, 0);
    for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) {
        const double v = std::clamp(WaveGen_Overtone(i), -1.0, 1.0);
        (*table)[static_cast<size_t>(i)] = static_cast<int16_t>(v * 32767.0);
    }
}

static void BuildShape(int32_t shape)
{
    ShapeCycle& table = s_shapes[static_cast<size_t>(shape)];
    switch (shape) {
    case SHAPE_SINE: {
        const Point32 sine[] = {{1, 128}};
        FillOvertones(&table, sine, 1);
        break;
    }
    case SHAPE_SAW:
        for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) {
            table[static_cast<size_t>(i)] = static_cast<int16_t>(32767.0 - i * 65534.0 / NOISE_SHAPE_LENGTH);
        }
        break;
    case SHAPE_SQUARE:
        for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) table[static_cast<size_t>(i)] = static_cast<int16_t>(i < 220 ? 32767 : -32767);
        break;
    case SHAPE_SAW_HARMONIC: {
        Point32 saw[16];
        for (int32_t k = 0; k < 16; k++) saw[k] = {k + 1, 128};
        FillOvertones(&table, saw, 16);
        break;
    }
    case SHAPE_SQUARE_HARMONIC: {
        Point32 square[8];
        for (int32_t k = 0; k < 8; k++) square[k] = {2 * k + 1, 128};
        FillOvertones(&table, square, 8);
        break;
    }
    default: break;  // no shape, and the random shape (it reads its generator): 0 throughout
    }
    ShapeCycle& reversed = s_reversed[static_cast<size_t>(shape)];
    for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) {
        reversed[static_cast<size_t>(i)] = table[static_cast<size_t>(NOISE_SHAPE_LENGTH - 1 - i)];
    }
}

// The shape's table, read forwards or backwards, built by its first use on any thread and never
// changed: the harmonic ones cost thousands of sines, which a process that never plays them does
// not pay.
static const int16_t* ShapeTable(int32_t shape, bool reversed)
{
    static std::array<std::once_flag, SHAPE_COUNT> built;
    std::call_once(built[static_cast<size_t>(shape)], BuildShape, shape);
    return (reversed ? s_reversed : s_shapes)[static_cast<size_t>(shape)].data();
}

// ---- clamping ---------------------------------------------------------------------------------

// Limits to lo .. hi; NaN and values below lo (negative ones from files) become lo.
static float ClampFloat(float value, float lo, float hi)
{
    if (!(value >= lo)) return lo;
    return value > hi ? hi : value;
}

static void ClampOscillator(NoiseOscillator* osc)
{
    if (osc->shape < 0 || osc->shape >= SHAPE_COUNT) osc->shape = SHAPE_NONE;
    osc->frequency = ClampFloat(osc->frequency, 0.0f, 44100.0f);
    osc->volume = ClampFloat(osc->volume, 0.0f, 200.0f);
    osc->offset = ClampFloat(osc->offset, 0.0f, 100.0f);
}

static void ClampDesign(NoiseDesign* design)
{
    design->length_44k = std::clamp(design->length_44k, 0, NOISE_LENGTH_MAX);
    for (int32_t u = 0; u < design->unit_count; u++) {
        NoiseUnit* unit = &design->units[u];
        if (!unit->enabled) continue;
        if (unit->env_count < 0 || !unit->env_points) unit->env_count = 0;
        for (int32_t e = 0; e < unit->env_count; e++) {
            unit->env_points[e].x = std::clamp(unit->env_points[e].x, 0, 10000);
            unit->env_points[e].y = std::clamp(unit->env_points[e].y, 0, 100);
        }
        ClampOscillator(&unit->tone_osc);
        ClampOscillator(&unit->pitch_osc);
        ClampOscillator(&unit->level_osc);
    }
}

// ---- working records --------------------------------------------------------------------------

namespace {

struct Oscillator {
    const int16_t* table;  // NOISE_SHAPE_LENGTH + 1 entries, already in reading order
    bool random;
    double phase;
    double increment;  // table positions per output sample
    double volume;     // factor
    int32_t random_index;       // random shape: position in the sequence of NOISE_RANDOM_LENGTH values
    RandomGenerator generator;  // random shape: makes the value after `next`
    int32_t next;               // random shape: the value at random_index
    int32_t current;  // random shape: value at the start of this cycle
    int32_t delta;    // random shape: step to the next value
    bool idle;        // no shape or no volume: its value times its volume is always 0
};

struct EnvelopePoint {
    int32_t samples;
    double level;
};

struct UnitWork {
    double gain[2];
    std::vector<EnvelopePoint> env;
    int32_t env_index;
    int32_t env_counter;
    double env_level;
    double env_delta;
    Oscillator tone;
    Oscillator pitch;
    Oscillator level;
    bool silent;  // adds nothing from here on: its samples are all 0
};

}  // namespace

static void SkipZeroLengthPoints(UnitWork* v)
{
    const auto count = static_cast<int32_t>(v->env.size());
    while (v->env_index < count) {
        const EnvelopePoint& p = v->env[static_cast<size_t>(v->env_index)];
        v->env_delta = p.level - v->env_level;
        if (p.samples != 0) break;
        v->env_level = p.level;
        v->env_index++;
    }
}

static void PrepareOscillator(Oscillator* o, const NoiseOscillator* osc, int32_t sample_rate)
{
    o->increment = (44100.0 / sample_rate) * (osc->frequency / 100.0);
    o->volume = osc->volume / 100.0;
    o->table = ShapeTable(osc->shape, osc->reversed != 0);
    o->random = osc->shape == SHAPE_RANDOM;
    o->idle = osc->shape == SHAPE_NONE || osc->volume == 0.0f;
    o->current = 0;
    o->delta = 0;
    o->random_index = 0;
    o->generator = RANDOM_START;
    o->next = 0;
    if (o->random) {
        o->phase = 0.0;
        // An offset of 100 % lands one past the end: that is the start of the sequence again.
        o->random_index = static_cast<int32_t>(osc->offset / 100.0 * 44100.0) % NOISE_RANDOM_LENGTH;
        for (int32_t i = 0; i <= o->random_index; i++) o->next = RandomNext(&o->generator);
        o->delta = o->next;
    } else {
        o->phase = 441.0f * osc->offset / 100.0;
    }
}

static void PrepareVoice(UnitWork* v, const NoiseUnit* unit, int32_t sample_rate)
{
    v->gain[0] = v->gain[1] = 1.0;
    if (unit->pan < 0) v->gain[1] = (unit->pan + 100) / 100.0;
    if (unit->pan > 0) v->gain[0] = (100 - unit->pan) / 100.0;
    v->env.resize(static_cast<size_t>(unit->env_count));
    for (int32_t e = 0; e < unit->env_count; e++) {
        v->env[static_cast<size_t>(e)] = {sample_rate * unit->env_points[e].x / 1000,
                                          unit->env_points[e].y / 100.0};
    }
    v->env_index = 0;
    v->env_counter = 0;
    v->env_level = 0.0;
    v->env_delta = 0.0;
    SkipZeroLengthPoints(v);
    PrepareOscillator(&v->tone, &unit->tone_osc, sample_rate);
    PrepareOscillator(&v->pitch, &unit->pitch_osc, sample_rate);
    PrepareOscillator(&v->level, &unit->level_osc, sample_rate);
    v->silent = false;
}

// What an oscillator reads, told apart at compile time in the per-frame loops: nothing (no shape
// or no volume), a table, or the random shape's sequence.
enum OscillatorKind { KIND_IDLE, KIND_TABLE, KIND_RANDOM };

static OscillatorKind KindOf(const Oscillator& o)
{
    return o.idle ? KIND_IDLE : o.random ? KIND_RANDOM : KIND_TABLE;
}

// The shape's value at the oscillator's phase. A table's phase stays within 0 .. 441; positions
// outside it read as 0 all the same.
template <OscillatorKind KIND>
[[gnu::always_inline]] static inline int32_t ShapeValue(const Oscillator* o)
{
    if (KIND == KIND_RANDOM) {
        if (o->phase < 0.0) return 0;
        return static_cast<int32_t>(o->phase) * o->delta / NOISE_SHAPE_LENGTH + o->current;
    }
    const auto index = static_cast<int32_t>(o->phase);
    return static_cast<uint32_t>(index) <= static_cast<uint32_t>(NOISE_SHAPE_LENGTH) ? o->table[index] : 0;
}

template <OscillatorKind KIND>
[[gnu::always_inline]] static inline void Advance(Oscillator* o, double step)
{
    o->phase += step;
    if (o->phase > NOISE_SHAPE_LENGTH) {
        o->phase -= NOISE_SHAPE_LENGTH;
        if (o->phase >= NOISE_SHAPE_LENGTH) o->phase = 0.0;
        if (KIND == KIND_RANDOM) {
            o->current = o->next;
            if (++o->random_index >= NOISE_RANDOM_LENGTH) {
                o->random_index = 0;
                o->generator = RANDOM_START;
            }
            o->next = RandomNext(&o->generator);
            o->delta = o->next - o->current;
        }
    }
}

// ---- blocks of frames -------------------------------------------------------------------------
//
// A voice's oscillators step serially, frame by frame; what a frame's sample costs beyond that
// (two divisions and the sums) does not depend on the next frame. So each block first steps a
// voice's oscillators and envelope into small arrays, then adds its samples in plain loops over
// the block, voice after voice in design order: the same operations in the same order per
// frame, so the same doubles, with the divisions free to run side by side. A voice whose samples
// are 0 from some frame on (no tone, panned out of the only channel, or past its last envelope
// point at level 0) is left out from there: adding 0 changes a sum at most in the sign of a
// zero, which no stored sample keeps.

constexpr int32_t BLOCK_FRAMES = 256;

namespace {

struct Block {
    int32_t tone[BLOCK_FRAMES];   // shape values before the volume
    int32_t level[BLOCK_FRAMES];
    double envelope[BLOCK_FRAMES];
    double acc[2][BLOCK_FRAMES];  // per channel, summed over the voices
};

}  // namespace

// The tone and level shapes of `count` frames, stepping the oscillators past them. An idle pitch
// oscillator leaves the tone's step at the ratio of key 0; an idle level oscillator's values are
// never read. Neither is stepped then: nothing else reads them.
template <OscillatorKind TONE, OscillatorKind PITCH, OscillatorKind LEVEL>
static void StepBlock(UnitWork* v, Block* b, int32_t count, const float* ratios)
{
    Oscillator tone = v->tone, pitch = v->pitch, level = v->level;
    const double still_step = ratios[KeyRatio_Index(0)] * tone.increment;
    for (int32_t i = 0; i < count; i++) {
        b->tone[i] = ShapeValue<TONE>(&tone);
        if (LEVEL != KIND_IDLE) b->level[i] = ShapeValue<LEVEL>(&level);
        if (PITCH != KIND_IDLE) {
            double p;
            if (PITCH == KIND_RANDOM) {
                p = ShapeValue<PITCH>(&pitch);
            } else {
                p = ShapeValue<PITCH>(&pitch) * 12800 / 32767;
            }
            p *= pitch.volume;
            Advance<TONE>(&tone, ratios[KeyRatio_Index(static_cast<int32_t>(p))] * tone.increment);
            Advance<PITCH>(&pitch, pitch.increment);
        } else {
            Advance<TONE>(&tone, still_step);
        }
        if (LEVEL != KIND_IDLE) Advance<LEVEL>(&level, level.increment);
    }
    v->tone = tone;
    v->pitch = pitch;
    v->level = level;
}

using StepFunction = void (*)(UnitWork*, Block*, int32_t, const float*);

template <OscillatorKind TONE, OscillatorKind PITCH>
static StepFunction StepWithLevel(OscillatorKind level)
{
    if (level == KIND_IDLE) return StepBlock<TONE, PITCH, KIND_IDLE>;
    return level == KIND_TABLE ? StepBlock<TONE, PITCH, KIND_TABLE> : StepBlock<TONE, PITCH, KIND_RANDOM>;
}

template <OscillatorKind TONE>
static StepFunction StepWithPitch(OscillatorKind pitch, OscillatorKind level)
{
    if (pitch == KIND_IDLE) return StepWithLevel<TONE, KIND_IDLE>(level);
    return pitch == KIND_TABLE ? StepWithLevel<TONE, KIND_TABLE>(level) : StepWithLevel<TONE, KIND_RANDOM>(level);
}

// The loop for the voice's oscillators (its tone is never idle: such a voice is left out).
static StepFunction StepFor(const UnitWork& v)
{
    if (KindOf(v.tone) == KIND_RANDOM) return StepWithPitch<KIND_RANDOM>(KindOf(v.pitch), KindOf(v.level));
    return StepWithPitch<KIND_TABLE>(KindOf(v.pitch), KindOf(v.level));
}

// The envelope of `count` frames: within a point's segment the counter rises by one a frame, so a
// segment's run is one loop; past the last point the level holds. Returns the frames before the
// voice falls silent for good (past its last point at level 0: every later sample of it is 0).
static int32_t EnvelopeBlock(UnitWork* v, double* envelope, int32_t count)
{
    const auto points = static_cast<int32_t>(v->env.size());
    int32_t i = 0;
    while (i < count) {
        if (v->env_index >= points) {
            if (v->env_level == 0.0) return i;
            for (; i < count; i++) envelope[i] = v->env_level;
            return count;
        }
        const EnvelopePoint& point = v->env[static_cast<size_t>(v->env_index)];
        const int32_t run = std::min(count - i, point.samples - v->env_counter);
        const double level = v->env_level, delta = v->env_delta;
        const int32_t counter = v->env_counter, samples = point.samples;
        for (int32_t k = 0; k < run; k++) envelope[i + k] = level + (counter + k) * delta / samples;
        i += run;
        v->env_counter += run;
        if (v->env_counter >= point.samples) {
            v->env_counter = 0;
            v->env_level = point.level;
            v->env_delta = 0.0;
            v->env_index++;
            SkipZeroLengthPoints(v);
        }
    }
    return count;
}

// Adds one voice's `count` samples to the block's sums. An idle level oscillator reads as 0.
template <int32_t CHANNELS, bool LEVEL>
static void MixBlock(const UnitWork* v, Block* b, int32_t count)
{
    const double tone_volume = v->tone.volume, level_volume = v->level.volume;
    const double left = v->gain[0], right = v->gain[1];
    for (int32_t i = 0; i < count; i++) {
        const double t = b->tone[i] * tone_volume;
        const double l = LEVEL ? b->level[i] * level_volume : 0.0;
        const double base = (l + 32767.0) * t / 65534.0;
        b->acc[0][i] += base * left * b->envelope[i];
        if (CHANNELS == 2) b->acc[1][i] += base * right * b->envelope[i];
    }
}

// One voice's part of the block: its envelope, its oscillators up to where it falls silent, its
// samples added.
static void VoiceBlock(UnitWork* v, Block* b, int32_t count, int32_t channels, const float* ratios)
{
    const int32_t sounding = EnvelopeBlock(v, b->envelope, count);
    if (sounding < count) v->silent = true;
    StepFor(*v)(v, b, sounding, ratios);
    const bool level = !v->level.idle;
    if (channels == 2) {
        (level ? MixBlock<2, true> : MixBlock<2, false>)(v, b, sounding);
    } else {
        (level ? MixBlock<1, true> : MixBlock<1, false>)(v, b, sounding);
    }
}

// The block's sums as samples, channels interleaved: clamped and truncated in one loop the
// compiler vectorises, then laid out.
template <int32_t CHANNELS, int32_t BITS>
static uint8_t* StoreBlock(const Block* b, int32_t count, uint8_t* dst)
{
    int32_t samples[CHANNELS][BLOCK_FRAMES];
    for (int32_t c = 0; c < CHANNELS; c++) {
        for (int32_t i = 0; i < count; i++) {
            samples[c][i] = static_cast<int32_t>(std::clamp(b->acc[c][i], -32767.0, 32767.0));
        }
    }
    for (int32_t i = 0; i < count; i++) {
        for (int32_t c = 0; c < CHANNELS; c++) {
            const int32_t s = samples[c][i];
            if (BITS == 16) {
                const auto u = static_cast<uint16_t>(s);
                *dst++ = static_cast<uint8_t>(u);
                *dst++ = static_cast<uint8_t>(u >> 8);
            } else {
                *dst++ = static_cast<uint8_t>((s >> 8) + 128);
            }
        }
    }
    return dst;
}

static uint8_t* Store(const Block* b, int32_t count, int32_t channels, int32_t bits, uint8_t* dst)
{
    if (channels == 2) return bits == 16 ? StoreBlock<2, 16>(b, count, dst) : StoreBlock<2, 8>(b, count, dst);
    return bits == 16 ? StoreBlock<1, 16>(b, count, dst) : StoreBlock<1, 8>(b, count, dst);
}

// ---- build ------------------------------------------------------------------------------------

int32_t Noise_FrameCount(int32_t length_44k, int32_t sample_rate)
{
    if (sample_rate <= 0 || sample_rate > 44100 || length_44k <= 0) return 0;
    return length_44k / (44100 / sample_rate);
}

bool Noise_Build(std::unique_ptr<uint8_t[]>* out, NoiseDesign* design, int32_t channels,
                 int32_t sample_rate, int32_t bits)
{
    if (channels != 1 && channels != 2) return false;
    if (bits != 8 && bits != 16) return false;
    if (sample_rate <= 0 || sample_rate > 44100) return false;
    if (design->unit_count < 0 || (design->unit_count > 0 && !design->units)) return false;

    ClampDesign(design);
    std::vector<UnitWork> voices;
    for (int32_t u = 0; u < design->unit_count; u++) {
        if (!design->units[u].enabled) continue;
        voices.emplace_back();
        UnitWork& v = voices.back();
        PrepareVoice(&v, &design->units[u], sample_rate);
        // No tone, or panned out of the only channel: every sample is 0.
        if (v.tone.idle || (channels == 1 && v.gain[0] == 0.0)) voices.pop_back();
    }

    const int32_t frames = Noise_FrameCount(design->length_44k, sample_rate);
    const int32_t bytes_per_sample = bits / 8;
    out->reset();
    *out = OwnedArray_NewUnfilled<uint8_t>(int64_t{frames} * channels * bytes_per_sample);
    if (!*out) return false;

    const float* ratios = KeyRatio_Table();
    uint8_t* dst = out->get();
    Block block;
    for (int32_t first = 0; first < frames; first += BLOCK_FRAMES) {
        if (std::all_of(voices.begin(), voices.end(), [](const UnitWork& v) { return v.silent; })) {
            // Every sample from here on is 0.
            std::memset(dst, bits == 8 ? PCM_SILENCE_8 : 0, static_cast<size_t>(frames - first) * channels * (bits / 8));
            break;
        }
        const int32_t count = std::min(BLOCK_FRAMES, frames - first);
        for (int32_t c = 0; c < channels; c++) std::fill_n(block.acc[c], count, 0.0);
        for (UnitWork& v : voices) {
            if (!v.silent) VoiceBlock(&v, &block, count, channels, ratios);
        }
        dst = Store(&block, count, channels, bits, dst);
    }
    return true;
}
