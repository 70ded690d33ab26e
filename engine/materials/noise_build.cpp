#include "engine/materials/noise_build.h"

#include "engine/materials/key_ratio.h"
#include "engine/materials/owned_array.h"
#include "engine/materials/wavegen.h"

#include <algorithm>
#include <array>
#include <vector>

// ---- shape tables -----------------------------------------------------------------------------

static std::array<std::array<int16_t, NOISE_SHAPE_LENGTH>, SHAPE_COUNT> s_shapes;
static std::array<int16_t, NOISE_RANDOM_LENGTH> s_random;

void Noise_RandomSequence(int16_t* values, int32_t count)
{
    uint16_t a = 0x4444;
    uint16_t b = 0x8888;
    for (int32_t i = 0; i < count; i++) {
        const auto s = static_cast<uint16_t>(a + b);
        const auto r = static_cast<uint16_t>(s << 8 | s >> 8);
        b = a;
        a = r;
        values[i] = static_cast<int16_t>(r);
    }
}

// One cycle of an overtone wave, clamped to full scale.
static void FillOvertones(std::array<int16_t, NOISE_SHAPE_LENGTH>* table, const Point32* points,
                          int32_t count)
{
    WaveGen_Set(points, count, 128, NOISE_SHAPE_LENGTH, 0);
    for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) {
        const double v = std::clamp(WaveGen_Overtone(i), -1.0, 1.0);
        (*table)[static_cast<size_t>(i)] = static_cast<int16_t>(v * 32767.0);
    }
}

static void BuildShapes()
{
    s_shapes[SHAPE_NONE].fill(0);
    const Point32 sine[] = {{1, 128}};
    FillOvertones(&s_shapes[SHAPE_SINE], sine, 1);
    for (int32_t i = 0; i < NOISE_SHAPE_LENGTH; i++) {
        const auto at = static_cast<size_t>(i);
        s_shapes[SHAPE_SAW][at] = static_cast<int16_t>(32767.0 - i * 65534.0 / NOISE_SHAPE_LENGTH);
        s_shapes[SHAPE_SQUARE][at] = static_cast<int16_t>(i < 220 ? 32767 : -32767);
    }
    s_shapes[SHAPE_RANDOM].fill(0);  // the random shape reads s_random instead
    Point32 saw[16];
    for (int32_t k = 0; k < 16; k++) saw[k] = {k + 1, 128};
    FillOvertones(&s_shapes[SHAPE_SAW_HARMONIC], saw, 16);
    Point32 square[8];
    for (int32_t k = 0; k < 8; k++) square[k] = {2 * k + 1, 128};
    FillOvertones(&s_shapes[SHAPE_SQUARE_HARMONIC], square, 8);
    Noise_RandomSequence(s_random.data(), NOISE_RANDOM_LENGTH);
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
    const int16_t* table;
    bool random;
    bool reversed;
    double phase;
    double increment;  // table positions per output sample
    double volume;     // factor
    int32_t random_index;
    int32_t current;  // random shape: value at the start of this cycle
    int32_t delta;    // random shape: step to the next value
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
    o->table = s_shapes[static_cast<size_t>(osc->shape)].data();
    o->random = osc->shape == SHAPE_RANDOM;
    o->reversed = osc->reversed != 0;
    o->current = 0;
    o->delta = 0;
    o->random_index = 0;
    if (o->random) {
        o->phase = 0.0;
        // An offset of 100 % lands one past the end: that is the start of the sequence again.
        o->random_index = static_cast<int32_t>(osc->offset / 100.0 * 44100.0) % NOISE_RANDOM_LENGTH;
        o->delta = s_random[static_cast<size_t>(o->random_index)];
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
}

// The shape's value at the oscillator's phase. Positions outside the table (a phase of exactly
// 441, or its reversed image -1) read as 0.
[[gnu::always_inline]] static inline int32_t ShapeValue(const Oscillator* o)
{
    if (o->random) {
        if (o->phase < 0.0) return 0;
        return static_cast<int32_t>(o->phase) * o->delta / NOISE_SHAPE_LENGTH + o->current;
    }
    int32_t index = static_cast<int32_t>(o->phase);
    if (o->reversed) index = NOISE_SHAPE_LENGTH - index - 1;
    if (index < 0 || index >= NOISE_SHAPE_LENGTH) return 0;
    return o->table[index];
}

[[gnu::always_inline]] static inline void Advance(Oscillator* o, double step)
{
    o->phase += step;
    if (o->phase > NOISE_SHAPE_LENGTH) {
        o->phase -= NOISE_SHAPE_LENGTH;
        if (o->phase >= NOISE_SHAPE_LENGTH) o->phase = 0.0;
        if (o->random) {
            o->current = s_random[static_cast<size_t>(o->random_index)];
            if (++o->random_index >= NOISE_RANDOM_LENGTH) o->random_index = 0;
            o->delta = s_random[static_cast<size_t>(o->random_index)] - o->current;
        }
    }
}

static void StepVoice(UnitWork* v, const float* ratios)
{
    // Pitch first: it sets how far the tone oscillator moves.
    double p;
    if (v->pitch.random) {
        p = ShapeValue(&v->pitch);
    } else {
        p = ShapeValue(&v->pitch) * 12800 / 32767;
    }
    p *= v->pitch.volume;
    Advance(&v->tone, ratios[KeyRatio_Index(static_cast<int32_t>(p))] * v->tone.increment);
    Advance(&v->pitch, v->pitch.increment);
    Advance(&v->level, v->level.increment);

    const auto count = static_cast<int32_t>(v->env.size());
    if (v->env_index < count) {
        v->env_counter++;
        const EnvelopePoint& point = v->env[static_cast<size_t>(v->env_index)];
        if (v->env_counter >= point.samples) {
            v->env_counter = 0;
            v->env_level = point.level;
            v->env_delta = 0.0;
            v->env_index++;
            SkipZeroLengthPoints(v);
        }
    }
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
    // The shapes never change: built once, by the first build on any thread.
    static const bool shapes_built = (BuildShapes(), true);
    (void)shapes_built;
    std::vector<UnitWork> voices;
    for (int32_t u = 0; u < design->unit_count; u++) {
        if (!design->units[u].enabled) continue;
        voices.emplace_back();
        PrepareVoice(&voices.back(), &design->units[u], sample_rate);
    }

    const int32_t frames = Noise_FrameCount(design->length_44k, sample_rate);
    const int32_t bytes_per_sample = bits / 8;
    out->reset();
    *out = OwnedArray_New<uint8_t>(int64_t{frames} * channels * bytes_per_sample);
    if (!*out) return false;

    const float* ratios = KeyRatio_Table();
    uint8_t* dst = out->get();
    for (int32_t f = 0; f < frames; f++) {
        double acc[2] = {0.0, 0.0};
        for (UnitWork& v : voices) {
            const double t = ShapeValue(&v.tone) * v.tone.volume;
            const double l = ShapeValue(&v.level) * v.level.volume;
            const double base = (l + 32767.0) * t / 65534.0;
            const auto count = static_cast<int32_t>(v.env.size());
            double envelope = v.env_level;
            if (v.env_index < count) {
                envelope = v.env_level + v.env_counter * v.env_delta /
                                             v.env[static_cast<size_t>(v.env_index)].samples;
            }
            for (int32_t c = 0; c < channels; c++) acc[c] += base * v.gain[c] * envelope;
        }
        for (int32_t c = 0; c < channels; c++) {
            const auto s = static_cast<int32_t>(std::clamp(acc[c], -32767.0, 32767.0));
            if (bits == 16) {
                const auto u = static_cast<uint16_t>(s);
                *dst++ = static_cast<uint8_t>(u);
                *dst++ = static_cast<uint8_t>(u >> 8);
            } else {
                *dst++ = static_cast<uint8_t>((s >> 8) + 128);
            }
        }
        for (UnitWork& v : voices) StepVoice(&v, ratios);
    }
    return true;
}
