/*
 * Keeps the delay slots in one file-level vector and turns their settings into zeroed ring
 * buffers. Delay_Set and Delay_Add only write settings; the buffers follow when Delay_Prepare or
 * Delays_PrepareAll runs afterwards. Delay_Length converts scale, frequency and tempo to samples,
 * and Delay_Prepare checks that result before it allocates. Changing the table's size or resetting
 * it drops the buffers along with the settings.
 */
#include "engine/song/delay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/song/groups.h"
#include "engine/song/master.h"

static std::vector<DelayRecord> delays;

// The length drops to 0 with the pointers, so it never describes storage that is gone.
static void FreeBuffers(DelayRecord* d)
{
    d->buffers[0].reset();
    d->buffers[1].reset();
    d->buffer_length = 0;
}

bool Delays_Create(int32_t count)
{
    // The old table goes first, so a negative count or a failed allocation leaves no slots at all.
    Delays_Release();
    if (count < 0) return false;
    try {
        delays.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Delays_Release()
{
    delays.clear();
    delays.shrink_to_fit();
}

void Delays_Reset()
{
    // Moving in an all-zero record also frees the buffers the old one owned.
    for (DelayRecord& d : delays) d = DelayRecord{};
}

int32_t Delays_Count() { return static_cast<int32_t>(delays.size()); }

DelayRecord* Delay_GetRecord(int32_t index)
{
    if (index < 0 || index >= Delays_Count()) return nullptr;
    return &delays[static_cast<size_t>(index)];
}

bool Delay_Get(int32_t index, int32_t* scale, float* frequency, float* rate, int32_t* group)
{
    const DelayRecord* d = Delay_GetRecord(index);
    if (!d) return false;
    if (scale) *scale = d->scale;
    if (frequency) *frequency = d->frequency;
    if (rate) *rate = d->rate;
    if (group) *group = d->group;
    return true;
}

bool Delay_Set(int32_t index, int32_t scale, float frequency, float rate, int32_t group)
{
    DelayRecord* d = Delay_GetRecord(index);
    if (!d) return false;
    d->scale = scale;
    d->frequency = frequency;
    d->rate = rate;
    d->group = group;
    return true;
}

bool Delay_Add(int32_t scale, float frequency, float rate, int32_t group)
{
    for (DelayRecord& d : delays) {
        // A slot is free only when all three are zero; scale is not looked at, so a silent slot
        // with group 1 counts as taken.
        if (d.frequency != 0.0f || d.rate != 0.0f || d.group != 0) continue;
        d.scale = scale;
        d.frequency = frequency;
        d.rate = rate;
        d.group = Groups_Limit(group);
        return true;
    }
    return false;
}

bool Delay_IsActive(int32_t index)
{
    const DelayRecord* d = Delay_GetRecord(index);
    return d && d->frequency != 0.0f && d->rate != 0.0f;
}

double Delay_Length(const DelayRecord* record, int32_t samples_per_second, int32_t beat_num, float beat_tempo)
{
    // Returning here keeps a zero frequency out of the divisions below.
    if (record->frequency == 0.0f || record->rate == 0.0f) return 0.0;
    double sps = samples_per_second;
    switch (record->scale) {
    // At 44100 Hz, tempo 120 and frequency 2 this is 11025 samples; a four-beat measure gives
    // 44100 and the seconds scale 22050.
    case DELAYSCALE_BEAT: return sps * 60 / beat_tempo / record->frequency;
    case DELAYSCALE_MEASURE: return sps * 60 * beat_num / beat_tempo / record->frequency;
    default: return sps / record->frequency;
    }
}

bool Delay_Prepare(DelayRecord* record, int32_t channels, int32_t samples_per_second,
                   int32_t beat_num, float beat_tempo)
{
    // Freeing first means that every early return below leaves the record without buffers.
    FreeBuffers(record);
    record->prepared = 0;
    if (record->frequency == 0.0f || record->rate == 0.0f) return true;

    record->position = 0;
    // A damaged file's undefined rate gives no echo.
    record->rate_int = std::isnan(record->rate) ? 0 : static_cast<int32_t>(std::clamp(record->rate, -1e9f, 1e9f));

    double length = Delay_Length(record, samples_per_second, beat_num, beat_tempo);
    if (!(length <= DELAY_LENGTH_MAX)) return false;  // also NaN and infinity (tempo 0)
    record->prepared = 1;
    // A negative length also stops here, before it could become a huge size_t.
    if (length < 1.0) return true;  // truncates to no samples: the delay stays silent

    int32_t samples = static_cast<int32_t>(length);
    int channel_count = channels == 2 ? 2 : 1;
    for (int c = 0; c < channel_count; c++) {
        // The trailing parentheses zero the samples, so the echo starts from silence.
        record->buffers[c].reset(new (std::nothrow) int32_t[static_cast<size_t>(samples)]());
        if (!record->buffers[c]) {
            // Also drops the first channel's buffer when the second one fails.
            FreeBuffers(record);
            record->prepared = 0;
            return false;
        }
    }
    // Set only once every channel has its buffer.
    record->buffer_length = samples;
    return true;
}

bool Delays_PrepareAll(int32_t channels, int32_t samples_per_second, int32_t /*bits_per_sample*/)
{
    bool all = true;
    // The &= does not short-circuit, so a failed slot does not keep later ones from being
    // prepared.
    for (DelayRecord& d : delays)
        all &= Delay_Prepare(&d, channels, samples_per_second, Master_GetBeatNum(), Master_GetBeatTempo());
    return all;
}

void Delays_ClearBuffers()
{
    for (DelayRecord& d : delays) {
        for (auto& buffer : d.buffers) {
            // In mono the second pointer is null and is skipped.
            if (buffer) std::memset(buffer.get(), 0, sizeof(int32_t) * static_cast<size_t>(d.buffer_length));
        }
    }
}
