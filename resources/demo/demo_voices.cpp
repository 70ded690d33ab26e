// The starter voice instruments: waves drawn as harmonics or coordinates, one or two voices each
// (detuned or panned apart where that thickens the sound), with envelopes that shape the attack
// and the release.
#include "resources/demo/demo.h"

#include "engine/materials/owned_array.h"
#include "engine/materials/voice.h"
#include "engine/materials/wavegen.h"

#include <cmath>
#include <vector>

namespace {

struct VoiceRecipe {
    int32_t wave_type;            // WAVE_OVERTONE or WAVE_COORD
    std::vector<Point32> points;  // (harmonic, amplitude) or (x 0..255, y -128..127)
    double peak;                  // the table's peak, 1.0 = full scale; sets the voice volume
    float tuning;
    int32_t pan;                  // 0 left .. 64 centre .. 128 right
    std::vector<Point32> attack;  // (milliseconds, level 0..128) segments from the note start
    Point32 release;              // (milliseconds, level) after the note ends
};

struct InstrumentRecipe {
    const char* file;
    int32_t key;  // the unit's basic key: the note played before any key event
    std::vector<VoiceRecipe> voices;
};

}  // namespace

constexpr int32_t COORD_RESOLUTION = 256;
constexpr int32_t ENVELOPE_RATE = 100;   // envelope x in 1/100 s, the voice editor's unit
constexpr int32_t TABLE_POINTS = 400;    // one wave cycle at 44100 Hz

static int32_t Key(int32_t note) { return note << 8; }

// Harmonics 1 .. count, all at amplitude 128: the evaluator divides each by its number, so this
// is a band-limited sawtooth.
static std::vector<Point32> Saw(int32_t count)
{
    std::vector<Point32> points;
    for (int32_t h = 1; h <= count; h++) points.push_back({h, 128});
    return points;
}

// Odd harmonics up to `highest`: a band-limited square.
static std::vector<Point32> Square(int32_t highest)
{
    std::vector<Point32> points;
    for (int32_t h = 1; h <= highest; h += 2) points.push_back({h, 128});
    return points;
}

static const std::vector<InstrumentRecipe>& Instruments()
{
    static const std::vector<InstrumentRecipe> instruments = {
        {"lead.dvvoice", Key(69),
         {{WAVE_OVERTONE, Saw(7), 0.50, 1.000f, 64, {{6, 128}, {160, 100}}, {140, 0}},
          {WAVE_OVERTONE, Square(7), 0.32, 1.004f, 64, {{6, 128}, {160, 100}}, {140, 0}}}},
        {"bass.dvvoice", Key(33),
         {{WAVE_COORD, {{0, 96}, {120, 80}, {128, -96}, {248, -80}}, 0.42, 1.0f, 64, {{3, 128}, {250, 96}}, {60, 0}},
          {WAVE_OVERTONE, {{1, 128}}, 0.50, 1.0f, 64, {{3, 128}, {250, 96}}, {60, 0}}}},
        {"pad.dvvoice", Key(57),
         {{WAVE_OVERTONE, {{1, 128}, {2, 64}, {3, 48}, {4, 24}, {5, 16}}, 0.45, 0.997f, 36, {{350, 128}, {400, 104}}, {700, 0}},
          {WAVE_OVERTONE, {{1, 128}, {2, 64}, {3, 48}, {4, 24}, {5, 16}}, 0.45, 1.003f, 92, {{350, 128}, {400, 104}}, {700, 0}}}},
        // The second voice is an inharmonic partial that dies away first, as in a struck bar.
        {"bell.dvvoice", Key(81),
         {{WAVE_OVERTONE, {{1, 128}, {2, 24}}, 0.55, 1.0f, 64, {{2, 128}, {1800, 0}}, {400, 0}},
          {WAVE_OVERTONE, {{1, 128}}, 0.22, 3.5f, 64, {{1, 128}, {500, 0}}, {200, 0}}}},
        {"pluck.dvvoice", Key(69),
         {{WAVE_COORD, {{0, 120}, {232, -120}}, 0.60, 1.0f, 64, {{2, 128}, {420, 0}}, {80, 0}},
          {WAVE_OVERTONE, {{1, 128}, {2, 64}}, 0.20, 2.0f, 64, {{1, 128}, {120, 0}}, {60, 0}}}},
        {"organ.dvvoice", Key(60),
         {{WAVE_OVERTONE, {{1, 128}, {2, 110}, {3, 90}, {4, 64}, {6, 48}, {8, 40}}, 0.65, 1.0f, 64, {{6, 128}}, {50, 0}},
          {WAVE_OVERTONE, {{1, 128}}, 0.25, 0.5f, 64, {{6, 128}}, {50, 0}}}},
        {"flute.dvvoice", Key(72),
         {{WAVE_OVERTONE, {{1, 128}, {2, 28}, {3, 12}}, 0.70, 1.0f, 64, {{90, 128}, {200, 112}}, {120, 0}}}},
        {"brass.dvvoice", Key(60),
         {{WAVE_OVERTONE, {{1, 128}, {2, 128}, {3, 120}, {4, 110}, {5, 100}, {6, 90}, {7, 80}, {8, 70}, {9, 60}, {10, 50}},
           0.50, 1.0f, 64, {{45, 128}, {180, 100}}, {110, 0}},
          {WAVE_OVERTONE, Saw(6), 0.30, 1.005f, 64, {{45, 128}, {180, 100}}, {110, 0}}}},
        {"strings.dvvoice", Key(57),
         {{WAVE_OVERTONE, Saw(8), 0.40, 0.996f, 40, {{500, 128}}, {600, 0}},
          {WAVE_OVERTONE, Saw(8), 0.40, 1.004f, 88, {{500, 128}}, {600, 0}}}},
    };
    return instruments;
}

// The volume that gives the wave its wanted peak: the evaluators scale linearly with it.
static int32_t VolumeForPeak(const VoiceRecipe& recipe)
{
    WaveGen_Set(recipe.points.data(), static_cast<int32_t>(recipe.points.size()), 128, TABLE_POINTS,
                COORD_RESOLUTION);
    double highest = 0.0;
    for (int32_t i = 0; i < TABLE_POINTS; i++) {
        double w = recipe.wave_type == WAVE_OVERTONE ? WaveGen_Overtone(i) : WaveGen_Coord(i);
        highest = std::fmax(highest, std::fabs(w));
    }
    return highest > 0.0 ? static_cast<int32_t>(128.0 * recipe.peak / highest) : 0;
}

static bool CopyPoints(std::unique_ptr<Point32[]>* dst, const std::vector<Point32>& src)
{
    *dst = OwnedArray_New<Point32>(static_cast<int64_t>(src.size()));
    if (!*dst) return false;
    for (size_t i = 0; i < src.size(); i++) (*dst)[i] = src[i];
    return true;
}

static bool BuildVoice(const VoiceRecipe& recipe, Voice* voice)
{
    voice->basic_key = DEMO_WAVE_KEY;
    voice->volume = VolumeForPeak(recipe);
    voice->pan = recipe.pan;
    voice->tuning = recipe.tuning;
    voice->play_flags = PLAY_LOOP | PLAY_SMOOTH;  // a wave is one cycle: it must repeat
    voice->content_flags = HAS_WAVE | HAS_ENVELOPE;
    voice->wave_type = recipe.wave_type;
    voice->wave_point_count = static_cast<int32_t>(recipe.points.size());
    voice->wave_resolution = recipe.wave_type == WAVE_COORD ? COORD_RESOLUTION : 0;
    // The recipes give milliseconds; a segment keeps at least one step, so an attack stays
    // an attack.
    std::vector<Point32> envelope = recipe.attack;
    envelope.push_back(recipe.release);
    for (Point32& p : envelope) p.x = (p.x + 9) / 10;
    voice->env_rate = ENVELOPE_RATE;
    voice->env_attack_count = static_cast<int32_t>(recipe.attack.size());
    voice->env_sustain_count = 0;
    voice->env_release_count = 1;
    return CopyPoints(&voice->wave_points, recipe.points) && CopyPoints(&voice->env_points, envelope);
}

static bool WriteVoiceFile(FILE* file, const void* context)
{
    return VoiceMaterial_Write(file, static_cast<const VoiceMaterial*>(context), nullptr);
}

bool DemoVoices_Write(const std::string& folder)
{
    for (const InstrumentRecipe& recipe : Instruments()) {
        VoiceMaterial material;
        material.basic_key = recipe.key;
        bool ok = VoiceMaterial_SetVoiceCount(&material, static_cast<int32_t>(recipe.voices.size()));
        for (size_t v = 0; ok && v < recipe.voices.size(); v++) ok = BuildVoice(recipe.voices[v], &material.voices[v]);
        ok = ok && DemoFile_Save(folder + "/" + recipe.file, WriteVoiceFile, &material);
        VoiceMaterial_Release(&material);
        if (!ok) return false;
    }
    return true;
}
