// The audio output's messages shown as the programs show theirs: in a message box. For the
// programs that run the audio output themselves (composer, voice editor).
#pragma once

// Routes the output's messages ("release WAVEMAPPER", "fatal") to the message box. Call once
// at start-up, before the output starts. User-interface thread only.
void AudioMessages_Install();
