// The single-instance guard: a per-user lock names the running instance, and a per-user local
// socket beside it carries "bring to front" and the hand-over message to it. Both live in the
// runtime folder (platform/shell.h), which other users cannot reach. User-interface thread only.
#pragma once

#include "platform/window.h"

struct InstanceLock;
struct InstanceServer;

enum InstanceLockResult { INSTANCE_LOCK_TAKEN, INSTANCE_LOCK_HELD_ELSEWHERE, INSTANCE_LOCK_FAILED };

// Takes the lock `name` for this process. INSTANCE_LOCK_HELD_ELSEWHERE when a running process
// holds it; `*lock` is set only when taken. INSTANCE_LOCK_FAILED for anything else, with the
// reason in InstanceLock_LastError.
InstanceLockResult InstanceLock_Take(const char* name, InstanceLock** lock);
// Why the last InstanceLock_Take failed: which file or folder, and the system's reason.
const char* InstanceLock_LastError();
// The same lock on the file at `path` (created if missing), for state that lives in a program's
// own folder rather than the runtime folder.
InstanceLockResult InstanceLock_TakeFile(const char* path, InstanceLock** lock);
void InstanceLock_Release(InstanceLock* lock);

// Listens on the socket `name`; a peer's request brings `window` to the front (shown normally)
// and, when it carries a message, sends that message to the window procedure before answering;
// while the window is hidden the request is answered without either.
// Only MSG_USER is passed on; other numbers are treated as 0. Null on failure.
InstanceServer* InstanceServer_Start(const char* name, Window* window);
void InstanceServer_Stop(InstanceServer* server);

// Connects to the socket `name` and asks the instance there to come to the front and handle
// `message` (0 for none); waits until it has (at most `timeout_ms`). Returns whether it answered.
bool Instance_Notify(const char* name, unsigned message, int timeout_ms);
