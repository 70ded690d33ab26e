#include "apps/player/dorvak_link.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#ifndef DORVAK_LIBRARY_NAME
#define DORVAK_LIBRARY_NAME "libdorvak.so.0"
#endif

static const DorvakApi* g_api = nullptr;
static DorvakApi g_loaded;
static void* g_library = nullptr;

// Sets `*field` to the library's `name`; remembers the first name that is missing.
template <typename Function>
static bool Bind(void* library, const char* name, Function* field, const char** missing)
{
    void* address = dlsym(library, name);
    if (!address) {
        if (!*missing) *missing = name;
        return false;
    }
    *field = reinterpret_cast<Function>(address);
    return true;
}

// Fills g_loaded from `library`; false with the first missing name in `error`.
static bool Resolve(void* library, const char* file, char* error, size_t size)
{
    const char* missing = nullptr;
    DorvakApi& a = g_loaded;
    bool all = Bind(library, "dorvak_Ready", &a.Ready, &missing) &
               Bind(library, "dorvak_ResetSampling", &a.ResetSampling, &missing) &
               Bind(library, "dorvak_Release", &a.Release, &missing) &
               Bind(library, "dorvak_Tune_Load", &a.Tune_Load, &missing) &
               Bind(library, "dorvak_Tune_GetLastError", &a.Tune_GetLastError, &missing) &
               Bind(library, "dorvak_Tune_GetName", &a.Tune_GetName, &missing) &
               Bind(library, "dorvak_Tune_GetComment", &a.Tune_GetComment, &missing) &
               Bind(library, "dorvak_Tune_GetInformation", &a.Tune_GetInformation, &missing) &
               Bind(library, "dorvak_Tune_SetLoop", &a.Tune_SetLoop, &missing) &
               Bind(library, "dorvak_Tune_Play", &a.Tune_Play, &missing) &
               Bind(library, "dorvak_Tune_Stop", &a.Tune_Stop, &missing) &
               Bind(library, "dorvak_Tune_Fadeout", &a.Tune_Fadeout, &missing) &
               Bind(library, "dorvak_Tune_IsPlaying", &a.Tune_IsPlaying, &missing);
    if (!all) {
        snprintf(error, size, "%s has no %s: it is not the dorvak engine library this player needs", file, missing);
        g_loaded = DorvakApi{};
    }
    return all;
}

// dlopen's own words for a file it could not find, as opposed to one it found and could not load.
static bool NotFound(const char* reason)
{
    return reason && strstr(reason, "No such file or directory");
}

// Loads `path` and binds every operation. False with the reason in `error`; *not_found (optional)
// tells a library that is nowhere from one that is there and broken.
static bool Load(const char* path, char* error, size_t size, bool* not_found)
{
    DorvakLink_Release();
    if (not_found) *not_found = false;
    // Never unmapped, even by dlclose: what the library and its sound device leave behind at
    // release (exit handlers, thread leftovers) must not point into code that is gone.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        const char* reason = dlerror();
        if (not_found) *not_found = NotFound(reason);
        snprintf(error, size, "the dorvak engine library could not be loaded: %s", reason ? reason : path);
        return false;
    }
    if (!Resolve(library, path, error, size)) {
        dlclose(library);
        return false;
    }
    g_library = library;
    g_api = &g_loaded;
    return true;
}

bool DorvakLink_LoadFile(const char* path, char* error, size_t size)
{
    return Load(path, error, size, nullptr);
}

bool DorvakLink_Load(const char* folder, char* error, size_t size)
{
    const char* base = folder ? folder : ".";
    // Beside the program (the build tree, a copied folder), then where an installation puts it.
    const char* places[] = {"",
#ifdef DORVAK_LIBRARY_FOLDER
                            DORVAK_LIBRARY_FOLDER "/",
#endif
    };
    for (const char* place : places) {
        char path[4096];
        snprintf(path, sizeof(path), "%s/%s%s", base, place, DORVAK_LIBRARY_NAME);
        // A library that is there but cannot be loaded is the answer: its reason is what the user
        // needs, not a search elsewhere.
        if (access(path, F_OK) == 0) return Load(path, error, size, nullptr);
    }
    // Not installed with the program: the library search path (a bare name makes dlopen search).
    bool not_found = false;
    if (Load(DORVAK_LIBRARY_NAME, error, size, &not_found)) return true;
    if (!not_found) return false;
    snprintf(error, size,
             "The dorvak engine library (%s) was found neither beside the player (%s) nor on the library "
             "path. Install it beside dvPlayer or set LD_LIBRARY_PATH to its folder.",
             DORVAK_LIBRARY_NAME, base);
    return false;
}

void DorvakLink_Use(const DorvakApi* api)
{
    DorvakLink_Release();
    g_api = api;
}

const DorvakApi* Dorvak()
{
    return g_api;
}

void DorvakLink_Release()
{
    g_api = nullptr;
    g_loaded = DorvakApi{};
    if (g_library) dlclose(g_library);
    g_library = nullptr;
}
