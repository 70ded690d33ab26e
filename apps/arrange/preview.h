// The composer's edit preview: one operation sound of a unit at a time, started by a press in the
// unit list, the keyboard or the roll and released when the press ends. User-interface thread only.
#pragma once

#include <cstdint>

// How long a released preview may still sound.
constexpr int32_t PREVIEW_TAIL_MS = 100;

// Cuts the previous preview off and starts the unit's tones at `ratio`, with pan and volume
// (velocity) 0..128 or −1 for the defaults. Nothing starts for an index without a unit in use or
// while the sound output does not run.
void Preview_Start(int32_t unit_index, float ratio, int32_t pan, int32_t velocity);
// The running preview's pitch factor.
void Preview_SetRatio(float ratio);
// Lets the running preview end (its release and tail).
void Preview_Release();
// Silences every operation sound at once. Call before tones a sound may read are freed: loading,
// initialising, reconfiguring the output, removing a unit, shutting down.
void Preview_StopAll();
