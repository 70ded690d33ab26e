// The composer's safety net around the project file: the autosave of unsaved changes with its
// recovery after a crash, and File › Recent Projects. User-interface thread only.
#pragma once

struct Window;

// Takes the autosave lock, starts its timer on `window`, reads the recent list into the menu.
void ProjectGuard_Open(Window* window);
void ProjectGuard_Close();
// Reads an autosave as the project at `original_path`; false when it could not.
using ProjectGuardRecover = bool (*)(Window* window, const char* autosave_path, const char* original_path);
// An autosave left by a run that did not end cleanly: offered for recovery through `read`, or
// kept aside. Returns whether it was recovered.
bool ProjectGuard_OfferRecovery(Window* window, ProjectGuardRecover read);
// Whether the project in the editor is recovered work of the file `path` (the same file, by any
// name), not saved since.
bool ProjectGuard_IsRecoveredFile(const char* path);
// The autosave timer: writes the song when it is due (modified, not playing, no dialog open).
void ProjectGuard_OnTimer();
// The changes are saved or given up on purpose: the autosave goes; recovered work not saved
// since is kept aside instead, so no question answered in passing can lose it (unless `saved`).
void ProjectGuard_Discard(bool saved = false);
// `path` was opened or saved: first in the recent list.
void ProjectGuard_Opened(const char* path);
// Recent Projects item `index` (0 newest): its path into `path` (PATH_SIZE bytes). False for no
// such item, and for a file that is gone, which is taken off the list with a message.
bool ProjectGuard_TakeRecent(Window* window, int index, char* path);
