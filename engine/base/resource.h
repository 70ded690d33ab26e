// Embedded resources: blocks of bytes built into the program (bitmap sheets, icons, materials),
// found by name and type. The build registers each program's blocks before main() runs; tests may
// register their own. Lookups and registration happen on the user-interface thread; a found block
// stays valid for the life of the process (the data is never copied or freed here).
#pragma once

#include <cstddef>

struct ResourceBlock {
    const unsigned char* data;
    size_t size;
};

// Finds `name` of `type` (both compared without regard to ASCII case). Returns false and leaves
// `block` untouched when there is no such resource.
bool Resource_Find(const char* name, const char* type, ResourceBlock* block);
// Adds a resource, or replaces the one of the same name and type. `name`, `type` and `data` must
// outlive the process (string literals and static arrays).
void Resource_Register(const char* name, const char* type, const unsigned char* data, size_t size);
// Forgets one resource; for tests. Returns whether it was registered.
bool Resource_Unregister(const char* name, const char* type);
