// The sound configuration dialog: the live output's format, device and buffer length, and in the
// composer also the format of built WAV files. User-interface thread only.
#pragma once

#include "framework/dialogs_about.h"
#include "framework/sound_config.h"

// Shows "DLG_CONFIG" of `program` with `config`. Returns 1 when "Ok" accepted the values, which
// then replace `config`; 0 for "Cancel" (`config` untouched). The voice editor's and the
// player's dialogs have no build group: they store build channels 1, bits 8 and rate 11025.
int ConfigDialog_Run(Window* owner, SoundConfig* config, int program);
