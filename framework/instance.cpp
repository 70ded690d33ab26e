/*
 * Takes a named lock to tell a first start from a later one, and starts a named server so that the
 * first can answer the others. Instance_Check comes first and leaves a taken lock in the guard;
 * Instance_Publish adds the server and window, and Instance_Release gives it all back.
 */
#include "framework/instance.h"

#include "platform/instance.h"

// How long a later start waits for the running instance to handle its request.
constexpr int INSTANCE_NOTIFY_TIMEOUT_MS = 10000;

int Instance_Check(InstanceGuard* guard, const char* mutex_name, const char* mapping_name, unsigned message)
{
    InstanceLock* lock = nullptr;
    switch (InstanceLock_Take(mutex_name, &lock)) {
    case INSTANCE_LOCK_HELD_ELSEWHERE:
        Instance_Notify(mapping_name, message, INSTANCE_NOTIFY_TIMEOUT_MS);
        return INSTANCE_HANDED_OVER;
    case INSTANCE_LOCK_TAKEN:
        guard->mutex = lock;
        return INSTANCE_MAY_START;
    case INSTANCE_LOCK_FAILED:
        break;
    }
    return INSTANCE_FAILED;
}

const char* Instance_LastError() { return InstanceLock_LastError(); }

int Instance_Publish(InstanceGuard* guard, const char* mutex_name, const char* mapping_name, Window* window)
{
    if (!guard->mutex) {
        InstanceLock* lock = nullptr;
        if (InstanceLock_Take(mutex_name, &lock) != INSTANCE_LOCK_TAKEN) return 0;
        guard->mutex = lock;
    }
    guard->mapping = InstanceServer_Start(mapping_name, window);
    if (!guard->mapping) {
        // This also gives up a lock that Instance_Check took earlier, so a failed call leaves the
        // guard empty.
        Instance_Release(guard);
        return 0;
    }
    guard->view = window;
    return 1;
}

void Instance_Release(InstanceGuard* guard)
{
    if (!guard) return;
    // The server stops before the lock is freed, so the next holder does not overlap with it.
    InstanceServer_Stop(guard->mapping);
    InstanceLock_Release(guard->mutex);
    guard->mapping = nullptr;
    guard->mutex = nullptr;
    guard->view = nullptr;
}
