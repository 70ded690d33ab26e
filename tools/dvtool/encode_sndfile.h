// Compressed output: OGG Vorbis and FLAC through libsndfile, chosen by the output's extension.
// WAV is written by the engine's own writer, never here.
#pragma once

#include <cstdint>
#include <string>

enum EncodeKind { ENCODE_WAV, ENCODE_OGG, ENCODE_FLAC };

// The kind the name's extension asks for (".ogg", ".oga", ".flac", any case); WAV otherwise,
// standard output ("-") included.
EncodeKind Encode_KindOf(const std::string& path);
const char* Encode_KindName(EncodeKind kind);

struct EncodeFile;

// Opens `path` (created or truncated) for frames of the given format; `quality` 0 to 10 is the
// Vorbis quality, or the FLAC compression effort. Null, with the library's reason in *error,
// when the file cannot be opened or the format is refused.
EncodeFile* Encode_Open(const char* path, EncodeKind kind, int32_t channels, int32_t samples_per_second,
                        int32_t bits_per_sample, int32_t quality, std::string* error);
// Encodes `count` frames in the renderer's format (8-bit unsigned or 16-bit signed, channels
// interleaved). False, with the reason, when the write fails.
bool Encode_Write(EncodeFile* file, const uint8_t* frames, int32_t count, std::string* error);
// Finishes and closes the file, and frees `file` in every case. False, with the reason, when
// the last write or the close fails.
bool Encode_Close(EncodeFile* file, std::string* error);
