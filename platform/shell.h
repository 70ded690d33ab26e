// The user's folders and the desktop's programs. Thread-safe unless noted.
#pragma once

#include <cstddef>

// Each copies a folder (no trailing '/') into `path`; false when it is unknown or does not fit.
bool Shell_GetExecutableFolder(char* path, size_t size);
bool Shell_GetDesktopFolder(char* path, size_t size);
// The user's music folder (XDG_MUSIC_DIR of the user's folders, by default ~/Music), whether it
// exists or not.
bool Shell_GetMusicFolder(char* path, size_t size);
bool Shell_GetHomeFolder(char* path, size_t size);
// The per-user runtime folder for sockets and locks: $XDG_RUNTIME_DIR when it is a folder owned
// by the user and closed to others, else /tmp/dorvak-<uid> created with mode 0700 (refused when
// it exists but belongs to someone else or is open to others).
bool Shell_GetRuntimeFolder(char* path, size_t size);
// Starts the desktop's mixer: the first found on PATH of pavucontrol, pavucontrol-qt,
// pwvucontrol, then the desktop's sound settings (no shell involved). Returns whether one was
// started.
bool Shell_OpenVolumeControl();
