/*
 * Converts between WAV images and PcmData records. Reading checks the RIFF and format fields, then
 * goes back to the first chunk and walks from chunk to chunk until it meets the samples, which are
 * loaded into a buffer the record owns. Writing works out the sizes before the first byte goes
 * out, because the header precedes the samples and is not patched afterwards. Both public header
 * writers share one routine, which adds a loop chunk on request, and whole files go through
 * SafeSave_Write with a callback that fills the temporary file.
 */
#include "engine/materials/wav.h"

#include "engine/base/safe_save.h"
#include "engine/io/file_out.h"
#include "engine/materials/owned_array.h"

#include <cstring>

constexpr int32_t WAV_FORMAT_PCM = 1;

static bool ReadTag(DataStream* stream, char tag[4])
{
    return DataStream_Read(tag, 4, 1, stream);
}

// Stores the format in the record only after all checks have passed, so a refused format leaves
// those fields as they were. ReadData divides by bits and channels and relies on the limits set
// here.
static bool ReadFormat(DataStream* stream, PcmData* pcm)
{
    char head[16];
    if (!DataStream_Read(head, sizeof head, 1, stream)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0 ||
        std::memcmp(head + 12, "fmt ", 4) != 0) {
        return false;
    }
    uint32_t chunk_size, sample_rate, byte_rate;
    uint16_t tag, channels, block_align, bits, extra_size;
    // The format data is read as 18 bytes whatever the chunk says; the chunk walk below steps
    // over the chunk by its real size.
    if (!DataStream_ReadUInt32(&chunk_size, stream) || !DataStream_ReadUInt16(&tag, stream) ||
        !DataStream_ReadUInt16(&channels, stream) || !DataStream_ReadUInt32(&sample_rate, stream) ||
        !DataStream_ReadUInt32(&byte_rate, stream) || !DataStream_ReadUInt16(&block_align, stream) ||
        !DataStream_ReadUInt16(&bits, stream) || !DataStream_ReadUInt16(&extra_size, stream)) {
        return false;
    }
    if (tag != WAV_FORMAT_PCM) return false;
    if (channels != 1 && channels != 2) return false;
    if (bits != 8 && bits != 16) return false;
    // A rate of 0 (or one that is negative as a signed field) cannot be played or converted.
    if (sample_rate == 0 || sample_rate > INT32_MAX) return false;
    pcm->channels = channels;
    pcm->sample_rate = static_cast<int32_t>(sample_rate);
    pcm->bits = bits;
    return true;
}

// Expects the stream just past the data chunk's size field, and a record already filled by
// ReadFormat. The INT32_MAX limit is there because the read takes a signed count.
static bool ReadData(DataStream* stream, uint32_t size, PcmData* pcm)
{
    if (size > INT32_MAX || size > DataStream_Remaining(stream)) return false;
    pcm->lead_samples = 0;
    // Counts frames, not single samples: 176400 bytes of 16-bit stereo give 176400 * 8 / 16 / 2 =
    // 44100. The product needs 64 bits, since size * 8 passes 32 bits from 512 MiB on. A partial
    // frame at the end is not counted.
    pcm->body_samples = static_cast<int32_t>(uint64_t{size} * 8 / static_cast<uint32_t>(pcm->bits) /
                                             static_cast<uint32_t>(pcm->channels));
    pcm->trail_samples = 0;
    pcm->data = OwnedArray_New<uint8_t>(size);
    if (!pcm->data) return false;
    return DataStream_Read(pcm->data.get(), 1, static_cast<int32_t>(size), stream);
}

static bool ReadWav(DataStream* stream, PcmData* pcm)
{
    const int64_t start = DataStream_Tell(stream);
    if (start < 0 || !ReadFormat(stream, pcm)) return false;
    // Back to the "fmt " chunk, 12 bytes in, after the RIFF tag, the size and "WAVE". A 16-byte
    // format chunk was overrun by 2 bytes in ReadFormat, so walking on from there would misread
    // the next tag.
    if (!DataStream_Seek(stream, start + 12)) return false;
    for (;;) {
        char tag[4];
        uint32_t size;
        // This is also how the walk ends when there is no data chunk: the next tag cannot be read.
        if (!ReadTag(stream, tag) || !DataStream_ReadUInt32(&size, stream)) return false;
        if (std::memcmp(tag, "data", 4) == 0) return ReadData(stream, size, pcm);
        // Chunks are padded to an even size.
        int64_t next = DataStream_Tell(stream) + size + (size & 1);
        if (!DataStream_Seek(stream, next)) return false;
    }
}

bool Pcm_ReadWavStream(DataStream* stream, PcmData* pcm)
{
    pcm->data.reset();
    if (ReadWav(stream, pcm)) return true;
    // ReadData may have allocated the buffer before its read came up short. The format fields can
    // have changed by then and are not restored.
    pcm->data.reset();
    return false;
}

bool Pcm_ReadWav(const char* path, PcmData* pcm)
{
    // Cleared here too, because a failed open returns before Pcm_ReadWavStream can do it.
    pcm->data.reset();
    DataStream stream;
    if (!DataStream_Open(path, nullptr, &stream)) return false;
    bool ok = Pcm_ReadWavStream(&stream, pcm);
    DataStream_Close(&stream);
    return ok;
}

// The header, with a "smpl" chunk before the data when `loop_end` > `loop_start`.
static bool WriteHeader(FILE* file, int32_t channels, int32_t sample_rate, int32_t bits, int32_t frames,
                        const char* comment, int32_t loop_start, int32_t loop_end, int32_t* counter)
{
    const int64_t data_bytes = int64_t{frames} * channels * bits / 8;
    // A null comment counts as an empty one: the "LIST" chunk is still written, with size 0. The
    // rounding below turns a length of 5 into 6 and leaves 4 at 4.
    const size_t length = comment ? std::strlen(comment) : 0;
    // An odd-length comment keeps its terminating zero so that the chunk stays even.
    const int64_t comment_bytes = static_cast<int64_t>((length + 1) & ~size_t{1});
    const bool loop = loop_end > loop_start;
    const int64_t loop_bytes = loop ? 8 + WAV_SMPL_BYTES : 0;
    // 58 is the fixed part after the RIFF size field: 4 for "WAVE", 26 for the format chunk, 8 for
    // the "LIST" header, 12 for "fact" and 8 for the "data" header. Testing the 64-bit total first
    // keeps the casts of both sizes exact and refuses before a byte is written.
    if (frames < 0 || data_bytes < 0 || data_bytes + comment_bytes + loop_bytes + 58 > INT32_MAX) return false;
    const auto data32 = static_cast<int32_t>(data_bytes);
    const auto comment32 = static_cast<int32_t>(comment_bytes);
    // For 16-bit stereo at 44100 Hz, align is 16 * 2 / 8 = 4 bytes per frame and byte_rate is
    // 176400.
    const auto align = static_cast<int16_t>(bits * channels / 8);
    const auto byte_rate = static_cast<int32_t>(static_cast<uint32_t>(int64_t{sample_rate} * bits * channels / 8));

    int32_t written = 0;
    bool ok = FileOut_Write(file, "RIFF", 4, &written) &&
              FileOut_WriteInt32(file, data32 + comment32 + static_cast<int32_t>(loop_bytes) + 58, &written) &&
              FileOut_Write(file, "WAVEfmt ", 8, &written) && FileOut_WriteInt32(file, 18, &written) &&
              FileOut_WriteInt16(file, WAV_FORMAT_PCM, &written) &&
              FileOut_WriteInt16(file, static_cast<int16_t>(channels), &written) &&
              FileOut_WriteInt32(file, sample_rate, &written) &&
              FileOut_WriteInt32(file, byte_rate, &written) &&
              FileOut_WriteInt16(file, align, &written) &&
              FileOut_WriteInt16(file, static_cast<int16_t>(bits), &written) &&
              FileOut_WriteInt16(file, 0, &written) && FileOut_Write(file, "LIST", 4, &written) &&
              FileOut_WriteInt32(file, comment32, &written);
    if (ok && comment32 > 0) {
        // Only a terminating zero can lie beyond the text.
        ok = FileOut_Write(file, comment, static_cast<int32_t>(length), &written) &&
             (comment32 == static_cast<int32_t>(length) || FileOut_Write(file, "", 1, &written));
    }
    ok = ok && FileOut_Write(file, "fact", 4, &written) && FileOut_WriteInt32(file, 4, &written) &&
         FileOut_WriteInt32(file, frames, &written);
    // Frames [100, 200) at 44100 Hz are stored as 100 and 199, with a period of 1000000000 / 44100
    // = 22675.
    if (ok && loop) {
        // One forward loop, played for ever; its end names the last frame played, as readers of
        // the chunk expect. The sample period is in nanoseconds.
        const int32_t fields[WAV_SMPL_BYTES / 4] = {
            0, 0, sample_rate > 0 ? 1000000000 / sample_rate : 0, 60, 0, 0, 0, 1, 0, 0, 0, loop_start, loop_end - 1,
            0, 0};
        ok = FileOut_Write(file, "smpl", 4, &written) && FileOut_WriteInt32(file, WAV_SMPL_BYTES, &written);
        for (int32_t field : fields) ok = ok && FileOut_WriteInt32(file, field, &written);
    }
    ok = ok && FileOut_Write(file, "data", 4, &written) && FileOut_WriteInt32(file, data32, &written);
    // The counter moves only when the whole header went out. Adding as unsigned lets a large total
    // wrap, where signed overflow would be undefined.
    if (ok && counter) *counter = static_cast<int32_t>(static_cast<uint32_t>(*counter) + static_cast<uint32_t>(written));
    return ok;
}

bool Wav_WriteHeader(FILE* file, int32_t channels, int32_t sample_rate, int32_t bits, int32_t frames,
                     const char* comment, int32_t* counter)
{
    // The empty loop 0 to 0 makes WriteHeader leave out the "smpl" chunk.
    return WriteHeader(file, channels, sample_rate, bits, frames, comment, 0, 0, counter);
}

bool Wav_WriteLoopHeader(FILE* file, int32_t channels, int32_t sample_rate, int32_t bits, int32_t frames,
                         const char* comment, int32_t loop_start, int32_t loop_end)
{
    // WriteHeader takes an empty or reversed loop to mean no loop and would still succeed, so such
    // bounds have to be refused here.
    if (loop_start < 0 || loop_end <= loop_start || loop_end > frames) return false;
    return WriteHeader(file, channels, sample_rate, bits, frames, comment, loop_start, loop_end, nullptr);
}

namespace {
struct WavJob {
    const PcmData* pcm;
    const char* comment;
};
}  // namespace

// The SafeSave_Write callback. Its context is the WavJob on Pcm_WriteWav's stack, valid only
// during that call.
static bool WriteWavFile(const char* temp_path, void* context)
{
    const WavJob* job = static_cast<const WavJob*>(context);
    const PcmData* pcm = job->pcm;
    FILE* file = std::fopen(temp_path, "wb");
    if (!file) return false;
    const int32_t bytes = Pcm_ByteSize(pcm);
    // Lead, body and trail form one run of frames in the file. The 64-bit sum can be tested
    // against INT32_MAX before it is narrowed.
    const int64_t frames = int64_t{pcm->lead_samples} + pcm->body_samples + pcm->trail_samples;
    bool ok = bytes >= 0 && (bytes == 0 || pcm->data) && frames <= INT32_MAX &&
              Wav_WriteHeader(file, pcm->channels, pcm->sample_rate, pcm->bits,
                              static_cast<int32_t>(frames), job->comment, nullptr) &&
              FileOut_Write(file, pcm->data.get(), bytes, nullptr);
    // Buffered bytes may be written only at fclose, so its failure counts as a failed write. It
    // runs even when an earlier step failed, so the file does not stay open.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

bool Pcm_WriteWav(const char* path, const PcmData* pcm, const char* comment)
{
    WavJob job{pcm, comment};
    return SafeSave_Write(path, WriteWavFile, &job);
}
