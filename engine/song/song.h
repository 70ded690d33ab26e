// The one song of a process: its two texts (name and comment) and the lifecycle of all its
// tables (master, units with the event pool, delays, overdrives, groups). User-interface thread
// only; playback reads the texts and tables while the programs refuse edits.
#pragma once

#include <cstddef>

// The longest texts a song holds, in bytes: the bound the file reader checks before it allocates.
constexpr size_t SONG_NAME_MAX_BYTES = 1024;
constexpr size_t SONG_COMMENT_MAX_BYTES = 1 << 20;

// Replace the stored text with a copy. Null, or a text longer than its bound, fails and changes
// nothing; an empty text clears it.
bool Song_SetName(const char* text);
bool Song_SetComment(const char* text);
// The stored text, or null when none is stored. Valid until the next set or reset.
const char* Song_GetName();
const char* Song_GetComment();

// Project initialisation: name "no name", no comment, no units, empty effect tables, master
// defaults.
void Song_Reset();
// Creates the song's tables at their fixed sizes (4 groups, 32 units, 65536 events, 2 delays,
// 2 overdrives) and resets the song. False, with nothing left allocated, when memory runs out.
bool Song_Create();
// Frees the tables and the two texts (process end).
void Song_Release();
