// Project (.dvarp) and tune (.dvtune) files: the whole song — master, texts, delays, overdrives,
// units with their materials and every event — in one chunked binary file. A tune is the compact
// playback copy: clocks divided by 20, no unit names. The reader also takes the older project
// layout.
//
// User-interface thread only, while no song plays. The last-error text is one shared buffer.
#pragma once

#include "engine/io/data_stream.h"

constexpr int SONGFILE_ERROR_SIZE = 32;  // bytes of the last-error text with its terminator
constexpr int SONGFILE_TUNE_DIVISOR = 20;

// Writes the song to `path` as a project (as_tune false) or a tune. On failure the last-error
// text says which step failed and the partly written file is left for the caller.
bool SongFile_Write(const char* path, bool as_tune);
// SongFile_Write into a file already open for writing (standard output, say), flushed at the
// end; on failure what was written stays.
bool SongFile_WriteStream(FILE* file, bool as_tune);
// SongFile_Write through a temporary file beside `path` that replaces it only on success: a
// failed save never destroys the previous file. What the programs and tools use to save.
bool SongFile_Save(const char* path, bool as_tune);
// Replaces the song with the one in `name`: a file path, or with `resource_type` set an embedded
// resource of that type. as_project true accepts the two project versions, false the tune
// version. On failure the song is left empty and the last-error text says why.
bool SongFile_Read(const char* name, const char* resource_type, bool as_project);
// The same from an open stream positioned at the version string (the stream stays open).
bool SongFile_ReadStream(DataStream* stream, bool as_project);
// The message of the last failed write or read (never cleared on success). Why a read failed, in
// a user's words, is ReadFile_Reason (engine/io/read_file.h).
const char* SongFile_LastError();
// The system's reason beside that message: errno of the file operation that failed ("write dvv"
// on a full disk: ENOSPC), or 0 when the failure was not the system's (a damaged file, say).
int SongFile_LastSystemError();
