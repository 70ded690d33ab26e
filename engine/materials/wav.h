// WAV files: reading integer PCM (8 or 16 bits, mono or stereo) into a PcmData record, and
// writing a record with a comment. The header layout written here is also the one the song
// renderer writes before its samples.
#pragma once

#include "engine/io/data_stream.h"
#include "engine/materials/pcm.h"

#include <cstdint>
#include <cstdio>

// Reads the WAV file at `path`. The "fmt " chunk must come first; chunks are walked to "data".
// On failure the record holds no data. The file is always closed.
bool Pcm_ReadWav(const char* path, PcmData* pcm);
// The same, from a stream positioned at the start of a WAV image (offsets are from there).
// Fails, without allocating, when the data chunk claims more bytes than the stream holds.
bool Pcm_ReadWavStream(DataStream* stream, PcmData* pcm);

// Writes the record as a WAV file with `comment` (may be null) in a "LIST" chunk. The file is
// replaced only when the whole write succeeded; on failure an existing file stays as it was.
bool Pcm_WriteWav(const char* path, const PcmData* pcm, const char* comment);
// Writes the header for `frames` frames of the given format, up to and including the "data"
// chunk's size field; the samples follow. `counter` (optional) totals the bytes written.
bool Wav_WriteHeader(FILE* file, int32_t channels, int32_t sample_rate, int32_t bits, int32_t frames,
                     const char* comment, int32_t* counter);
// The same with a "smpl" chunk before "data" that marks frames [loop_start, loop_end) as a loop
// repeated for ever (the chunk names loop_end − 1, the last frame played). False for a loop that
// is empty or lies outside the frames, or a failed write.
bool Wav_WriteLoopHeader(FILE* file, int32_t channels, int32_t sample_rate, int32_t bits, int32_t frames,
                         const char* comment, int32_t loop_start, int32_t loop_end);
// Bytes of the "smpl" chunk's body: the sampler fields and one loop.
constexpr int32_t WAV_SMPL_BYTES = 60;
