/*
 * Lets a command go ahead when idle; otherwise it shows a message and refuses.
 */
#include "apps/arrange/play_state.h"

#include "engine/sampler/play_tune.h"
#include "framework/language.h"

bool PlayState_CheckNotPlaying(Window* window)
{
    if (!PlayTune_IsPlaying()) return true;
    Message_Show(window, "Playing Now..", Language_GetTitle());
    return false;
}
