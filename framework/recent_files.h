// The files a program opened or saved last, newest first, kept as one path per line in a file of
// its working folder so the list survives the run. User-interface thread only.
#pragma once

#include <cstdint>

#include "framework/paths.h"

constexpr int32_t RECENT_FILES_MAX = 8;

struct RecentFiles {
    char list_path[PATH_SIZE];  // "" without a working folder: the list lives for the run only
    int32_t count;
    char paths[RECENT_FILES_MAX][PATH_SIZE];
};

// Reads the list `name` ("recent.txt") from `folder` (may be empty). Lines that are empty, too
// long or repeated are skipped; at most RECENT_FILES_MAX are kept.
void RecentFiles_Load(RecentFiles* recent, const char* folder, const char* name);
// Puts `path` first (moving it up when it is already listed) and writes the list.
void RecentFiles_Add(RecentFiles* recent, const char* path);
// Takes `path` off the list and writes it.
void RecentFiles_Remove(RecentFiles* recent, const char* path);
