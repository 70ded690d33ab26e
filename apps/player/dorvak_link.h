// The engine library's operations as the player calls them: a table of function pointers that
// DorvakLink_Load fills from libdorvak, loaded when the player starts, or that a test fills with
// fakes. The player reaches the engine through nothing else. User-interface thread, except the
// table's own operations, which the library allows from its position callback.
#pragma once

#include <cstddef>
#include <cstdint>

// Called by the library with the play position in clocks and an end flag; returns 1.
using DorvakPositionCallback = int32_t (*)(int32_t clock, int32_t end);

struct DorvakApi {
    int32_t (*Ready)(void* window, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample,
                     float buffer_seconds, int32_t direct_sound, DorvakPositionCallback callback);
    int32_t (*ResetSampling)(void* window, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample,
                             float buffer_seconds, int32_t direct_sound, DorvakPositionCallback callback);
    void (*Release)();
    int32_t (*Tune_Load)(void* module, const char* resource_type, const char* path);
    const char* (*Tune_GetLastError)();
    const char* (*Tune_GetName)();
    const char* (*Tune_GetComment)();  // null when the tune has none
    int32_t (*Tune_GetInformation)(int32_t* beat_num, float* beat_tempo, int32_t* beat_clock, int32_t* meas_num);
    void (*Tune_SetLoop)(int32_t loop);
    int32_t (*Tune_Play)(int32_t start_sample, int32_t fade_in_ms);
    int32_t (*Tune_Stop)();
    int32_t (*Tune_Fadeout)(int32_t milliseconds);
    int32_t (*Tune_IsPlaying)();
};

// Loads the library: the file beside the executable in `folder` first, then the library search
// path. False, with what is missing written into `error` (`size` bytes), when neither loads or an
// operation is missing; nothing stays loaded then.
bool DorvakLink_Load(const char* folder, char* error, size_t size);
// Loads the library at exactly `path`; fails as DorvakLink_Load.
bool DorvakLink_LoadFile(const char* path, char* error, size_t size);
// Uses `api` (not copied; it must outlive its use) instead of a library. For tests.
void DorvakLink_Use(const DorvakApi* api);
// The table in use; null before a load.
const DorvakApi* Dorvak();
// Forgets the table and unloads the library, if one was loaded. Call after dorvak_Release.
void DorvakLink_Release();
