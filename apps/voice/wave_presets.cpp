// The six wave presets of the preset column, for coordinate and overtone voices, and the random
// draws of the random preset.
#include <cstdlib>
#include <ctime>

#include "apps/voice/wave_presets.h"

#include "apps/voice/voice_edit.h"

// Turns a preset number into new wave data in the voice's own point array. WavePreset_Apply picks
// the coordinate or overtone branch by wave type, and that branch writes the points and usually
// the volume. Coordinate shapes also set the point count, while overtone shapes leave it alone and
// treat each slot's y as a level. The random presets draw through Random_Range, which shares the
// process-wide std::rand state.
constexpr int32_t COORD_PRESET_VOLUME = 64;

static int g_fixed_seconds = -1;

// Any negative value returns to the clock. This fixes only how many draws are skipped, so the
// results still depend on the state of std::rand.
void Random_FixSeconds(int seconds) { g_fixed_seconds = seconds; }

static int LocalSeconds()
{
    if (g_fixed_seconds >= 0) return g_fixed_seconds;
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local.tm_sec;
}

// Both ends are included, and high must not be below low: high = low - 1 would divide by zero. For
// -100 to 100 the remainder is taken by 201, giving 0 to 200 before low is added.
int Random_Range(int low, int high)
{
    // The generator is never seeded; skipping a few draws by the clock varies the result.
    for (int i = LocalSeconds() % 10; i > 0; i--) (void)std::rand();
    const int r = std::rand();
    return low + r % (high - low + 1);
}

// Point 0 keeps its x and gets y 0; the table goes in from slot 1, so the array needs room for
// count + 1 points.
static void CoordPoints(Voice* voice, const Point32* points, int count)
{
    voice->wave_points[0].y = 0;
    for (int i = 0; i < count; i++) voice->wave_points[i + 1] = points[i];
    voice->wave_point_count = count + 1;
    voice->volume = COORD_PRESET_VOLUME;
}

static void CoordRandom(Voice* voice)
{
    // The count includes point 0, which is left as it was; a draw of 1 leaves it as the only
    // point.
    const int n = Random_Range(1, VOICE_COORD_POINTS_MAX - 1);
    Point32* p = voice->wave_points.get();
    for (int i = 1; i < n; i++) {
        p[i].x = Random_Range(1, VOICE_EDIT_RESOLUTION - 1);
        p[i].y = Random_Range(-100, 100);
    }
    // Equal x keep their order: two points may share an x.
    for (int pass = 1; pass < n; pass++) {
        for (int i = 1; i + 1 < n; i++) {
            // A strict comparison is what keeps points of equal x in their drawn order.
            if (p[i].x > p[i + 1].x) {
                const Point32 t = p[i];
                p[i] = p[i + 1];
                p[i + 1] = t;
            }
        }
    }
    voice->wave_point_count = n;
    voice->volume = COORD_PRESET_VOLUME;
}

static void CoordPreset(Voice* voice, int preset)
{
    static const Point32 kSine[] = {{25, 52}, {50, 64}, {75, 52}, {125, -52}, {150, -64}, {175, -52}};
    static const Point32 kTriangle[] = {{50, 64}, {150, -64}};
    static const Point32 kSawtooth[] = {{1, 32}, {199, -32}};
    static const Point32 kSquare[] = {{1, 32}, {99, 32}, {100, -32}, {199, -32}};
    switch (preset) {
    case PRESET_SINE:
        for (int i = 0; i < VOICE_COORD_POINTS_MAX; i++) voice->wave_points[i].y = 0;
        CoordPoints(voice, kSine, 6);
        break;
    case PRESET_TRIANGLE: CoordPoints(voice, kTriangle, 2); break;
    case PRESET_SAWTOOTH: CoordPoints(voice, kSawtooth, 2); break;
    case PRESET_SQUARE: CoordPoints(voice, kSquare, 4); break;
    case PRESET_RANDOM: CoordRandom(voice); break;
    case PRESET_FLIP:
        // Slots past the current count are negated too; count and volume stay.
        for (int i = 0; i < VOICE_COORD_POINTS_MAX; i++) voice->wave_points[i].y = -voice->wave_points[i].y;
        break;
    default: break;
    }
}

static void OvertonePreset(Voice* voice, int preset)
{
    Point32* p = voice->wave_points.get();
    // Only the sine limits itself to the voice's count; the other presets write all
    // VOICE_WAVE_SLOTS entries, so the array must hold that many.
    const int count = voice->wave_point_count < VOICE_WAVE_SLOTS ? voice->wave_point_count : VOICE_WAVE_SLOTS;
    switch (preset) {
    case PRESET_SINE:
        p[0].y = 128;
        for (int i = 1; i < count; i++) p[i].y = 0;
        voice->volume = 32;
        break;
    case PRESET_TRIANGLE: {
        float level = 128.0f;
        int sign = 1;
        for (int i = 0; i < VOICE_WAVE_SLOTS; i++) {
            if (i % 2 != 0) {
                p[i].y = 0;
                continue;
            }
            // The cast drops the fraction but level keeps it, so the even slots run 128, -42, 14,
            // -4, 1, then 0.
            p[i].y = sign * static_cast<int32_t>(level);
            sign = -sign;
            level /= 3.0f;
        }
        voice->volume = 28;
        break;
    }
    case PRESET_SAWTOOTH:
        for (int i = 0; i < VOICE_WAVE_SLOTS; i++) p[i].y = 128;
        voice->volume = 16;
        break;
    case PRESET_SQUARE:
        for (int i = 0; i < VOICE_WAVE_SLOTS; i++) p[i].y = i % 2 == 0 ? 128 : 0;
        voice->volume = 24;
        break;
    case PRESET_RANDOM: {
        const int n = Random_Range(1, VOICE_WAVE_SLOTS - 1);
        // Draws happen only for the first n slots; n stays below VOICE_WAVE_SLOTS, so the last
        // slot is always 0.
        for (int i = 0; i < VOICE_WAVE_SLOTS; i++) p[i].y = i < n ? Random_Range(-128, 128) : 0;
        voice->volume = 28;
        break;
    }
    case PRESET_FLIP:
        for (int i = 0; i < VOICE_WAVE_SLOTS; i++) p[i].y = -p[i].y;
        break;
    default: break;
    }
}

void WavePreset_Apply(Voice* voice, int preset)
{
    // A voice without a point array is left untouched, since both branches write to it unchecked.
    if (!voice || !voice->wave_points) return;
    if (voice->wave_type == WAVE_COORD) CoordPreset(voice, preset);
    else if (voice->wave_type == WAVE_OVERTONE) OvertonePreset(voice, preset);
}
