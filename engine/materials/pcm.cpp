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

void Pcm_CopyFormat(PcmData* dst, const PcmData* src)
{
    dst->channels = src->channels;
    dst->sample_rate = src->sample_rate;
    dst->bits = src->bits;
    dst->lead_samples = src->lead_samples;
    dst->body_samples = src->body_samples;
    dst->trail_samples = src->trail_samples;
    dst->data.reset();
}

bool Pcm_Copy(PcmData* dst, const PcmData* src)
{
    Pcm_CopyFormat(dst, src);
    if (!src->data) return true;
    int32_t size = Pcm_ByteSize(src);
    if (size < 0) return false;
    dst->data = OwnedArray_NewUnfilled<uint8_t>(size);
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

// ---- frame conversion -------------------------------------------------------------------------
//
// Every conversion writes its result frame by frame into one new buffer: a frame of SC channels
// and SB bits becomes one of C channels and B bits (channels first, averaged or duplicated, then
// bits), taken from the nearest earlier source frame when the rate changes.

template <int SC, int SB, int C, int B>
[[gnu::always_inline]] static inline void ConvertFrame(const uint8_t* s, uint8_t* d)
{
    int32_t v[2] = {0, 0};
    for (int c = 0; c < SC; c++) v[c] = SB == 8 ? s[c] : Load16(s + 2 * c);
    if (SC == 2 && C == 1) v[0] = (v[0] + v[1]) / 2;
    if (SC == 1 && C == 2) v[1] = v[0];
    for (int c = 0; c < C; c++) {
        if (B == 8) {
            d[c] = static_cast<uint8_t>(SB == 8 ? v[c] : v[c] / 256 + 128);
        } else {
            Store16(d + 2 * c, SB == 16 ? v[c] : (v[c] - 128) * 256);
        }
    }
}

// `new_frames` frames into dst; at an unchanged rate they are the source's frames one for one.
template <int SC, int SB, int C, int B>
static void ConvertFrames(const uint8_t* src, int64_t old_frames, int32_t old_rate, uint8_t* dst, int64_t new_frames,
                          int32_t new_rate)
{
    constexpr int64_t in = SC * SB / 8, out = C * B / 8;
    if (old_rate == new_rate) {
        for (int64_t i = 0; i < new_frames; i++) ConvertFrame<SC, SB, C, B>(src + i * in, dst + i * out);
        return;
    }
    for (int64_t i = 0; i < new_frames; i++) {
        auto from = static_cast<int64_t>(static_cast<double>(i) * old_rate / new_rate);
        if (from < old_frames) {
            ConvertFrame<SC, SB, C, B>(src + from * in, dst + i * out);
        } else {
            // Rounded-up lead and trail sections can ask for more frames than exist.
            std::memset(dst + i * out, B == 8 ? PCM_SILENCE_8 : 0, static_cast<size_t>(out));
        }
    }
}

using FramesFunction = void (*)(const uint8_t*, int64_t, int32_t, uint8_t*, int64_t, int32_t);

template <int SC, int SB>
static FramesFunction FramesTo(int32_t channels, int32_t bits)
{
    if (channels == 1) return bits == 8 ? ConvertFrames<SC, SB, 1, 8> : ConvertFrames<SC, SB, 1, 16>;
    return bits == 8 ? ConvertFrames<SC, SB, 2, 8> : ConvertFrames<SC, SB, 2, 16>;
}

static int64_t FrameCount(const PcmData* pcm)
{
    return int64_t{pcm->lead_samples} + pcm->body_samples + pcm->trail_samples;
}

// `frames` frames of a valid record's sound at the format, in a new buffer; null when memory
// runs out.
static std::unique_ptr<uint8_t[]> ConvertedData(const PcmData* src, int32_t channels, int32_t bits, int64_t frames,
                                                int32_t sample_rate)
{
    std::unique_ptr<uint8_t[]> out = OwnedArray_NewUnfilled<uint8_t>(frames * channels * bits / 8);
    if (!out) return nullptr;
    FramesFunction convert = src->channels == 1 ? (src->bits == 8 ? FramesTo<1, 8>(channels, bits)
                                                                   : FramesTo<1, 16>(channels, bits))
                                                : (src->bits == 8 ? FramesTo<2, 8>(channels, bits)
                                                                   : FramesTo<2, 16>(channels, bits));
    convert(src->data.get(), FrameCount(src), src->sample_rate, out.get(), frames, sample_rate);
    return out;
}

// ---- conversions ------------------------------------------------------------------------------

bool Pcm_ConvertChannels(PcmData* pcm, int32_t channels)
{
    if (!HasValidData(pcm)) return false;
    if (pcm->channels == channels) return true;
    if (channels != 1 && channels != 2) return false;
    if (channels == 2 && Pcm_ByteSize(pcm) > INT32_MAX / 2) return false;
    std::unique_ptr<uint8_t[]> out = ConvertedData(pcm, channels, pcm->bits, FrameCount(pcm), pcm->sample_rate);
    if (!out) return false;
    pcm->data = std::move(out);
    pcm->channels = channels;
    return true;
}

bool Pcm_ConvertBits(PcmData* pcm, int32_t bits)
{
    if (!HasValidData(pcm)) return false;
    if (pcm->bits == bits) return true;
    if (bits != 8 && bits != 16) return false;
    if (bits == 16 && Pcm_ByteSize(pcm) > INT32_MAX / 2) return false;
    std::unique_ptr<uint8_t[]> out = ConvertedData(pcm, pcm->channels, bits, FrameCount(pcm), pcm->sample_rate);
    if (!out) return false;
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

// The sections' frames of a valid record with data at a new positive rate (its own rate positive
// too), and the frames of the new buffer: the sections' bytes rounded up one by one, then summed
// into whole frames. False when the result would exceed 32 bits or the growth bound.
static bool RateLayout(const PcmData* pcm, int32_t sample_rate, int64_t sections[3], int64_t* frames)
{
    const int32_t old_rate = pcm->sample_rate;
    const int32_t width = pcm->channels * pcm->bits / 8;
    const int64_t lead = ConvertedSectionBytes(SectionBytes(pcm->lead_samples, pcm), old_rate, sample_rate);
    const int64_t body = ConvertedSectionBytes(SectionBytes(pcm->body_samples, pcm), old_rate, sample_rate);
    const int64_t trail = ConvertedSectionBytes(SectionBytes(pcm->trail_samples, pcm), old_rate, sample_rate);
    sections[0] = lead / width;
    sections[1] = body / width;
    sections[2] = trail / width;
    *frames = (lead + body + trail) / width;
    // A rate in the file is not checked against sense (1 Hz is accepted): the result may grow by
    // a fixed factor over the data the file carried, plus one engine block, and no further.
    const int64_t allowed = PCM_RATE_GROWTH_MAX * Pcm_ByteSize(pcm) + ENGINE_BLOCK_MAX;
    return *frames * width <= INT32_MAX && *frames * width <= allowed;
}

bool Pcm_ConvertRate(PcmData* pcm, int32_t sample_rate)
{
    if (!HasValidData(pcm)) return false;
    if (pcm->sample_rate == sample_rate) return true;
    if (sample_rate <= 0 || pcm->sample_rate <= 0) return false;
    int64_t sections[3], frames = 0;
    std::unique_ptr<uint8_t[]> out;
    if (RateLayout(pcm, sample_rate, sections, &frames)) {
        out = ConvertedData(pcm, pcm->channels, pcm->bits, frames, sample_rate);
    }
    if (!out) {
        EmptyRecord(pcm);
        return false;
    }
    pcm->data = std::move(out);
    pcm->lead_samples = static_cast<int32_t>(sections[0]);
    pcm->body_samples = static_cast<int32_t>(sections[1]);
    pcm->trail_samples = static_cast<int32_t>(sections[2]);
    pcm->sample_rate = sample_rate;
    return true;
}

bool Pcm_ConvertCopy(PcmData* dst, const PcmData* src, int32_t channels, int32_t sample_rate, int32_t bits)
{
    dst->data.reset();
    if (!HasValidData(src)) return false;
    if (src->channels != channels && channels != 1 && channels != 2) return false;
    if (src->bits != bits && bits != 8 && bits != 16) return false;
    // The checks of the channel and bit conversions, on the sizes they would meet.
    int64_t size = Pcm_ByteSize(src);
    if (channels != src->channels) {
        if (channels == 2 && size > INT32_MAX / 2) return false;
        size = channels == 2 ? size * 2 : size / 2;
    }
    if (bits != src->bits && bits == 16 && size > INT32_MAX / 2) return false;

    // The record as those two leave it, then its rate.
    Pcm_CopyFormat(dst, src);
    dst->channels = channels;
    dst->bits = bits;
    int64_t frames = FrameCount(src);
    if (src->sample_rate != sample_rate) {
        int64_t sections[3];
        if (sample_rate <= 0 || src->sample_rate <= 0 || !RateLayout(dst, sample_rate, sections, &frames)) return false;
        dst->lead_samples = static_cast<int32_t>(sections[0]);
        dst->body_samples = static_cast<int32_t>(sections[1]);
        dst->trail_samples = static_cast<int32_t>(sections[2]);
        dst->sample_rate = sample_rate;
    }
    dst->data = ConvertedData(src, channels, bits, frames, sample_rate);
    return dst->data != nullptr;
}

bool Pcm_Convert(PcmData* pcm, int32_t channels, int32_t sample_rate, int32_t bits)
{
    return Pcm_ConvertChannels(pcm, channels) && Pcm_ConvertBits(pcm, bits) &&
           Pcm_ConvertRate(pcm, sample_rate);
}
