// The song's group count: units mix into groups, delays echo one group each.
#pragma once

#include <cstdint>

constexpr int32_t GROUP_MAX = 4;

// Sets the group count (the programs set 4 at start-up, which is also the initial value).
void Groups_Set(int32_t count);
int32_t Groups_Get();
// `group` lowered to the group count − 1 when larger, as adds from files do.
int32_t Groups_Limit(int32_t group);
