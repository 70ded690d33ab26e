// Paths and the small files of a program's working folder: bounded path formatting, the
// working folders, last-used folder records, the hand-over file, marker files and the command
// line's path. Paths are at most 259 bytes (PATH_SIZE with the terminator). User-interface thread
// only.
#pragma once

#include <cstddef>

constexpr int PATH_SIZE = 260;
// Said when a path does not fit the limit; cutting it would name another file.
constexpr const char* PATH_TOO_LONG_MESSAGE = "file path too long";

// Formats into `buffer` (PATH_SIZE bytes), collapsing each run of doubled '/' or '\' into one, so
// "%s/%s" gives one separator when the first part already ends in one. Fails without touching
// `buffer` when the formatted text has 260 characters or more.
bool Path_Format(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The file `name` in `folder` ("%s/%s"). Fails for an empty folder — a working folder that could
// not be made — so that no file lands in "/" instead.
bool Path_InFolder(char* buffer, const char* folder, const char* name);
// Replaces \ / : , ; * ? " < > | in `text` with 'x', in place.
void FileName_Sanitize(char* text);

// The folder of the executable.
bool Folder_GetModule(char* path);
// Creates and names a program's working folder `name` ("dva_temp"): below $DORVAK_HOME when set,
// else beside the executable when that folder is writable and not an installation's bin/ (one
// with ../share/dorvak beside it), else below $XDG_STATE_HOME (default ~/.local/state)/dorvak. Returns false, leaving `path` as it was, when it cannot be created (the
// base names a file, say); the program then runs on defaults and keeps no files.
bool Folder_MakeTemp(char* path, const char* name);
// Where an installation keeps its shared data (demo song, starter materials): `module_folder`/
// ../share/dorvak. False, leaving `path` as it was, when there is no such folder.
bool Folder_GetInstalledData(char* path, const char* module_folder);
// A start folder for the file dialogs: `name` ("my_material") beside the program when it is a
// folder, else `name` in the installation's shared data, else the shared data itself (an
// installed program), else the program's folder.
void Folder_GetStarter(char* folder, const char* module_folder, const char* name);
// The user's desktop folder; `path` is unchanged when it is unknown.
void Folder_GetDesktop(char* path);
// Where written music goes first: the user's music folder (XDG_MUSIC_DIR) when it exists, else
// the desktop folder when it exists, else the home folder; `path` is unchanged when none is known.
void Folder_GetMusic(char* path);
// Whether `path` names an existing folder.
bool Folder_Exists(const char* path);

// The folder that holds the last-used folder records and the hand-over file (the temp folder).
// Empty, as when no working folder could be made, the records and the file are neither read nor
// written.
void LastFolder_SetFolder(const char* folder);
// Reads the 260-byte record `name`; valid when it was complete and names an existing folder.
bool LastFolder_Read(char* path, const char* name);
// Writes the folder part of `path` (its last component removed) as a 260-byte record.
bool LastFolder_Write(const char* path, const char* name);

// Stores a non-empty path in "related_file.path" (raw bytes, no terminator); an empty path
// deletes that file and succeeds.
bool RelatedFile_Write(const char* path);
// Clears `path` (PATH_SIZE bytes) and reads the hand-over file into it; present when it could be
// opened. At most 259 bytes are taken, so the result is always terminated.
bool RelatedFile_Read(char* path);

// The path named by a command line: the text after an opening quote up to the next quote, else
// the whole line; at most 259 characters. Clears `path`; false for an empty command line.
bool CommandLine_FirstPath(const char* command_line, char* path);

// Marker files: presence is the setting. Names are relative to the folder set first.
void MarkerFile_SetFolder(const char* folder);
bool MarkerFile_Create(const char* name);
bool MarkerFile_Exists(const char* name);
void MarkerFile_Delete(const char* name);
