// What an editor may save to. A device or a named pipe cannot be replaced by a file: a save there
// would only write into it (to /dev/null: "saved", and nothing kept), or wait for a reader with
// the window frozen. The editors refuse such a target with a message instead.
// User-interface thread only.
#pragma once

struct Window;

// The words shown under a save's message for such a target.
constexpr const char* SAVE_TARGET_NOT_REGULAR = "not a regular file (a device or a pipe)";

// True (after `message` with SAVE_TARGET_NOT_REGULAR under it, caption "error") when `path`, or
// what its links lead to, is a device or a pipe; false when a save may go ahead.
bool SaveTarget_Refuse(Window* owner, const char* path, const char* message);
