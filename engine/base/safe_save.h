// Saving without losing the previous file: the content is written to a new temporary file in the
// target's folder and renamed over the target only when the whole write succeeded. On failure the
// temporary file is removed and the target is left byte for byte as it was.
#pragma once

// Writes the file at `temp_path` (which exists, empty) and returns whether everything was written.
using SafeSave_Writer = bool (*)(const char* temp_path, void* context);

// Runs `writer` on a fresh temporary file beside `path`, then replaces `path` with it. The new file
// keeps the permissions of the file it replaces. Returns false when the temporary file cannot be
// made, the writer fails or the rename fails; `path` is then untouched and errno holds the reason
// (the writer's own errno when the writer failed).
bool SafeSave_Write(const char* path, SafeSave_Writer writer, void* context);
