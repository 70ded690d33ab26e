// The song's delay table: feedback echoes, each on one group's signal. Slots are created at
// start-up; the settings are saved with the project; the ring buffers are sized for the current
// tempo and sound format and re-created whenever either changes. User-interface thread, except
// that the renderer reads and advances the buffers while a song plays.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/memory_limit.h"

constexpr int32_t DELAY_MAX = 2;
// The longest ring buffer a delay may have, in samples: one channel's buffer stays below the
// engine's block limit (about 6 minutes at 44100 Hz). A longer delay cannot be prepared.
constexpr int32_t DELAY_LENGTH_MAX = static_cast<int32_t>((ENGINE_BLOCK_MAX - 1) / sizeof(int32_t));

enum DelayScale : int32_t { DELAYSCALE_BEAT = 0, DELAYSCALE_MEASURE = 1, DELAYSCALE_SECOND = 2 };

struct DelayRecord {
    int32_t prepared;
    int32_t scale;            // DelayScale
    int32_t group;
    float rate;               // percent fed back, 0 to 100
    float frequency;          // echoes per scale unit (hertz for seconds), 0 to 100
    int32_t buffer_length;    // samples per ring buffer; 0 = the delay does nothing
    int32_t position;         // current ring-buffer index
    std::unique_ptr<int32_t[]> buffers[2];  // one per output channel (only [0] in mono)
    int32_t rate_int;         // rate truncated, for the mixer
};

// Allocates `count` empty slots (replacing any table). False on allocation failure.
bool Delays_Create(int32_t count);
// Frees every buffer and the table.
void Delays_Release();
// Frees every buffer and empties every slot (settings included).
void Delays_Reset();
int32_t Delays_Count();
// The slot's record, or null when index is out of range.
DelayRecord* Delay_GetRecord(int32_t index);
// Copies the four settings out; false when index is out of range.
bool Delay_Get(int32_t index, int32_t* scale, float* frequency, float* rate, int32_t* group);
// Stores the four settings; buffers are not touched.
bool Delay_Set(int32_t index, int32_t scale, float frequency, float rate, int32_t group);
// Fills the first empty slot (group lowered to the group count − 1). False when none is empty.
bool Delay_Add(int32_t scale, float frequency, float rate, int32_t group);
// Frequency and rate both nonzero: the delay sounds and is saved.
bool Delay_IsActive(int32_t index);
// Samples one ring buffer of the record needs at this rate and timing, before truncation: 0 for
// an inactive delay, NaN or infinity for damaged timing (tempo or frequency 0 or undefined).
double Delay_Length(const DelayRecord* record, int32_t samples_per_second, int32_t beat_num, float beat_tempo);
// Re-creates the record's ring buffers for the format and timing. False — with no buffers left
// behind, so the delay is silent, and its settings kept — when its length is beyond
// DELAY_LENGTH_MAX or undefined, or memory runs out.
bool Delay_Prepare(DelayRecord* record, int32_t channels, int32_t samples_per_second,
                   int32_t beat_num, float beat_tempo);
// Delay_Prepare on every slot with the master's timing. False when any slot failed; that slot
// stays silent with its settings (a project saved afterwards keeps them), the others are ready.
bool Delays_PrepareAll(int32_t channels, int32_t samples_per_second, int32_t bits_per_sample);
// Silences every ring buffer (the position stays).
void Delays_ClearBuffers();
