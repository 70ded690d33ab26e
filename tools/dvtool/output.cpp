/*
 * Two helpers refuse an unusable output before any work starts and word the system's errors. The
 * check goes from the terminal test for "-" to the named file itself, then to its folder, and
 * stops at the first refusal.
 */
#include "tools/dvtool/output.h"
#include "tools/dvtool/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

int Output_Check(const char* command, const std::string& in, const std::string& out, bool* to_stdout)
{
    *to_stdout = out == "-";
    if (*to_stdout) {
        if (isatty(STDOUT_FILENO))
            return Cli_Usage(command, "will not write binary output to a terminal; give a file or redirect");
        return CLI_OK;
    }
    struct stat target, source;
    if (stat(out.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) return Cli_Fail(command, "cannot write '%s': is a directory", out.c_str());
        // The output replaces the file it names: never the input, whatever the name says.
        if (stat(in.c_str(), &source) == 0 && source.st_dev == target.st_dev && source.st_ino == target.st_ino)
            return Cli_Fail(command, "will not write '%s': it is the input file '%s'", out.c_str(), in.c_str());
    }
    // A bare name such as "song.wav" has an empty parent path, which access() would reject, so it
    // becomes ".".
    std::filesystem::path folder = std::filesystem::path(out).parent_path();
    if (folder.empty()) folder = ".";
    if (access(folder.c_str(), W_OK) != 0) {
        // Taken at once, before a later call can change errno.
        int error = errno;
        return Cli_Fail(command, "cannot write '%s': %s: %s", out.c_str(), folder.c_str(), std::strerror(error));
    }
    return CLI_OK;
}

std::string Output_Reason(const char* message, int error)
{
    if (error == 0) return message;
    return std::string(message) + ": " + std::strerror(error);
}
