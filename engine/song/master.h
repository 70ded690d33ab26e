// The song's master timing (beats, tempo, clocks per beat, measures, repeat and last measure).
// One master per process; every function works on it. User-interface thread only, except the
// plain reads, which playback also makes while the composer refuses edits.
#pragma once

#include <cstdint>

struct MasterRecord {
    int32_t beat_num;     // beats per measure
    float beat_tempo;     // beats per minute
    int32_t beat_clock;   // clocks per beat
    int32_t meas_num;     // measures in the song, at least 1 once set through the length operations
    int32_t repeat_meas;  // where a looping playback resumes
    int32_t last_meas;    // where playback ends; 0 = after meas_num measures
};

constexpr int32_t MASTER_DEFAULT_BEAT_NUM = 4;
constexpr float MASTER_DEFAULT_BEAT_TEMPO = 120.0f;
constexpr int32_t MASTER_DEFAULT_BEAT_CLOCK = 480;

// Sets the six fields to their defaults (4 beats, 120 bpm, 480 clocks, 1 measure, 0, 0).
void Master_Reset();
// Stores the three values as given; no checks (the dialogs validate).
void Master_Set(int32_t beat_num, float beat_tempo, int32_t beat_clock);
// Writes the three values to the pointers that are not null.
void Master_Get(int32_t* beat_num, float* beat_tempo, int32_t* beat_clock);
// A copy of the whole record.
MasterRecord Master_GetRecord();

int32_t Master_GetBeatNum();
float Master_GetBeatTempo();
int32_t Master_GetBeatClock();
int32_t Master_GetMeasNum();
int32_t Master_GetRepeatMeas();
int32_t Master_GetLastMeas();
// last_meas when it is not 0, otherwise meas_num: where playback and the WAV build stop.
int32_t Master_GetPlayMeas();

// measure × beat_num × beat_clock + beat × beat_clock + clock, in 32-bit arithmetic.
int32_t Master_GetClock(int32_t measure, int32_t beat, int32_t clock);
// Grows meas_num so that the song covers `clock` (never shrinks it), then normalises repeat/last.
void Master_AdjustMeasNum(int32_t clock);
// Stores count when it is above 0, then normalises repeat and last. The only way to shorten.
void Master_SetMeasNum(int32_t count);
// Store the measure, 0 when it is negative.
void Master_SetRepeatMeas(int32_t measure);
void Master_SetLastMeas(int32_t measure);

// Sample-time conversions for a given rate, from the current master.
// Samples per clock: sps × 60 / (tempo × clocks per beat).
double Master_GetSamplesPerClock(int32_t samples_per_second);
// First sample of `measure`: measure × beat_num × beat_clock × samples per clock, truncated.
int32_t Master_GetMeasureSample(int32_t measure, int32_t samples_per_second);
// Clock at sample position `sample`: sample / samples per clock, truncated.
int32_t Master_GetSampleClock(int32_t sample, int32_t samples_per_second);
// Samples in `measures` measures: sps × 60 × (measures × beat_num) / tempo, truncated; 0 when
// the tempo is 0.
int32_t Master_GetMeasuresSamples(int32_t measures, int32_t samples_per_second);
