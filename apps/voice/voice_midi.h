// The MIDI keys of the voice editor: a note-on plays the voice being edited at the note's key and
// velocity (0 … 127 scaled to 0 … 128), as a computer key does (an operation sound of unit 0,
// its key marked while it sounds); the sustain pedal (controller 64) holds released notes until it
// is let go; pitch bend reaches two semitones either way. User-interface thread only.
#pragma once

#include <cstdint>

constexpr int32_t VOICE_MIDI_BEND_SEMITONES = 2;

// One MSG_MIDI message (platform/midi.h). Returns whether the keyboard's marks changed.
bool VoiceMidi_OnMessage(uintptr_t packed);
// Releases every MIDI note and forgets pedal and bend (before the sound output is reconfigured,
// and at exit).
void VoiceMidi_StopAll();
// Serial of the operation sound MIDI note `note` (0 … 127) plays, −1 for none.
int32_t VoiceMidi_GetSerial(int32_t note);
