#include "engine/materials/pcm.h"

#include "engine/base/memory_limit.h"
#include "engine/materials/owned_array.h"

#include <cstring>

static int64_t SectionBytes(int32_t samples, const PcmData* pcm)
{
    return static_cast<int64_t>(samples) * pcm->channels * pcm->bits / 8;
}

int32_t Pcm_ByteSize(const PcmData* pcm)
{
    if (pcm->lead_samples < 0 || pcm->body_samples < 0 || pcm->trail_samples < 0) return -1;
    if (pcm->channels < 0 || pcm->bits < 0) return -1;
    int64_t frames = static_cast<int64_t>(pcm->lead_samples) + pcm->body_samples + pcm->trail_samples;
    int64_t bytes = frames * pcm->channels * pcm->bits / 8;
    return bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes);
}

// A record the conversions can work on: a known format, sane counts and its data.
static bool HasValidData(const PcmData* pcm)
{
    if (!pcm->data) return false;
    if (pcm->channels != 1 && pcm->channels != 2) return false;
    if (pcm->bits != 8 && pcm->bits != 16) return false;
    return Pcm_ByteSize(pcm) >= 0;
}

// Sets the format and a buffer for `samples` body frames, filled with silence when `fill`.
static bool Create(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits, int32_t samples, bool fill)
{
    pcm->channels = channels;
    pcm->sample_rate = sample_rate;
    pcm->bits = bits;
    pcm->lead_samples = 0;
    pcm->body_samples = samples;
    pcm->trail_samples = 0;
    pcm->data.reset();
    if (bits != 8 && bits != 16) return false;
    if (channels != 1 && channels != 2) return false;
    int32_t size = Pcm_ByteSize(pcm);
    if (size < 0) return false;
    pcm->data = OwnedArray_NewUnfilled<uint8_t>(size);
    if (!pcm->data) return false;
    if (fill) std::memset(pcm->data.get(), bits == 8 ? PCM_SILENCE_8 : 0, static_cast<size_t>(size));
    return true;
}

bool Pcm_Create(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits, int32_t samples)
{
    return Create(pcm, channels, sample_rate, bits, samples, true);
}

bool Pcm_CreateUnfilled(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits, int32_t samples)
{
    return Create(pcm, channels, sample_rate, bits, samples, false);
}

void Pcm_Release(PcmData* pcm)
{
    pcm->data.reset();
}

bool Pcm_Copy(PcmData* dst, const PcmData* src)
{
    dst->channels = src->channels;
    dst->sample_rate = src->sample_rate;
    dst->bits = src->bits;
    dst->lead_samples = src->lead_samples;
    dst->body_samples = src->body_samples;
    dst->trail_samples = src->trail_samples;
    dst->data.reset();
    if (!src->data) return true;
    int32_t size = Pcm_ByteSize(src);
    if (size < 0) return false;
    dst->data = OwnedArray_New<uint8_t>(size);
    if (!dst->data) return false;
    if (size > 0) std::memcpy(dst->data.get(), src->data.get(), static_cast<size_t>(size));
    return true;
}

static int16_t Load16(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

static void Store16(uint8_t* p, int32_t value)
{
    uint16_t u = static_cast<uint16_t>(value);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

bool Pcm_ConvertChannels(PcmData* pcm, int32_t channels)
{
    if (!HasValidData(pcm)) return false;
    if (pcm->channels == channels) return true;
    if (channels != 1 && channels != 2) return false;
    const int32_t old_size = Pcm_ByteSize(pcm);
    const uint8_t* src = pcm->data.get();
    std::unique_ptr<uint8_t[]> out;
    if (channels == 2) {
        if (old_size > INT32_MAX / 2) return false;
        out = OwnedArray_New<uint8_t>(int64_t{old_size} * 2);
        if (!out) return false;
        if (pcm->bits == 8) {
            for (int32_t i = 0; i < old_size; i++) out[2 * i] = out[2 * i + 1] = src[i];
        } else {
            for (int32_t i = 0; i + 1 < old_size; i += 2) {
                uint8_t* d = &out[static_cast<size_t>(i) * 2];
                d[0] = d[2] = src[i];
                d[1] = d[3] = src[i + 1];
            }
        }
    } else {
        int32_t new_size = old_size / 2;
        out = OwnedArray_New<uint8_t>(new_size);
        if (!out) return false;
        if (pcm->bits == 8) {
            for (int32_t i = 0; i < new_size; i++) {
                out[i] = static_cast<uint8_t>((src[2 * i] + src[2 * i + 1]) / 2);
            }
        } else {
            for (int32_t i = 0; i + 1 < new_size; i += 2) {
                int32_t sum = Load16(src + 2 * i) + Load16(src + 2 * i + 2);
                Store16(&out[i], sum / 2);
            }
        }
    }
    pcm->data = std::move(out);
    pcm->channels = channels;
    return true;
}

bool Pcm_ConvertBits(PcmData* pcm, int32_t bits)
{
    if (!HasValidData(pcm)) return false;
    if (pcm->bits == bits) return true;
    if (bits != 8 && bits != 16) return false;
    const int32_t old_size = Pcm_ByteSize(pcm);
    const uint8_t* src = pcm->data.get();
    std::unique_ptr<uint8_t[]> out;
    if (bits == 8) {
        int32_t new_size = old_size / 2;
        out = OwnedArray_New<uint8_t>(new_size);
        if (!out) return false;
        for (int32_t i = 0; i < new_size; i++) {
            out[i] = static_cast<uint8_t>(Load16(src + 2 * i) / 256 + 128);
        }
    } else {
        if (old_size > INT32_MAX / 2) return false;
        out = OwnedArray_New<uint8_t>(int64_t{old_size} * 2);
        if (!out) return false;
        for (int32_t i = 0; i < old_size; i++) Store16(&out[2 * i], (src[i] - 128) * 256);
    }
    pcm->data = std::move(out);
    pcm->bits = bits;
    return true;
}

// Bytes of a section after the rate change: rounded up, evaluated in floating point.
static int64_t ConvertedSectionBytes(int64_t bytes, int32_t old_rate, int32_t new_rate)
{
    return static_cast<int64_t>((static_cast<double>(bytes) * new_rate + old_rate - 1) / old_rate);
}

static void EmptyRecord(PcmData* pcm)
{
    pcm->data.reset();
    pcm->lead_samples = pcm->body_samples = pcm->trail_samples = 0;
}

bool Pcm_ConvertRate(PcmData* pcm, int32_t sample_rate)
{
    if (!HasValidData(pcm)) return false;
    if (pcm->sample_rate == sample_rate) return true;
    if (sample_rate <= 0 || pcm->sample_rate <= 0) return false;
    const int32_t old_rate = pcm->sample_rate;

    // Mono 16-bit and stereo 8-bit share the 2-byte frame.
    const int32_t width = pcm->channels == 2 && pcm->bits == 16 ? 4
                          : pcm->channels == 1 && pcm->bits == 8 ? 1
                                                                 : 2;
    int64_t lead = ConvertedSectionBytes(SectionBytes(pcm->lead_samples, pcm), old_rate, sample_rate);
    int64_t body = ConvertedSectionBytes(SectionBytes(pcm->body_samples, pcm), old_rate, sample_rate);
    int64_t trail = ConvertedSectionBytes(SectionBytes(pcm->trail_samples, pcm), old_rate, sample_rate);
    const int64_t new_frames = (lead + body + trail) / width;
    const int64_t old_frames = Pcm_ByteSize(pcm) / width;

    // A rate in the file is not checked against sense (1 Hz is accepted): the result may grow by
    // a fixed factor over the data the file carried, plus one engine block, and no further.
    const int64_t allowed = PCM_RATE_GROWTH_MAX * Pcm_ByteSize(pcm) + ENGINE_BLOCK_MAX;
    std::unique_ptr<uint8_t[]> out;
    if (new_frames * width <= INT32_MAX && new_frames * width <= allowed) out = OwnedArray_New<uint8_t>(new_frames * width);
    if (!out) {
        EmptyRecord(pcm);
        return false;
    }
    const uint8_t* src = pcm->data.get();
    const uint8_t silence = pcm->bits == 8 ? PCM_SILENCE_8 : 0;
    for (int64_t i = 0; i < new_frames; i++) {
        auto from = static_cast<int64_t>(static_cast<double>(i) * old_rate / sample_rate);
        uint8_t* dst = &out[static_cast<size_t>(i * width)];
        if (from < old_frames) {
            std::memcpy(dst, src + from * width, static_cast<size_t>(width));
        } else {
            // Rounded-up lead and trail sections can ask for more frames than exist.
            std::memset(dst, silence, static_cast<size_t>(width));
        }
    }
    pcm->data = std::move(out);
    pcm->lead_samples = static_cast<int32_t>(lead / width);
    pcm->body_samples = static_cast<int32_t>(body / width);
    pcm->trail_samples = static_cast<int32_t>(trail / width);
    pcm->sample_rate = sample_rate;
    return true;
}

bool Pcm_Convert(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits)
{
    return Pcm_ConvertChannels(pcm, channels) && Pcm_ConvertBits(pcm, bits) &&
           Pcm_ConvertRate(pcm, sample_rate);
}
