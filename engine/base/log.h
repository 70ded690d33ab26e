// The debug log: a size-limited text file of trace lines, written from any thread. Nothing is
// written until a program opens it; the composer does, the other programs never do, so their
// lines are dropped. Failures are never reported: a line that cannot be written is lost.
#pragma once

#include <cstdint>

// Formats the file path (fails when it has 260 characters or more), remembers it and the size
// limit, and appends a "YYYYMMDD" date line. Replaces a log opened before. Returns false when the
// path is too long; the log then stays closed.
bool Log_Open(int32_t max_bytes, const char* path_format, ...) __attribute__((format(printf, 2, 3)));
// Appends ",HHMMSS,<text>" with the local time. Before that, a file larger than the limit is moved
// to "<name>_old<.ext>" (replacing an older one) so the line starts a new file. Thread-safe.
void Log_Write(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Forgets the path; later lines are dropped.
void Log_Close();
// Whether a log is open.
bool Log_IsOpen();
