/*
 * Holds the song's one timing record and converts between measures, beats, clocks and samples with
 * it. The measure count changes through Master_AdjustMeasNum and Master_SetMeasNum, which then
 * pull the repeat and last measures back into range. The conversions read the current beat
 * settings at each call, so results obtained before a Master_Set no longer match afterwards.
 */
#include "engine/song/master.h"

#include "engine/base/int32_math.h"

static MasterRecord master = {MASTER_DEFAULT_BEAT_NUM, MASTER_DEFAULT_BEAT_TEMPO,
                              MASTER_DEFAULT_BEAT_CLOCK, 1, 0, 0};

void Master_Reset()
{
    master = {MASTER_DEFAULT_BEAT_NUM, MASTER_DEFAULT_BEAT_TEMPO, MASTER_DEFAULT_BEAT_CLOCK, 1, 0, 0};
}

void Master_Set(int32_t beat_num, float beat_tempo, int32_t beat_clock)
{
    master.beat_num = beat_num;
    master.beat_tempo = beat_tempo;
    master.beat_clock = beat_clock;
}

void Master_Get(int32_t* beat_num, float* beat_tempo, int32_t* beat_clock)
{
    if (beat_num) *beat_num = master.beat_num;
    if (beat_tempo) *beat_tempo = master.beat_tempo;
    if (beat_clock) *beat_clock = master.beat_clock;
}

MasterRecord Master_GetRecord() { return master; }
int32_t Master_GetBeatNum() { return master.beat_num; }
float Master_GetBeatTempo() { return master.beat_tempo; }
int32_t Master_GetBeatClock() { return master.beat_clock; }
int32_t Master_GetMeasNum() { return master.meas_num; }
int32_t Master_GetRepeatMeas() { return master.repeat_meas; }
int32_t Master_GetLastMeas() { return master.last_meas; }

int32_t Master_GetPlayMeas()
{
    // A last measure of 0 means none is set, so the whole song counts.
    return master.last_meas != 0 ? master.last_meas : master.meas_num;
}

int32_t Master_GetClock(int32_t measure, int32_t beat, int32_t clock)
{
    // With 4 beats of 480 clocks, measure 2, beat 1, clock 10 is 3840 + 480 + 10 = 4330.
    int32_t measure_clocks = Int32_WrapMul(Int32_WrapMul(measure, master.beat_num), master.beat_clock);
    return Int32_WrapAdd(Int32_WrapAdd(measure_clocks, Int32_WrapMul(beat, master.beat_clock)), clock);
}

static void NormaliseRepeatAndLast()
{
    // Repeat is an index and must stay below the count, while last may equal it: with 8 measures,
    // repeat 8 becomes 0 and last 9 becomes 8.
    if (master.repeat_meas >= master.meas_num) master.repeat_meas = 0;
    if (master.last_meas > master.meas_num) master.last_meas = master.meas_num;
}

void Master_AdjustMeasNum(int32_t clock)
{
    // Settings that would divide by zero come only from a damaged file; such a song needs no
    // more measures than it has.
    if (master.beat_clock > 0 && master.beat_num > 0) {
        // Both divisions round up: clock 1921 at 480 per beat gives 5 beats, and at 4 per measure
        // 2 measures.
        int64_t beats = (static_cast<int64_t>(clock) + master.beat_clock - 1) / master.beat_clock;
        int64_t measures = (beats + master.beat_num - 1) / master.beat_num;
        // The count only grows here; a shorter need leaves it as it is.
        if (measures >= master.meas_num && measures <= INT32_MAX) {
            master.meas_num = static_cast<int32_t>(measures);
        }
    }
    NormaliseRepeatAndLast();
}

void Master_SetMeasNum(int32_t count)
{
    if (count > 0) master.meas_num = count;
    NormaliseRepeatAndLast();
}

// Only negatives are caught here; the upper limit applies when the measure count is next adjusted
// or set.
void Master_SetRepeatMeas(int32_t measure) { master.repeat_meas = measure < 0 ? 0 : measure; }
void Master_SetLastMeas(int32_t measure) { master.last_meas = measure < 0 ? 0 : measure; }

double Master_GetSamplesPerClock(int32_t samples_per_second)
{
    // At 44100 Hz, tempo 120 and 480 clocks per beat this is 45.9375.
    return samples_per_second * 60.0 /
           (static_cast<double>(master.beat_tempo) * static_cast<double>(master.beat_clock));
}

int32_t Master_GetMeasureSample(int32_t measure, int32_t samples_per_second)
{
    int32_t clocks = Int32_WrapMul(Int32_WrapMul(measure, master.beat_num), master.beat_clock);
    return Int32_Truncate(clocks * Master_GetSamplesPerClock(samples_per_second));
}

int32_t Master_GetSampleClock(int32_t sample, int32_t samples_per_second)
{
    return Int32_Truncate(sample / Master_GetSamplesPerClock(samples_per_second));
}

int32_t Master_GetMeasuresSamples(int32_t measures, int32_t samples_per_second)
{
    if (master.beat_tempo == 0.0f) return 0;
    double beats = static_cast<double>(Int32_WrapMul(measures, master.beat_num));
    // Clocks per beat cancel out, so they are not needed: two measures of 4 beats at tempo 120 and
    // 44100 Hz are 176400 samples.
    return Int32_Truncate(samples_per_second * 60.0 * beats / master.beat_tempo);
}
