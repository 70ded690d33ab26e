// The composer's previews: one operation sound at a time, of a unit, started by a press in the
// roll, the keyboard or the unit rows and released when the gesture ends. Does nothing without
// sound output (the operation sounds have no slots then). User-interface thread only.
#pragma once

#include <cstdint>

// Stops the previous preview at once and starts the unit at `index` (if in use and prepared) at
// pitch factor `ratio`; pan and velocity −1 mean 64 and 104.
void Preview_Start(int index, float ratio, int pan, int velocity);
// Starts the unit as Preview_Start does but beside the preview, for notes that sound together
// (the MIDI keys): returns the operation sound's serial (−1 when none could start), which the
// caller releases.
int32_t Preview_StartNote(int index, float ratio, int pan, int velocity);
// Changes the running preview's pitch factor while its unit still exists.
void Preview_SetRatio(float ratio);
// Lets the preview go into its release.
void Preview_Release();
// Serial of the last preview started (−1 when none could start).
int32_t Preview_GetSerial();
// Frequency ratio of roll row `row` for a unit with `basic_key`.
float Preview_RowRatio(int row, int32_t basic_key);
// Silences every operation sound at once. Call before tones a sound may read are freed:
// loading, initialising, reconfiguring the output, removing a unit, shutting down.
void Preview_StopAll();
