// The release, pan and correct sliders below the envelope: their panels, knobs and values.
#include <cmath>

#include "apps/voice/resources.h"
#include "apps/voice/voice_local.h"
#include "framework/draw.h"

static int g_looks[3];  // release, pan, correct

// The tuning as the correct slider shows it: (tuning − 1) × 10000, halves away from zero.
static int CorrectValue(float tuning)
{
    return static_cast<int>(std::lround((static_cast<double>(tuning) - 1.0) * 10000.0));
}

void VoiceSliders_Draw()
{
    const Voice* voice = VoiceEdit_GetVoice(VoiceEdit_GetCurrent());
    const int release = voice ? voice->env_points[VOICE_RELEASE_SLOT].x : 1;
    const int pan = voice ? voice->pan : 64;
    const int correct = voice ? CorrectValue(voice->tuning) : 0;

    const Rect release_panel = {264, 168, 496, 192};
    Draw_Sprite(264, 168, Piece_Rect(ETCETERA_RELEASE), SLOT_ETCETERA);
    Draw_Sprite(264 + release / 10 + 112, 174, Piece_Rect(VSYMBOL_KNOB, g_looks[0]), SLOT_SYMBOL);
    Draw_Number(release_panel, 344, 176, release / 10, 3);

    const Rect pan_panel = {264, 192, 496, 224};
    Draw_Sprite(264, 192, Piece_Rect(ETCETERA_PAN), SLOT_ETCETERA);
    Draw_Sprite(264 + pan + 80, 206, Piece_Rect(VSYMBOL_KNOB, g_looks[1]), SLOT_SYMBOL);
    Draw_Number(pan_panel, 312, 208, pan, 3);

    const Rect correct_panel = {264, 224, 496, 256};
    Draw_Sprite(264, 224, Piece_Rect(ETCETERA_CORRECT), SLOT_ETCETERA);
    Draw_Sprite(264 + correct / 2 + 144, 238, Piece_Rect(VSYMBOL_KNOB, g_looks[2]), SLOT_SYMBOL);
    Draw_Number(correct_panel, 312, 240, correct, 3);
}
