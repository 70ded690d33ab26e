// Opening a user's file for reading, and why the last read failed in words a user understands.
// Only regular files are opened: a folder, a device or a named pipe is refused before anything
// could block on it or read without end. The readers of every format note the reason of their
// failure here (per thread), so that a program can show it beside its own message.
#pragma once

#include <cstdio>

enum ReadProblem {
    READ_PROBLEM_NONE,
    READ_PROBLEM_SYSTEM,           // the system refused: its errno says why
    READ_PROBLEM_NOT_REGULAR,      // a folder, device or pipe
    READ_PROBLEM_ENDS_EARLY,       // a read or a size in the file runs past its end
    READ_PROBLEM_TOO_MANY_EVENTS,  // the song's event pool is full
    READ_PROBLEM_TEXT_TOO_LONG,    // a name or comment longer than the format allows
    READ_PROBLEM_NEWER,            // values only a newer version writes
    READ_PROBLEM_NO_MEMORY,
};

// Opens `path` for binary reading when it is a regular file; null otherwise, with the reason
// noted (READ_PROBLEM_SYSTEM for a file that does not exist or may not be read).
FILE* ReadFile_Open(const char* path);

// Forgets the reason noted on this thread; call before a load whose failure will be shown.
void ReadFile_ClearReason();
// Notes why a read fails (`system_error`: the errno for READ_PROBLEM_SYSTEM). A later note
// replaces an earlier one: the last is nearest to the failure.
void ReadFile_SetReason(ReadProblem problem, int system_error = 0);
ReadProblem ReadFile_GetProblem();
// The noted reason as a short sentence ("the file ends early", the system's words for an errno);
// without one, "the file is damaged or not of this kind".
const char* ReadFile_Reason();
