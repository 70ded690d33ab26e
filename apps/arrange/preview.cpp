#include "apps/arrange/preview.h"

#include "engine/audio/op_sound.h"
#include "engine/song/unit.h"

static int32_t g_serial = -1;

void Preview_Start(int32_t unit_index, float ratio, int32_t pan, int32_t velocity)
{
    OpSound_Stop(g_serial, true);
    g_serial = -1;
    const UnitRecord* unit = Unit_Get(unit_index);
    if (!unit || !unit->in_use || !unit->material.tones || unit->material.voice_count <= 0) return;
    const int32_t mode = unit->material.voices && (unit->material.voices[0].play_flags & PLAY_LOOP) ? 1 : 0;
    g_serial = OpSound_Start(unit->material.tones.get(), unit->material.voice_count, mode, ratio, PREVIEW_TAIL_MS, pan,
                             velocity);
}

void Preview_SetRatio(float ratio) { OpSound_SetPitch(g_serial, ratio); }

void Preview_Release() { OpSound_Stop(g_serial, false); }

void Preview_StopAll()
{
    OpSound_StopAll();
    g_serial = -1;
}
