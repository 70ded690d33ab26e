// The starter drums as noise designs: pitched sines that fall for the kick, snare body and tom,
// noise for the snare, hats and clap, a square gate on the clap's first bursts, and a square
// whose pitch jumps at random for the hats' metallic edge.
#include "resources/demo/demo.h"

#include "engine/materials/noise.h"
#include "engine/materials/owned_array.h"

#include <vector>

namespace {

struct OscRecipe {
    int32_t shape = SHAPE_NONE;
    float frequency = 0.0f;  // cycles per second
    float volume = 0.0f;     // percent; a tone oscillator at 200 reaches full scale
    float offset = 0.0f;     // start phase, percent of a cycle
};

struct NoiseUnitRecipe {
    std::vector<Point32> envelope;  // (milliseconds of the segment, level percent), at most 3
    OscRecipe tone;
    OscRecipe pitch;  // a full-scale pitch oscillator at volume 100 swings 50 semitones
    OscRecipe level;  // at volume 100 a square gates the tone fully on and off
};

struct DrumRecipe {
    const char* file;
    int32_t length_ms;
    std::vector<NoiseUnitRecipe> units;
};

}  // namespace

static const std::vector<DrumRecipe>& Drums()
{
    static const std::vector<DrumRecipe> drums = {
        // A sine falling from about 100 Hz to 30 Hz, a short falling click and a tick of noise.
        {"kick.dvnoise", 340,
         {{{{0, 100}, {50, 80}, {290, 0}}, {SHAPE_SINE, 50, 170}, {SHAPE_SAW, 3, 24}, {}},
          {{{0, 100}, {18, 0}}, {SHAPE_SINE, 180, 60}, {SHAPE_SAW, 12, 40}, {}},
          {{{0, 70}, {5, 0}}, {SHAPE_RANDOM, 44100, 30}, {}, {}}}},
        {"snare.dvnoise", 250,
         {{{{0, 100}, {30, 60}, {110, 0}}, {SHAPE_SINE, 190, 90}, {SHAPE_SAW, 4, 8}, {}},
          {{{0, 100}, {70, 40}, {170, 0}}, {SHAPE_RANDOM, 17000, 110}, {}, {}}}},
        {"hihat_closed.dvnoise", 90,
         {{{{0, 100}, {12, 40}, {70, 0}}, {SHAPE_RANDOM, 44100, 90}, {}, {}},
          {{{0, 80}, {40, 0}}, {SHAPE_SQUARE, 7500, 60}, {SHAPE_RANDOM, 44100, 20}, {}}}},
        {"hihat_open.dvnoise", 450,
         {{{{0, 90}, {60, 55}, {380, 0}}, {SHAPE_RANDOM, 44100, 90}, {}, {}},
          {{{0, 80}, {80, 40}, {300, 0}}, {SHAPE_SQUARE, 7500, 60}, {SHAPE_RANDOM, 44100, 20}, {}}}},
        {"tom.dvnoise", 350,
         {{{{0, 100}, {40, 80}, {290, 0}}, {SHAPE_SINE, 110, 170}, {SHAPE_SAW, 2.9f, 16}, {}},
          {{{0, 60}, {25, 0}}, {SHAPE_RANDOM, 6000, 40}, {}, {}}}},
        // Three quick bursts (a 95 Hz square gate over 32 ms), then the room's tail.
        {"clap.dvnoise", 320,
         {{{{0, 100}, {32, 0}}, {SHAPE_RANDOM, 16000, 170}, {}, {SHAPE_SQUARE, 95, 100}},
          {{{28, 0}, {4, 90}, {240, 0}}, {SHAPE_RANDOM, 12000, 150}, {}, {}}}},
    };
    return drums;
}

static void SetOscillator(const OscRecipe& recipe, NoiseOscillator* osc)
{
    osc->shape = recipe.shape;
    osc->frequency = recipe.frequency;
    osc->volume = recipe.volume;
    osc->offset = recipe.offset;
    osc->reversed = 0;
}

static bool BuildDesign(const DrumRecipe& recipe, NoiseDesign* design)
{
    design->length_44k = 44100 * recipe.length_ms / 1000;
    design->unit_count = static_cast<int32_t>(recipe.units.size());
    design->units = OwnedArray_New<NoiseUnit>(design->unit_count);
    if (!design->units) return false;
    for (int32_t u = 0; u < design->unit_count; u++) {
        const NoiseUnitRecipe& s = recipe.units[static_cast<size_t>(u)];
        NoiseUnit* unit = &design->units[u];
        unit->enabled = 1;
        unit->env_count = static_cast<int32_t>(s.envelope.size());
        unit->env_points = OwnedArray_New<Point32>(unit->env_count);
        if (!unit->env_points) return false;
        for (int32_t p = 0; p < unit->env_count; p++) unit->env_points[p] = s.envelope[static_cast<size_t>(p)];
        SetOscillator(s.tone, &unit->tone_osc);
        SetOscillator(s.pitch, &unit->pitch_osc);
        SetOscillator(s.level, &unit->level_osc);
    }
    return true;
}

static bool WriteNoiseFile(FILE* file, const void* context)
{
    return Noise_Write(file, nullptr, static_cast<const NoiseDesign*>(context));
}

bool DemoDrums_Write(const std::string& folder)
{
    for (const DrumRecipe& recipe : Drums()) {
        NoiseDesign design;
        bool ok = BuildDesign(recipe, &design) && DemoFile_Save(folder + "/" + recipe.file, WriteNoiseFile, &design);
        NoiseDesign_Release(&design);
        if (!ok) return false;
    }
    return true;
}
