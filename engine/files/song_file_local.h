// What the song file reader's two halves (current and older chunks) share.
#pragma once

#include "engine/io/data_stream.h"

#include <cstdint>

enum class ChunkResult { ok, failed, newer };

// Sets the last-error text from a format with "%s" directives (cut to 31 characters), with no
// system reason.
void SongFile_SetError(const char* format, const char* argument = nullptr);
// Sets the last-error text of a failed file operation, keeping errno as its system reason.
void SongFile_SetSystemError(const char* message);

// "matePCM " and its older twin share their body.
ChunkResult SongFile_ReadPcmChunk(DataStream* stream);
// "evenUNIT" and its older twin: `old_layout` skips the reserved check and counts each delta
// from the end of the previous note or glide.
ChunkResult SongFile_ReadEventChunk(DataStream* stream, bool old_layout);
// The older chunks; each returns ok, failed or newer and sets nothing itself.
ChunkResult SongFile_ReadOldProject(DataStream* stream);
ChunkResult SongFile_ReadOldUnit(DataStream* stream);

// Little-endian fields of the chunk bodies.
bool SongFile_ReadFloat(float* value, DataStream* stream);
