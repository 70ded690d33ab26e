// The six wave presets of the preset column, for coordinate and overtone voices, and the random
// draws of the random preset. User-interface thread only.
#pragma once

struct Voice;

enum { PRESET_SINE, PRESET_TRIANGLE, PRESET_SAWTOOTH, PRESET_SQUARE, PRESET_RANDOM, PRESET_FLIP };
// Applies `preset` to the voice as its wave type asks (coordinate or overtone); other types keep.
void WavePreset_Apply(Voice* voice, int preset);
// low … high from the unseeded standard generator, after skipping (local seconds mod 10) draws.
int Random_Range(int low, int high);
// Tests: the seconds Random_Range reads instead of the clock (-1 the clock again).
void Random_FixSeconds(int seconds);
