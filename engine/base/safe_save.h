// Saving without losing the previous file: the content is written to a new temporary file in the
// target's folder and renamed over the target only when the whole write succeeded. On failure the
// temporary file is removed and the target is left byte for byte as it was. A symbolic link is
// saved through: the file it names is replaced and the link stays. A device or a named pipe is
// never replaced by a file: it is written directly (the editors refuse such a target first).
#pragma once

#include <string>

// Writes the file at `temp_path` (a fresh empty file, or the device or pipe itself) and returns
// whether everything was written.
using SafeSave_Writer = bool (*)(const char* temp_path, void* context);

// Runs `writer` on a fresh temporary file beside `path`, then replaces `path` with it. The new file
// keeps the permissions of the file it replaces. Returns false when the temporary file cannot be
// made, the writer fails or the rename fails; `path` is then untouched and errno holds the reason
// (the writer's own errno when the writer failed).
bool SafeSave_Write(const char* path, SafeSave_Writer writer, void* context);
// The file a save of `path` writes: `path` with every symbolic link followed, also to a file that
// does not exist yet; `path` itself when it is no link.
std::string SafeSave_Target(const char* path);
// Whether what a save of `path` would write exists and is a device, a pipe or a socket.
bool SafeSave_IsDeviceOrPipe(const char* path);
