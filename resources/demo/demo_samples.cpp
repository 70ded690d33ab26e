// The starter WAV sounds, synthesised here: a struck-string piano note (slightly stretched
// partials, each in two strings a hair apart, dying away faster the higher they are) and a rim
// click. 16-bit mono at 44100 Hz. The noise comes from a fixed generator, so every build writes
// the same bytes.
#include "resources/demo/demo.h"

#include "engine/materials/pcm.h"
#include "engine/materials/wav.h"

#include <cmath>
#include <cstring>
#include <vector>

constexpr int32_t SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr int32_t PIANO_NOTE = 57;  // A3, 220 Hz

namespace {

// A small linear congruential generator: the same noise on every machine.
struct Noise {
    uint32_t state = 0x2468ACE1u;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;  // -1 .. 1
    }
};

struct SampleRecipe {
    const char* file;
    int32_t basic_key;
    std::vector<double> (*synthesise)();
    double peak;  // of full scale
};

}  // namespace

static std::vector<double> Piano()
{
    const double fundamental = 220.0;
    const double seconds = 1.8;
    const int32_t frames = static_cast<int32_t>(SAMPLE_RATE * seconds);
    std::vector<double> out(static_cast<size_t>(frames), 0.0);
    for (int32_t n = 1; n <= 16; n++) {
        const double f = fundamental * n * std::sqrt(1.0 + 0.0004 * n * n);  // string stiffness
        if (f > 16000.0) break;
        // The hammer excites the low partials most; high ones die away quickly.
        const double amplitude = std::pow(n, -1.1) / (1.0 + std::pow(n / 9.0, 2.0));
        const double fast = 0.30 / (1.0 + 0.25 * (n - 1));
        const double slow = 2.20 / (1.0 + 0.30 * (n - 1));
        const double beat = 0.35 * n;  // the two strings of the note drift apart by this (Hz)
        for (int32_t i = 0; i < frames; i++) {
            const double t = static_cast<double>(i) / SAMPLE_RATE;
            const double decay = 0.65 * std::exp(-t / fast) + 0.35 * std::exp(-t / slow);
            const double strings = std::sin(2.0 * PI * (f - beat / 2) * t) + std::sin(2.0 * PI * (f + beat / 2) * t);
            out[static_cast<size_t>(i)] += amplitude * decay * strings;
        }
    }
    // The hammer's thump: low-passed noise over a few milliseconds.
    Noise noise;
    double low = 0.0;
    for (int32_t i = 0; i < frames; i++) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        low += 0.15 * (noise.Next() - low);
        out[static_cast<size_t>(i)] += 0.6 * low * std::exp(-t / 0.004);
    }
    // Soft start (no click) and a fade over the last 80 ms so that the sample ends in silence.
    const int32_t attack = SAMPLE_RATE * 2 / 1000;
    const int32_t fade = SAMPLE_RATE * 80 / 1000;
    for (int32_t i = 0; i < attack; i++) out[static_cast<size_t>(i)] *= static_cast<double>(i) / attack;
    for (int32_t i = 0; i < fade; i++) {
        out[static_cast<size_t>(frames - 1 - i)] *= 0.5 - 0.5 * std::cos(PI * i / fade);
    }
    return out;
}

static std::vector<double> Rim()
{
    const int32_t frames = SAMPLE_RATE * 90 / 1000;
    std::vector<double> out(static_cast<size_t>(frames), 0.0);
    Noise noise;
    double previous = 0.0;
    for (int32_t i = 0; i < frames; i++) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double crack = noise.Next();
        const double bright = crack - previous;  // the noise's high part only
        previous = crack;
        out[static_cast<size_t>(i)] = 0.60 * std::sin(2.0 * PI * 1700.0 * t) * std::exp(-t / 0.010) +
                                      0.50 * std::sin(2.0 * PI * 480.0 * t) * std::exp(-t / 0.022) +
                                      0.35 * bright * std::exp(-t / 0.003);
    }
    const int32_t fade = SAMPLE_RATE * 10 / 1000;
    for (int32_t i = 0; i < fade; i++) out[static_cast<size_t>(frames - 1 - i)] *= static_cast<double>(i) / fade;
    return out;
}

static const std::vector<SampleRecipe>& Samples()
{
    static const std::vector<SampleRecipe> samples = {
        {"piano.wav", PIANO_NOTE << 8, Piano, 0.85},
        {"rim.wav", 0x4500, Rim, 0.80},
    };
    return samples;
}

int32_t DemoSamples_BasicKey(const char* file)
{
    for (const SampleRecipe& recipe : Samples()) {
        if (std::strcmp(recipe.file, file) == 0) return recipe.basic_key;
    }
    return 0x4500;
}

// Scales the signal to `peak` of full scale into a 16-bit mono record.
static bool ToPcm(const std::vector<double>& signal, double peak, PcmData* pcm)
{
    double highest = 0.0;
    for (double v : signal) highest = std::fmax(highest, std::fabs(v));
    const double scale = highest > 0.0 ? peak * 32767.0 / highest : 0.0;
    if (!Pcm_Create(pcm, 1, SAMPLE_RATE, 16, static_cast<int32_t>(signal.size()))) return false;
    for (size_t i = 0; i < signal.size(); i++) {
        const auto value = static_cast<int16_t>(std::lround(signal[i] * scale));
        const auto bits = static_cast<uint16_t>(value);
        pcm->data[2 * i] = static_cast<uint8_t>(bits & 0xFF);
        pcm->data[2 * i + 1] = static_cast<uint8_t>(bits >> 8);
    }
    return true;
}

bool DemoSamples_Write(const std::string& folder)
{
    for (const SampleRecipe& recipe : Samples()) {
        PcmData pcm;
        const std::string path = folder + "/" + recipe.file;
        bool ok = ToPcm(recipe.synthesise(), recipe.peak, &pcm) && Pcm_WriteWav(path.c_str(), &pcm, "dorvak starter material");
        Pcm_Release(&pcm);
        if (!ok) {
            std::fprintf(stderr, "dvdemo_gen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
