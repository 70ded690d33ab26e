// Message boxes and the file open/save dialogs. User-interface thread only.
#pragma once

#include <cstddef>

#include "platform/window.h"

enum MessageBoxType { MESSAGEBOX_OK, MESSAGEBOX_OKCANCEL, MESSAGEBOX_YESNOCANCEL, MESSAGEBOX_YESNO };

// Shows `text` with `caption` modally over `owner` (may be null); returns IDOK, IDCANCEL, IDYES
// or IDNO (platform/dialog.h). Closing the box answers IDCANCEL (IDOK for MESSAGEBOX_OK, IDNO for
// MESSAGEBOX_YESNO).
int MessageBox_Show(Window* owner, const char* text, const char* caption, MessageBoxType type);

// File dialogs. `filter` is a run of NUL-terminated pairs (description, patterns separated by
// ';') ending in an empty text: "wav {*.wav}\0*.wav*\0All files {*.*}\0*.*\0\0".
// `path` (`size` bytes) holds the proposed file on entry and the chosen one on success.
struct FileBoxRequest {
    Window* owner;
    char* path;
    size_t size;
    const char* initial_folder;     // null: the folder of `path`
    const char* title;
    const char* default_extension;  // added to a typed name without extension; null for none
    const char* filter;
    bool save;                      // save dialog: asks before replacing a file
};
// Returns true when a file was chosen (and fits in `size`).
bool FileBox_Run(const FileBoxRequest* request);
