/*
 * Holds one shared group count and lowers larger group numbers to its last index.
 */
#include "engine/song/groups.h"

static int32_t group_count = GROUP_MAX;

void Groups_Set(int32_t count) { group_count = count; }
int32_t Groups_Get() { return group_count; }

int32_t Groups_Limit(int32_t group)
{
    return group > group_count - 1 ? group_count - 1 : group;
}
