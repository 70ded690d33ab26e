/*
 * Tells what kind of file a path holds and loads song files into the engine. Commands normally go
 * through Input_Require, which detects the kind, asks the caller's predicate whether it will do
 * and prints the message if not. The kind it returns is then handed to Input_LoadSong, which needs
 * it to tell projects from tunes. Loading creates the engine's song tables on first use, and a
 * static flag shared with Input_ReleaseSong remembers that they exist.
 */
#include "tools/dvtool/input.h"
#include "tools/dvtool/cli.h"

#include "engine/files/song_file.h"
#include "engine/song/song.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// True only between a successful Song_Create and the release, so later loads reuse the same
// tables.
static bool song_created = false;

bool Input_Detect(const char* path, InputKind* kind, std::string* error)
{
    *kind = INPUT_UNKNOWN;
    struct stat info;
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (stat(path, &info) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    // A directory, a pipe or a device is refused before it is opened: reading one could block
    // or never end.
    if (!S_ISREG(info.st_mode)) {
        *error = "not a regular file";
        return false;
    }
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    // 16 bytes cover the longest signature. A shorter file is no error: got holds the real count,
    // and the comparisons below check it.
    char head[16] = {};
    size_t got = std::fread(head, 1, sizeof head, file);
    // Has to be asked before fclose, after which the stream may no longer be used.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        *error = "read error";
        return false;
    }

    struct Signature {
        const char* bytes;
        size_t length;
        InputKind kind;
    };
    static const Signature signatures[] = {
        {"DVARRANGE-050608", 16, INPUT_PROJECT}, {"DVARRANGE-050227", 16, INPUT_OLD_PROJECT},
        {"DVTUNE--20050608", 16, INPUT_TUNE},    {"DVVOICE-", 8, INPUT_VOICE},
        {"DVNOISE-", 8, INPUT_NOISE},
    };
    for (const Signature& s : signatures) {
        // Only the signature's own length is compared, so anything may follow "DVVOICE-", while a
        // project must match all 16 bytes.
        if (got >= s.length && std::memcmp(head, s.bytes, s.length) == 0) {
            *kind = s.kind;
            return true;
        }
    }
    // Bytes 4 to 7 hold the RIFF chunk size, which differs from file to file, so they are left out
    // of the comparison.
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) *kind = INPUT_WAV;
    return true;
}

const char* Input_KindName(InputKind kind)
{
    switch (kind) {
    case INPUT_PROJECT: return "project";
    case INPUT_OLD_PROJECT: return "old project";
    case INPUT_TUNE: return "tune";
    case INPUT_VOICE: return "voice";
    case INPUT_NOISE: return "noise";
    case INPUT_WAV: return "wav";
    case INPUT_UNKNOWN: break;
    }
    return "unknown";
}

// These three predicates have the shape Input_Require expects for its accept argument.
bool Input_IsProject(InputKind kind) { return kind == INPUT_PROJECT || kind == INPUT_OLD_PROJECT; }
bool Input_IsSong(InputKind kind) { return Input_IsProject(kind) || kind == INPUT_TUNE; }
bool Input_IsKnown(InputKind kind) { return kind != INPUT_UNKNOWN; }

int Input_Require(const char* command, const char* path, bool (*accept)(InputKind), const char* wanted,
                  InputKind* kind)
{
    std::string error;
    if (!Input_Detect(path, kind, &error)) return Cli_Fail(command, "cannot read '%s': %s", path, error.c_str());
    if (accept(*kind)) return CLI_OK;
    if (*kind == INPUT_UNKNOWN) return Cli_Fail(command, "'%s' is not %s file (it is of no known kind)", path, wanted);
    return Cli_Fail(command, "'%s' is not %s file (it is a %s file)", path, wanted, Input_KindName(*kind));
}

// Both project kinds pass true to the reader and a tune passes false, so kind must be the one
// detected for this path.
bool Input_LoadSong(const char* path, InputKind kind, std::string* error)
{
    if (!song_created) {
        if (!Song_Create()) {
            *error = "out of memory";
            return false;
        }
        // Set only after success, so a failed creation is tried again on the next call.
        song_created = true;
    }
    if (!SongFile_Read(path, nullptr, Input_IsProject(kind))) {
        *error = SongFile_LastError();
        return false;
    }
    return true;
}

void Input_ReleaseSong()
{
    // Does nothing when no song was created, and clearing the flag lets a later load create the
    // tables afresh.
    if (song_created) Song_Release();
    song_created = false;
}
