// The audio output started from the sound settings, for the programs that run it themselves
// (composer, voice editor). User-interface thread only.
#pragma once

#include "engine/audio/audio_out.h"

struct SoundConfig;
struct Window;

// Starts the output (AudioOut_Start) at the settings' live format and buffer time, on the back
// end the settings choose, with the operation sounds' slots; `notify` after each refill, or null.
// False, with nothing running, as AudioOut_Start.
bool AudioStart_FromSettings(const SoundConfig& settings, Window* window, AudioNotifyFn notify);
