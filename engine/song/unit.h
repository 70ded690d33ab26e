// The unit table: up to 32 instrument units, filled from the front, each with its material (a
// PCM sample, a synthesized voice material or a noise design, held as voices and tones), one
// event list per kind in the song's event pool, and its play state for the sampler.
//
// User-interface thread only. While a song plays the audio thread reads the units (and writes
// their play state and tones); the programs then neither add, remove, move nor edit units.
#pragma once

#include "engine/materials/voice.h"
#include "engine/song/event_list.h"
#include "engine/song/groups.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t UNIT_MAX = 32;
constexpr int32_t UNIT_NAME_SIZE = 20;  // bytes with the terminator
constexpr int32_t UNIT_NAME_MAX = 16;   // bytes the dialogs and files allow

struct UnitRecord {
    int32_t in_use = 0;
    int32_t selected = 0;  // selected in the composer
    int32_t played = 0;    // audible when playback mutes unplayed units
    int32_t id = 0;        // unique among the units; events carry its low 16 bits
    char name[UNIT_NAME_SIZE] = {};
    EventList lists[EVENTKIND_NUM];
    int32_t group = 0;
    int32_t material_kind = 0;  // MATERIAL_PCM, MATERIAL_VOICE or MATERIAL_NOISE
    float correct = 0.0f;       // pitch factor of every voice; beats of a beat-fitted voice
    // The unit's basic key (key × 256; what a key event of 0x6000 stands for), its voices and
    // one tone per voice.
    VoiceMaterial material;

    // Play state (the sampler's).
    EventRecord* cursor[EVENTKIND_NUM] = {};
    int32_t on = 0;
    int32_t active = 0;
    int32_t on_length = 0;
    int32_t on_elapsed = 0;
    int32_t key_now = 0;
    int32_t key_start = 0;
    int32_t key_delta = 0;
    int32_t porta_count = 0;
    int32_t porta_length = 0;
    int32_t pan = 0;
    int32_t volume = 0;
    int32_t velocity = 0;
};

// Allocates `maximum` empty slots and the song's event pool of `pool_size` records (0: units
// without events, every Unit_AddEvent fails). On failure frees both and returns false.
bool Units_Create(int32_t maximum, int32_t pool_size);
// Removes every unit and frees the slots and the pool; the maximum becomes 0.
void Units_Release();
// Removes every unit and empties the event pool.
void Units_Clear();
// Slots holding a unit.
int32_t Units_Count();
int32_t Units_GetMax();
// The unit in slot `index`, or null for an index out of range or an empty slot.
UnitRecord* Unit_Get(int32_t index);
// The unit with identity `id` among the first Units_Count() slots, or null.
UnitRecord* Unit_FindById(int32_t id);
// The slot that holds `unit`, or -1.
int32_t Unit_GetIndex(const UnitRecord* unit);
// Empties the unit's lists, frees its material and closes the gap in the table. False for an
// empty slot.
bool Unit_Remove(int32_t index);
// Moves the unit at `from` to `to` (lowered to count − 1), shifting those between.
void Unit_Move(int32_t from, int32_t to);
// Every unit's `selected` = value; a nonzero value also sets every `played`.
void Units_SetSelected(int32_t value);
// The largest end position of all lists of all units.
int32_t Units_GetLastClock();
int32_t Units_GetEventPoolSize();
int32_t Units_CountUsedEvents();
// The song's event pool, for the operations that work on unit lists directly.
EventPool* Units_GetEventPool();
// Frees the unit's voices and tones and gives it `count` zeroed ones. On failure it has none.
bool Unit_SetVoiceCount(UnitRecord* unit, int32_t count);
// Names the unit with the first `length` bytes of `text`, at most UNIT_NAME_MAX of them and never
// half a UTF-8 character: a character that would cross the limit is left out whole.
void Unit_SetName(UnitRecord* unit, const char* text, size_t length);

// The material kind a file holds by its extension, compared without regard to case: ".wav"
// MATERIAL_PCM, ".dvvoice" MATERIAL_VOICE, ".dvnoise" MATERIAL_NOISE; 0 for any other name (the
// extension must follow at least one character of the file name).
int32_t Unit_MaterialKindOfPath(const char* path);
// Frees the unit's voices and tones and gives it one voice with the defaults of a PCM or noise
// material (Voice_InitPcm, Voice_InitNoise). False for another kind or when memory runs out (the
// unit then has no voices).
bool Unit_InitOneVoice(UnitRecord* unit, int32_t material_kind);
// Replaces the unit's material with the one `stream` holds, read as `material_kind`: a WAV file
// into one PCM voice (looping when its body lasts 5 ms or less), a .dvvoice image (its voices and
// the file's basic key), a .dvnoise design into one noise voice. On success the material kind is
// set and the old voices and tones are freed (stop previews sounding from them first); the basic
// key of a PCM or noise material, `correct`, the name, group and events stay. On failure the unit
// is left as it was; *newer_format (optional) tells a newer file from a damaged one.
bool Unit_ReadMaterial(UnitRecord* unit, int32_t material_kind, DataStream* stream, bool* newer_format);
// The same from a file whose extension names the kind (Unit_MaterialKindOfPath); an unknown
// extension or a file that cannot be opened fails with the unit as it was.
bool Unit_LoadMaterial(UnitRecord* unit, const char* path, bool* newer_format);

// Adds a unit from a WAV file. False (table unchanged) when the table is full or the file cannot
// be read.
bool Unit_AddPcm(const char* wav_path);
// Adds a unit from a .dvvoice file; *newer_format (optional) is set for a newer file.
bool Unit_AddVoice(const char* path, bool* newer_format);
// Adds a unit from a .dvnoise file; *newer_format (optional) is set for a newer file.
bool Unit_AddNoise(const char* path, bool* newer_format);
// The same three from an open stream (the start of the stream is the start of the file).
bool Unit_AddPcmStream(DataStream* stream);
bool Unit_AddVoiceStream(DataStream* stream, bool* newer_format);
bool Unit_AddNoiseStream(DataStream* stream, bool* newer_format);
// Adds a unit without voices (the project reader fills it); group lowered to the group count − 1.
bool Unit_AddEmpty(int32_t material_kind, int32_t group);
// Adds a copy of the unit at `index` with its own identity and material but no events.
bool Unit_Duplicate(int32_t index);

// Inserts an event into the unit's list of `kind`, tagged with its identity. 0 for a kind above
// 11 or a full pool.
int Unit_AddEvent(UnitRecord* unit, int32_t kind, int32_t clock, int32_t value);
// EventList_DeleteRange on the unit's list of `kind`; 0 for a kind outside 0 .. 11.
int32_t Unit_DeleteEvents(UnitRecord* unit, int32_t kind, int32_t from, int32_t to);
// Adds delta to the values in [from, to) within the kind's bounds (key 0 .. 0xBFFF; pan,
// velocity and volume 0 .. 128). Returns the number of events changed.
int32_t Unit_AddEventValues(UnitRecord* unit, int32_t kind, int32_t from, int32_t to, int32_t delta);
