// The engine library's operations as the player calls them: a table of function pointers that
// DorvakLink_Load fills from libdorvak, loaded when the player starts, or that a test fills with
// fakes. The player reaches the engine through nothing else. User-interface thread, except the
// table's own operations, which the library allows from its position callback.
#pragma once

#include <cstddef>
#include <cstdint>

// Declarations only: the player never links the library, it loads it.
#include "lib/dorvak/include/dorvak.h"

// The callback the library calls with the play position in clocks and an end flag; returns 1.
using DorvakPositionCallback = dorvak_PositionCallback;

// One field per operation, typed from the library's own header.
struct DorvakApi {
    decltype(&dorvak_Ready) Ready;
    decltype(&dorvak_ResetSampling) ResetSampling;
    decltype(&dorvak_Release) Release;
    decltype(&dorvak_Tune_Load) Tune_Load;
    decltype(&dorvak_Tune_GetLastError) Tune_GetLastError;
    decltype(&dorvak_Tune_GetName) Tune_GetName;
    decltype(&dorvak_Tune_GetComment) Tune_GetComment;  // null when the tune has none
    decltype(&dorvak_Tune_GetInformation) Tune_GetInformation;
    decltype(&dorvak_Tune_SetLoop) Tune_SetLoop;
    decltype(&dorvak_Tune_Play) Tune_Play;
    decltype(&dorvak_Tune_Stop) Tune_Stop;
    decltype(&dorvak_Tune_Fadeout) Tune_Fadeout;
    decltype(&dorvak_Tune_IsPlaying) Tune_IsPlaying;
};

// Loads the library: the file beside the executable in `folder`, else in the installation's
// library folder relative to it, else from the library search path. A file found in one of these
// that cannot be loaded (broken, not this library, an operation missing) fails with the loader's
// reason in `error` (`size` bytes); with no file anywhere the message says where it was sought.
// Nothing stays loaded after a failure.
bool DorvakLink_Load(const char* folder, char* error, size_t size);
// Loads the library at exactly `path`; fails as DorvakLink_Load.
bool DorvakLink_LoadFile(const char* path, char* error, size_t size);
// Uses `api` (not copied; it must outlive its use) instead of a library. For tests.
void DorvakLink_Use(const DorvakApi* api);
// The table in use; null before a load.
const DorvakApi* Dorvak();
// Forgets the table and unloads the library, if one was loaded. Call after dorvak_Release.
void DorvakLink_Release();
