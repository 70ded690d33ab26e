// The chunks of the first project layout ("DVARRANGE-050227"): only PCM units, no repeat or last
// measure. Its PCM and event chunks share the current readers.
#include "engine/files/song_file_local.h"

#include <cstring>

#include "engine/materials/voice.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

// The body is always 36 bytes, of which the first 24 are used: name, tempo, then clocks per beat
// and beats per measure as 16-bit little-endian values. Bytes E0 01 give 224 + 1 * 256 = 480.
ChunkResult SongFile_ReadOldProject(DataStream* stream)
{
    int32_t size;
    unsigned char body[36];
    if (!DataStream_ReadInt32(&size, stream) || !DataStream_Read(body, 1, 36, stream)) return ChunkResult::failed;
    char name[UNIT_NAME_MAX + 1] = {};
    std::memcpy(name, body, UNIT_NAME_MAX);
    float tempo;
    std::memcpy(&tempo, body + 16, 4);
    int32_t clocks = body[20] | body[21] << 8;
    int32_t beats = body[22] | body[23] << 8;
    if (!Song_SetName(name)) return ChunkResult::failed;
    Master_Set(beats, tempo, clocks);
    return ChunkResult::ok;
}

ChunkResult SongFile_ReadOldUnit(DataStream* stream)
{
    int32_t size;
    char name[UNIT_NAME_MAX];
    uint16_t kind, group;
    if (!DataStream_ReadInt32(&size, stream) || !DataStream_Read(name, 1, UNIT_NAME_MAX, stream) ||
        !DataStream_ReadUInt16(&kind, stream) || !DataStream_ReadUInt16(&group, stream)) {
        return ChunkResult::failed;
    }
    // This layout has PCM units alone, so another kind counts as damage, not as a newer format.
    if (kind != MATERIAL_PCM || !Unit_AddEmpty(MATERIAL_PCM, group)) return ChunkResult::failed;
    // The new unit is fetched as the last one, so nothing may add or remove units between the two
    // calls.
    UnitRecord* unit = Unit_Get(Units_Count() - 1);
    std::memset(unit->name, 0, sizeof unit->name);
    std::memcpy(unit->name, name, UNIT_NAME_MAX);
    return ChunkResult::ok;
}
