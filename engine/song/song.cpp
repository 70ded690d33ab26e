/*
 * Holds the song's two texts and drives the lifecycle of its tables. Song_Create builds the tables
 * and then runs Song_Reset, which relies on them to restore a new project's state; Song_Release
 * undoes both.
 */
#include "engine/song/song.h"

#include "engine/song/delay.h"
#include "engine/song/groups.h"
#include "engine/song/master.h"
#include "engine/song/overdrive.h"
#include "engine/song/unit.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

static std::unique_ptr<std::string> song_name = std::make_unique<std::string>("no name");
static std::unique_ptr<std::string> song_comment;

static bool SetText(std::unique_ptr<std::string>& field, const char* text, size_t max_bytes)
{
    // The checks come before the reset, so a refused text leaves the stored one intact.
    if (!text || std::strlen(text) > max_bytes) return false;
    field.reset();
    // An empty text is stored as a null field, which the getters report as null.
    if (*text == '\0') return true;
    field.reset(new (std::nothrow) std::string(text));
    return field != nullptr;
}

bool Song_SetName(const char* text) { return SetText(song_name, text, SONG_NAME_MAX_BYTES); }
bool Song_SetComment(const char* text) { return SetText(song_comment, text, SONG_COMMENT_MAX_BYTES); }
const char* Song_GetName() { return song_name ? song_name->c_str() : nullptr; }
const char* Song_GetComment() { return song_comment ? song_comment->c_str() : nullptr; }

void Song_Reset()
{
    Song_SetName("no name");
    Song_SetComment("");
    Units_Clear();
    Delays_Reset();
    Overdrives_Reset();
    Master_Reset();
}

bool Song_Create()
{
    Groups_Set(GROUP_MAX);
    // Creation stops at the first table that fails; Song_Release then frees those already made.
    if (!Units_Create(UNIT_MAX, EVENT_POOL_SIZE) || !Delays_Create(DELAY_MAX) ||
        !Overdrives_Create(OVERDRIVE_MAX)) {
        Song_Release();
        return false;
    }
    Song_Reset();
    return true;
}

void Song_Release()
{
    Units_Release();
    Delays_Release();
    Overdrives_Release();
    song_name.reset();
    song_comment.reset();
}
