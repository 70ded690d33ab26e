/*
 * Opens regular files as stdio streams and keeps, per thread, the latest reason a read failed.
 * ReadFile_Open notes a reason on its failure paths, other readers do so through
 * ReadFile_SetReason, and ReadFile_Reason turns the note into text. A successful open leaves an
 * older note in place.
 */
#include "engine/io/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static thread_local ReadProblem g_problem = READ_PROBLEM_NONE;
static thread_local int g_system_error = 0;

FILE* ReadFile_Open(const char* path)
{
    if (!path) {
        ReadFile_SetReason(READ_PROBLEM_SYSTEM, EINVAL);
        return nullptr;
    }
    // Refused before it is opened: opening a device can act on it, a pipe waits for a writer.
    struct stat info{};
    if (stat(path, &info) != 0) {
        ReadFile_SetReason(READ_PROBLEM_SYSTEM, errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        ReadFile_SetReason(READ_PROBLEM_NOT_REGULAR);
        return nullptr;
    }
    // Checked again on what was opened, without blocking, in case something was swapped in.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        ReadFile_SetReason(READ_PROBLEM_SYSTEM, errno);
        return nullptr;
    }
    // fstat looks at the open descriptor, so the answer holds for the file that will be read,
    // whatever the path names by now.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        ReadFile_SetReason(READ_PROBLEM_NOT_REGULAR);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    // Non-blocking mode served only the open; reads through stdio expect a blocking descriptor.
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        ReadFile_SetReason(READ_PROBLEM_SYSTEM, errno);
        // No FILE owns the descriptor here, so it is closed by hand, after errno has been noted.
        close(fd);
    }
    return file;
}

void ReadFile_ClearReason()
{
    g_problem = READ_PROBLEM_NONE;
    g_system_error = 0;
}

void ReadFile_SetReason(ReadProblem problem, int system_error)
{
    g_problem = problem;
    // A system problem given without an errno becomes EIO, so that strerror does not describe a
    // success.
    g_system_error = problem == READ_PROBLEM_SYSTEM ? (system_error ? system_error : EIO) : 0;
}

ReadProblem ReadFile_GetProblem() { return g_problem; }

const char* ReadFile_Reason()
{
    switch (g_problem) {
    case READ_PROBLEM_SYSTEM: return std::strerror(g_system_error);
    case READ_PROBLEM_NOT_REGULAR: return "not a regular file (a folder, a device or a pipe)";
    case READ_PROBLEM_ENDS_EARLY: return "the file ends early";
    case READ_PROBLEM_TOO_MANY_EVENTS: return "more than 65,536 events";
    case READ_PROBLEM_TEXT_TOO_LONG: return "a name or comment longer than the format allows";
    case READ_PROBLEM_NEWER: return "it holds values only a newer version knows";
    case READ_PROBLEM_NO_MEMORY: return "not enough memory";
    case READ_PROBLEM_NONE: break;
    }
    return "the file is damaged or not of this kind";
}
