/*
 * Keeps the serial and unit index of one running preview, so that later pitch changes and the
 * release reach the sound Preview_Start began, while Preview_StartNote leaves both untouched.
 */
#include "apps/arrange/preview.h"

#include "engine/audio/op_sound.h"
#include "engine/materials/key_ratio.h"
#include "engine/song/unit.h"

constexpr int32_t PREVIEW_DURATION_MS = 100;
constexpr int32_t PREVIEW_KEY_TOP = 0x6C00;  // semitone 108, the roll's row 0

static int32_t g_serial = -1;
static int g_unit = -1;

int32_t Preview_StartNote(int index, float ratio, int pan, int velocity)
{
    const UnitRecord* unit = Unit_Get(index);
    if (!unit || unit->material.voice_count <= 0 || !unit->material.tones || !unit->material.voices) return -1;
    // The first voice alone decides the mode for the whole sound.
    int32_t mode = (unit->material.voices[0].play_flags & PLAY_LOOP) ? 1 : 0;
    return OpSound_Start(unit->material.tones.get(), unit->material.voice_count, mode, ratio, PREVIEW_DURATION_MS,
                         pan < 0 ? 64 : pan, velocity < 0 ? 104 : velocity);
}

void Preview_Start(int index, float ratio, int pan, int velocity)
{
    // The old sound must be stopped before g_serial is overwritten, as its serial is kept nowhere
    // else.
    OpSound_Stop(g_serial, true);
    g_unit = index;
    g_serial = Preview_StartNote(index, ratio, pan, velocity);
}

void Preview_SetRatio(float ratio)
{
    if (Unit_Get(g_unit)) OpSound_SetPitch(g_serial, ratio);
}

void Preview_Release()
{
    OpSound_Stop(g_serial, false);
}

int32_t Preview_GetSerial() { return g_serial; }

float Preview_RowRatio(int row, int32_t basic_key)
{
    // A row is 256 key units: row 3 with basic key 0x4500 asks for the ratio of 0x2400.
    return KeyRatio_Get(PREVIEW_KEY_TOP - 256 * row - basic_key);
}

void Preview_StopAll()
{
    OpSound_StopAll();
    g_serial = -1;
}
