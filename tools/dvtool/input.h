// The files dvtool reads: which kind a file is, told by its first bytes and never by its name,
// and loading a song file into the engine's one song.
#pragma once

#include <string>

enum InputKind {
    INPUT_UNKNOWN,
    INPUT_PROJECT,      // "DVARRANGE-050608"
    INPUT_OLD_PROJECT,  // "DVARRANGE-050227"
    INPUT_TUNE,         // "DVTUNE--20050608"
    INPUT_VOICE,        // "DVVOICE-"
    INPUT_NOISE,        // "DVNOISE-"
    INPUT_WAV,          // "RIFF" .... "WAVE"
};

// Reads the first bytes of the regular file at `path`. False, with the reason in *error, when it
// is missing, not a regular file or unreadable; a file of no known kind is INPUT_UNKNOWN.
bool Input_Detect(const char* path, InputKind* kind, std::string* error);
// "project", "old project", "tune", "voice", "noise", "wav" or "unknown".
const char* Input_KindName(InputKind kind);
bool Input_IsSong(InputKind kind);
bool Input_IsProject(InputKind kind);
bool Input_IsKnown(InputKind kind);
// Input_Detect for a command that reads only the kinds `accept` takes (`wanted` names them: "a
// project or tune"). Returns CLI_OK, or CLI_FAILED after the command's message on stderr.
int Input_Require(const char* command, const char* path, bool (*accept)(InputKind), const char* wanted,
                  InputKind* kind);

// Creates the song tables (once) and reads the project or tune at `path` into them. False, with
// the reader's message in *error, when it cannot be read; the song is then empty.
bool Input_LoadSong(const char* path, InputKind kind, std::string* error);
// Frees the song tables (process end).
void Input_ReleaseSong();
