// The single-instance rule: a second start of a program brings the running one to the front,
// hands it the hand-over message, and ends. User-interface thread only.
#pragma once

struct Window;
struct InstanceLock;
struct InstanceServer;

// Zero it before use.
struct InstanceGuard {
    InstanceServer* mapping;   // answers later starts
    InstanceLock* mutex;       // names the running instance
    Window* view;              // the window published to later starts
};

enum { INSTANCE_FAILED = -1, INSTANCE_HANDED_OVER = 0, INSTANCE_MAY_START = 1 };

// Called before the main window exists. When another instance holds `mutex_name`, asks it
// through `mapping_name` to come to the front and handle `message` (0 for none), waits until it
// has, and returns INSTANCE_HANDED_OVER: this start ends. Otherwise takes the lock and returns
// INSTANCE_MAY_START, or INSTANCE_FAILED when the lock can be neither taken nor found held (the
// runtime folder is not private, or not ours): no instance was told anything, and
// Instance_LastError says why.
int Instance_Check(InstanceGuard* guard, const char* mutex_name, const char* mapping_name, unsigned message);
// Why the last Instance_Check failed, in a sentence for the user.
const char* Instance_LastError();
// Called right after the main window exists: starts answering later starts for `window`.
// On failure releases what it took and returns 0.
int Instance_Publish(InstanceGuard* guard, const char* mutex_name, const char* mapping_name, Window* window);
// Releases what the guard holds; safe on a zeroed or half-built guard.
void Instance_Release(InstanceGuard* guard);
