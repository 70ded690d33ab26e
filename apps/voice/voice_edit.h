// The editor form: voices A and B of unit 0 in a two-slot unit table, in fixed storage that edits,
// loads, undo and copies fill in place, and the tone rebuilds that keep the sounding notes in step
// with it. User-interface thread only.
#pragma once

#include <cstdint>

#include "engine/song/unit.h"

// Editor form capacities.
constexpr int32_t VOICE_WAVE_SLOTS = 31;      // wave pairs: 31 harmonics or up to 16 points
constexpr int32_t VOICE_COORD_POINTS_MAX = 16;
constexpr int32_t VOICE_ENVELOPE_SLOTS = 9;   // 8 attack slots and the release point
constexpr int32_t VOICE_ATTACK_SLOTS = 8;
constexpr int32_t VOICE_RELEASE_SLOT = 8;
constexpr int32_t VOICE_EDIT_RESOLUTION = 200;
constexpr int32_t VOICE_UNIT_KEY = 0x4500;

// Makes the unit table and unit 0 with both voices at their defaults. On failure says so in a box
// and returns false with nothing left allocated.
bool VoiceEdit_Create();
// Releases the unit table; safe when none was made, and more than once.
void VoiceEdit_Release();

// Unit 0's voice `index` (0 A, 1 B); null before VoiceEdit_Create.
Voice* VoiceEdit_GetVoice(int32_t index);
UnitRecord* VoiceEdit_GetUnit();
// The default voice of `index`; voice B keeps its volume.
void VoiceEdit_SetDefault(Voice* voice, int32_t index);
// The coordinate default of voice `index` (A the three-point triangle, B a single point) and the
// overtone default (31 harmonics, A with harmonic 1 at 128); volume untouched.
void VoiceEdit_SetCoordDefault(Voice* voice, int32_t index);
void VoiceEdit_SetOvertoneDefault(Voice* voice, int32_t index);
// The voice the panels show and edit, 0 or 1.
void VoiceEdit_SetCurrent(int32_t index);
void VoiceEdit_ToggleCurrent();
int32_t VoiceEdit_GetCurrent();

// Copies every field of voice `from` into voice `to` (0 or 1) within the fixed storage and
// refreshes the tones; nothing for from == to.
void Voice_Copy(int32_t from, int32_t to);

// Unit 0's tones made anew for the running output (after it starts); false without an output or
// when building fails.
bool VoiceEdit_BuildTones();
// Tone refreshes of unit 0 at the running output format, each under the audio lock; sounding
// notes follow.
void VoiceEdit_RefreshWaves();
void VoiceEdit_RefreshEnvelopes();
void VoiceEdit_RefreshSteps();
// Envelope, waves, steps.
void VoiceEdit_RefreshAll();

// A voice heard or not while playing in the editor (the mute toggles): a muted voice's tone is
// built silent, so a held note falls silent at once and comes back at once; the voice itself, and
// so the file, are untouched. Setting one rebuilds the waves.
void VoiceEdit_SetMuted(int32_t voice, bool muted);
bool VoiceEdit_IsMuted(int32_t voice);
// Both heard again, without a rebuild (start-up).
void VoiceEdit_ClearMutes();
