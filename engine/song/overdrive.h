// The song's overdrive table. Overdrives are loaded, kept and saved with the project; nothing
// edits or renders them yet. User-interface thread only.
#pragma once

#include <cstdint>

constexpr int32_t OVERDRIVE_MAX = 2;

struct OverdriveRecord {
    int32_t in_use;
    int32_t group;
    double gate[2];  // "Gate(-)" and "Gate(+)" in percent, 0 to 100
    double amp;      // 0 to 10
};

// Allocates `count` slots at their defaults (replacing any table). False on allocation failure.
bool Overdrives_Create(int32_t count);
void Overdrives_Release();
// Every slot back to its defaults (not in use, gates 100, amp 1).
void Overdrives_Reset();
int32_t Overdrives_Count();
// The slot's record, or null when index is out of range.
OverdriveRecord* Overdrive_GetRecord(int32_t index);
bool Overdrive_Get(int32_t index, int32_t* group, double gate[2], double* amp);
bool Overdrive_Set(int32_t index, int32_t group, const double gate[2], double amp);
// Takes the first slot not in use (group lowered to the group count − 1). False when none is free.
bool Overdrive_Add(int32_t group, const double gate[2], double amp);
// amp other than 1 or a gate below 100: the overdrive is saved.
bool Overdrive_IsActive(int32_t index);
