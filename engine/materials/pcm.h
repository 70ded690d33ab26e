// Sampled sound in memory: 8-bit unsigned (128 = silence) or 16-bit signed little-endian samples,
// mono or stereo frames (left, right), in three sections (lead, body, trail) stored one after
// another. Everything this system produces has empty lead and trail sections; they are carried
// and converted anyway. The conversions are the sampler's way to the output format.
//
// All functions run on the thread that owns the record; there is no shared state.
#pragma once

#include <cstdint>
#include <memory>

constexpr uint8_t PCM_SILENCE_8 = 128;  // 8-bit samples are unsigned

struct PcmData {
    int32_t channels = 0;     // 1 or 2
    int32_t sample_rate = 0;  // frames per second
    int32_t bits = 0;         // 8 or 16
    int32_t lead_samples = 0;
    int32_t body_samples = 0;
    int32_t trail_samples = 0;
    std::unique_ptr<uint8_t[]> data;  // all frames of the three sections; null when empty
};

// (lead + body + trail) x channels x bits / 8; -1 when a count is negative or the size does not
// fit 32 bits (such a record is refused by every operation below).
int32_t Pcm_ByteSize(const PcmData* pcm);

// Sets the format, body = `samples`, lead = trail = 0, and a buffer of silence. Fails for bits
// other than 8 or 16, channels other than 1 or 2, a negative count, or no memory (data null).
bool Pcm_Create(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits, int32_t samples);
// Pcm_Create without the silence: for a reader that fills every byte at once (or drops the record
// when it cannot).
bool Pcm_CreateUnfilled(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits, int32_t samples);
// Frees the data; the format fields stay.
void Pcm_Release(PcmData* pcm);
// Gives `dst` the fields of `src` and its own copy of the bytes. A source without data copies as
// a record without data. Fails on allocation failure (dst data then null).
bool Pcm_Copy(PcmData* dst, const PcmData* src);
// Gives `dst` the fields of `src` (format and section counts) and no data.
void Pcm_CopyFormat(PcmData* dst, const PcmData* src);

// In-place conversions. Each fails when the record has no data or an invalid format, succeeds at
// once when the record already has the wanted value, and keeps the frame counts (except the rate
// conversion). Channel and bit conversions fail for targets other than 1/2 and 8/16 and leave the
// record unchanged on any failure.
bool Pcm_ConvertChannels(PcmData* pcm, int32_t channels);
bool Pcm_ConvertBits(PcmData* pcm, int32_t bits);
// Nearest-earlier-frame resampling, each section rounded up on its own. Fails for a rate that is
// not positive (record unchanged); when memory runs out, or the result would exceed
// PCM_RATE_GROWTH_MAX times the data plus one engine block (a rate of 1 Hz in a file), the record
// is emptied (data null, counts 0). New frames past the last old frame are silence.
bool Pcm_ConvertRate(PcmData* pcm, int32_t sample_rate);
// The most a rate conversion may multiply the data by beyond ENGINE_BLOCK_MAX: 8 covers 8 kHz
// material played at 48 kHz of any length.
constexpr int64_t PCM_RATE_GROWTH_MAX = 8;
// Channels, then bits, then rate; stops at the first failure.
bool Pcm_Convert(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits);
// Gives `dst` (its data released first) src's sound at the format: the record Pcm_Copy then
// Pcm_Convert would give, written once into its one buffer. False, dst without data, where that
// pair fails.
bool Pcm_ConvertCopy(PcmData* dst, const PcmData* src, int32_t channels, int32_t sample_rate, int32_t bits);
