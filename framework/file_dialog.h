// The open and save dialogs with the programs' filter style: "wav {*.wav}\0*.wav*\0All files
// {*.*}\0*.*\0\0". `path` holds PATH_SIZE bytes. User-interface thread only.
#pragma once

struct Window;

// Asks for an existing file, starting in `initial_folder`. True with `path` set when chosen.
bool FileDialog_Open(Window* owner, char* path, const char* initial_folder, const char* title,
                     const char* default_extension, const char* filter);
// Asks for a file to write, proposing `path`; replacing a file is confirmed first.
bool FileDialog_Save(Window* owner, char* path, const char* title, const char* default_extension,
                     const char* filter);
