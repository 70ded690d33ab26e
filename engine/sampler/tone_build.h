// Tones: each voice of a unit made ready to play at an output format — its sample data, its
// envelope in samples and its pitch step. The composer keeps the song's tones prepared for the
// sound device's format; the WAV build prepares private copies for the build's format.
//
// User-interface thread (or the build thread, on private copies only).
#pragma once

#include <cstdint>

#include "engine/materials/tone.h"
#include "engine/song/unit.h"

// One cycle of a wave voice, in points, at a sample rate: 400 at 44100, 200 at 22050, 100 at
// 11025; 0 for other rates.
int32_t Tone_WaveLength(int32_t samples_per_second);

// Builds tones, envelopes and steps for the song's unit in slot `index`. False when the slot is
// empty or building fails (the unit then has no tone data).
bool Unit_PrepareTones(int32_t index, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample);
// Renders every voice's sound at the format into its tone. On failure all the unit's tone data is
// freed and the result is false.
bool Unit_BuildTones(UnitRecord* unit, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample);
// Unit_BuildTones for a copy of `source` made without PCM samples (Voice_CopyWithoutSamples): its
// PCM voices sound as the same voices of `source`. False, as above, when the voice counts differ.
bool Unit_BuildCopyTones(UnitRecord* copy, const UnitRecord* source, int32_t channels, int32_t samples_per_second,
                         int32_t bits_per_sample);
// Gives each of the unit's tones a copy of the sound data of the same voice's tone in `source`,
// built at this format (channels and bits). False, with no tone data left, when the voice counts
// differ or a tone of `source` has no data.
bool Unit_CopyToneData(UnitRecord* unit, const UnitRecord* source, int32_t channels, int32_t bits_per_sample);
// Converts every voice's envelope to (samples, level) points in its tone.
bool Unit_BuildEnvelopes(UnitRecord* unit, int32_t samples_per_second);
// Sets every tone's step from the keys, tuning and `correct` (or, beat-fitted, from the tempo).
void Unit_UpdateSteps(UnitRecord* unit, int32_t samples_per_second);
// Refills in place the tables of the unit's coordinate and overtone voices (the buffers from the
// last Unit_BuildTones at the same format). Returns the number of voices refilled.
int32_t Tone_RefreshWaves(UnitRecord* unit, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample);

// What Unit_RefreshTones rebuilds, as bits; several run in this order.
constexpr int32_t TONE_REBUILD = 8;             // Unit_BuildTones: new sample data for the format
constexpr int32_t TONE_REFRESH_ENVELOPES = 1;  // Unit_BuildEnvelopes: envelope points, release
constexpr int32_t TONE_REFRESH_WAVES = 2;      // Tone_RefreshWaves: wave points, type, volume, pan
constexpr int32_t TONE_REFRESH_STEPS = 4;      // Unit_UpdateSteps: keys, tuning, correct
constexpr int32_t TONE_REFRESH_ALL = 7;        // the three in place, without new sample data
// Rebuilds `parts` of the unit's tones at the format: the one way to change tones that sounds
// may be reading. Whoever lets sounds read them calls it under the audio lock and points them at
// the result in the same hold (OpSound_RefreshUnit). False when the build or the envelopes'
// storage fails (a failed build leaves the unit without tone data).
bool Unit_RefreshTones(UnitRecord* unit, int32_t parts, int32_t channels, int32_t samples_per_second,
                       int32_t bits_per_sample);
// Frees each tone's data and envelope and zeroes their sizes.
void Tones_Release(Tone* tones, int32_t count);
