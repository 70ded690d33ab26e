// Operation sounds: the short previews heard while editing (a key clicked on the keyboard panel
// or the piano roll), mixed into the device stream on top of whatever the song renders. A fixed
// table of slots, made by AudioOut_Start; each slot plays the tones of a unit as the sampler
// prepared them, with its own pitch factor, pan, volume and held flag.
//
// Threads: Start, Stop and SetPitch on the user-interface thread; each takes the audio lock for
// its whole work. OpSound_Mix runs on the feeder thread inside the audio lock.
//
// Memory: a slot shares its tones' sample data and envelope points with the tones it was started
// from; they must stay as they are while the slot sounds (stop previews before rebuilding tones,
// or rebuild them through OpSound_RefreshUnit, which the sounding slots follow).
#pragma once

#include <cstdint>

#include "engine/materials/tone.h"

struct UnitRecord;

constexpr int32_t OPSOUND_SLOTS = 8;           // what the programs ask for
constexpr int32_t OPSOUND_TONES_PER_SLOT = 2;

// Makes `slots` empty slots of `tones_per_slot` tones for mixing into a stream of the format (the
// audio output calls it when it starts; tests call it to mix without a device). Replaces an
// earlier table. False when memory runs out (no slots are left then).
bool OpSound_Create(int32_t slots, int32_t tones_per_slot, int32_t channels, int32_t samples_per_second,
                    int32_t bits_per_sample);
// Frees the slots; later starts return -1 and mixing adds nothing.
void OpSound_Release();

// Starts the first `count` of `tones` (at most the tones per slot) in the first free slot: `mode`
// 1 loops them (the unit's first voice has PLAY_LOOP), 0 plays them once; `pitch` multiplies
// every step; after the key is released they may sound `duration_ms` more; pan and volume 0..128,
// or -1 for 64 and 104. Returns the slot's serial, or -1 when no slot is free.
int32_t OpSound_Start(const Tone* tones, int32_t count, int32_t mode, float pitch, int32_t duration_ms, int32_t pan,
                      int32_t volume);
// Releases the key of the sound with this serial: its tones enter their release and the duration
// starts to run out; `immediate` silences it at once. Unknown serials are ignored.
void OpSound_Stop(int32_t serial, bool immediate);
// Silences every slot at once. Call before the tones any sound may read are freed or rebuilt (a
// song loaded or reset, a unit removed, the output's format changed).
void OpSound_StopAll();
// Sets the pitch factor of the sound with this serial.
void OpSound_SetPitch(int32_t serial, float pitch);
// Rebuilds `parts` (TONE_REBUILD, TONE_REFRESH_*) of the unit's tones with Unit_RefreshTones at
// the slots' format, inside the audio lock, and lets every sound started from those tones follow
// in the same hold: the new step, sample data and envelope, its position and envelope stage kept
// where they still fit. False when there are no slots (no audio output) — the tones are then
// untouched — or when Unit_RefreshTones fails.
bool OpSound_RefreshUnit(UnitRecord* unit, int32_t parts);
// Adds the sounding slots to the device bytes of one refill (one or two ranges, the second may be
// empty), frame by frame, advancing them. Every frame passes through the playback offset and the
// device clamp (1..255 for 8 bits, ±32766 for 16), whether a slot sounds or not. Nothing is added
// before OpSound_Create.
void OpSound_Mix(uint8_t* first, int32_t first_bytes, uint8_t* second, int32_t second_bytes);
// Slots sounding now (a debugging aid and for tests).
int32_t OpSound_CountActive();
// Whether the sound with this serial sounds with its key still held.
bool OpSound_IsHeld(int32_t serial);
