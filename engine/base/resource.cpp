/*
 * Keeps a list of named byte blocks and searches it from start to end. Registration replaces a
 * matching entry before it would add one, so a pair of name and type occurs at most once and
 * lookup or removal can stop at the first match. Entries hold the caller's pointers, not copies.
 */
#include "engine/base/resource.h"

#include <strings.h>

#include <vector>

namespace {
struct ResourceEntry {
    const char* name;
    const char* type;
    ResourceBlock block;
};
}  // namespace

// Function-local so that registrations from other files' static initialisers find it built.
static std::vector<ResourceEntry>& Table()
{
    static std::vector<ResourceEntry> table;
    return table;
}

// The pointer is good only until the table next grows or loses an entry.
static ResourceEntry* Lookup(const char* name, const char* type)
{
    for (ResourceEntry& e : Table()) {
        if (strcasecmp(e.name, name) == 0 && strcasecmp(e.type, type) == 0) return &e;
    }
    return nullptr;
}

bool Resource_Find(const char* name, const char* type, ResourceBlock* block)
{
    if (!name || !type) return false;
    const ResourceEntry* e = Lookup(name, type);
    if (!e) return false;
    *block = e->block;
    return true;
}

void Resource_Register(const char* name, const char* type, const unsigned char* data, size_t size)
{
    if (ResourceEntry* e = Lookup(name, type)) {
        e->block = {data, size};
        return;
    }
    Table().push_back({name, type, {data, size}});
}

bool Resource_Unregister(const char* name, const char* type)
{
    std::vector<ResourceEntry>& table = Table();
    for (size_t i = 0; i < table.size(); i++) {
        if (strcasecmp(table[i].name, name) == 0 && strcasecmp(table[i].type, type) == 0) {
            table.erase(table.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}
