/*
 * Parses a project or tune from a stream straight into the one global song. After the version
 * string comes a run of chunks, each with an 8-byte code that ReadSong looks up in CHUNK_READERS;
 * the reader found there consumes the chunk's body and changes the song at once. Unit names,
 * materials and events find their unit by number, so the chunk that adds the unit has to come
 * first. Readers report a ChunkResult, which ReadSong turns into the last-error text, and
 * SongFile_ReadStream empties the song after a failure. The error text and system reason kept here
 * also serve the writer.
 */
#include "engine/files/song_file.h"
#include "engine/files/song_file_local.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/io/read_file.h"
#include "engine/io/varint.h"
#include "engine/materials/voice.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/overdrive.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

static char last_error[SONGFILE_ERROR_SIZE];
// Set back to 0 by SongFile_SetError, so an old errno never stands beside a newer message.
static int last_system_error = 0;

void SongFile_SetSystemError(const char* message)
{
    // errno is taken before formatting, which may change it. EIO stands in for 0, because 0 means
    // that the failure was not the system's.
    int reason = errno ? errno : EIO;
    SongFile_SetError("%s", message);
    // Has to follow SongFile_SetError, which clears the reason.
    last_system_error = reason;
}

int SongFile_LastSystemError() { return last_system_error; }

void SongFile_SetError(const char* format, const char* argument)
{
    last_system_error = 0;
    char scratch[64];
    std::snprintf(scratch, sizeof scratch, format, argument ? argument : "");
    std::memset(last_error, 0, sizeof last_error);
    // Copies 31 bytes whatever the length, so the last byte keeps its zero from the memset and a
    // longer message is cut but still terminated.
    std::memcpy(last_error, scratch, SONGFILE_ERROR_SIZE - 1);
}

const char* SongFile_LastError() { return last_error; }

bool SongFile_ReadFloat(float* value, DataStream* stream)
{
    uint32_t bits;
    if (!DataStream_ReadUInt32(&bits, stream)) return false;
    // The bits are copied, not converted: 0x3F800000 becomes 1.0.
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

static bool ReadVar(int32_t* value, DataStream* stream) { return VarInt_Read(value, stream); }

// Leaves the calling function with `failed`, so it fits only functions that return ChunkResult.
// The do-while makes it one statement, also under an if without braces.
#define READ(call) \
    do { \
        if (!(call)) return ChunkResult::failed; \
    } while (0)

static ChunkResult ReadMaster(DataStream* stream)
{
    int32_t size;
    uint16_t format, reserved;
    uint32_t count;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&format, stream));
    READ(DataStream_ReadUInt16(&reserved, stream));
    READ(DataStream_ReadUInt32(&count, stream));
    if (format != 3 || reserved != 0) return ChunkResult::newer;

    // These values hold for each record the chunk does not contain.
    int32_t beat_num = MASTER_DEFAULT_BEAT_NUM;
    float beat_tempo = MASTER_DEFAULT_BEAT_TEMPO;
    int32_t beat_clock = MASTER_DEFAULT_BEAT_CLOCK;
    int32_t repeat_position = 0, last_position = 0;
    // Unsigned, so that a sum of deltas past 32 bits wraps instead of being a signed overflow; the
    // writer wraps its deltas the same way.
    uint32_t position = 0;
    for (uint32_t i = 0; i < count; i++) {
        int32_t kind, clock, value;
        READ(ReadVar(&kind, stream) && ReadVar(&clock, stream) && ReadVar(&value, stream));
        position += static_cast<uint32_t>(clock);
        switch (kind) {
        case 7:
        case 8:
        case 9:
            // Beat clock, tempo and beat count belong to the whole song, so they are accepted at
            // its start only; a change further on is an error.
            if (position != 0) return ChunkResult::failed;
            // Kind 8 carries the tempo as the bit pattern of a float, hence the memcpy.
            if (kind == 7) beat_clock = value;
            else if (kind == 9) beat_num = value;
            else std::memcpy(&beat_tempo, &value, sizeof beat_tempo);
            break;
        case 10:
        case 11:
            // Repeat and last are told by their position alone; the value field has to be 0.
            if (value != 0) return ChunkResult::failed;
            (kind == 10 ? repeat_position : last_position) = static_cast<int32_t>(position);
            break;
        default: return ChunkResult::newer;
        }
    }
    Master_Set(beat_num, beat_tempo, beat_clock);
    // Computed in 64 bits, since the product of two 32-bit fields from the file may not fit in 32.
    int64_t measure_clocks = int64_t{beat_num} * beat_clock;
    if (measure_clocks == 0) {
        // Positions cannot become measures; only a song without them makes sense.
        if (repeat_position != 0 || last_position != 0) return ChunkResult::failed;
    } else {
        // With 4 beats of 480 clocks a measure has 1920, so position 7680 is measure 4. A tune has
        // 24 clocks per beat and position 384 there, which gives 384 / 96 = 4 again.
        Master_SetRepeatMeas(static_cast<int32_t>(repeat_position / measure_clocks));
        Master_SetLastMeas(static_cast<int32_t>(last_position / measure_clocks));
    }
    return ChunkResult::ok;
}

// A text chunk; its size is checked against the text's bound and what the stream holds before
// anything is allocated.
static ChunkResult ReadText(DataStream* stream, bool (*set)(const char*), size_t max_bytes)
{
    int32_t size;
    READ(DataStream_ReadInt32(&size, stream));
    if (size < 0 || static_cast<size_t>(size) > max_bytes) {
        ReadFile_SetReason(READ_PROBLEM_TEXT_TOO_LONG);
        return ChunkResult::failed;
    }
    if (size > DataStream_Remaining(stream)) {
        ReadFile_SetReason(READ_PROBLEM_ENDS_EARLY);
        return ChunkResult::failed;
    }
    std::string text(static_cast<size_t>(size), '\0');
    READ(DataStream_Read(text.data(), 1, size, stream));
    // The setter gets a C string, so a zero byte inside the text ends it there.
    READ(set(text.c_str()));
    return ChunkResult::ok;
}

// The chunk size is read to get past it and is not checked. The file holds rate before frequency,
// while Delay_Add takes frequency first.
static ChunkResult ReadDelay(DataStream* stream)
{
    int32_t size;
    uint16_t scale, group;
    float rate, frequency;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&scale, stream) && DataStream_ReadUInt16(&group, stream));
    READ(SongFile_ReadFloat(&rate, stream) && SongFile_ReadFloat(&frequency, stream));
    if (scale >= 3) return ChunkResult::newer;
    // A delay that the song refuses is reported as a newer format, not as damage.
    if (!Delay_Add(scale, frequency, rate, group)) return ChunkResult::newer;
    return ChunkResult::ok;
}

static ChunkResult ReadOverdrive(DataStream* stream)
{
    int32_t size;
    uint16_t group, reserved;
    float gate_minus, gate_plus, amp;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&group, stream) && DataStream_ReadUInt16(&reserved, stream));
    READ(SongFile_ReadFloat(&gate_minus, stream) && SongFile_ReadFloat(&gate_plus, stream) &&
         SongFile_ReadFloat(&amp, stream));
    if (reserved != 0) return ChunkResult::newer;
    // The file keeps floats; Overdrive_Add takes the two gates as a pair of doubles.
    const double gate[2] = {gate_minus, gate_plus};
    if (!Overdrive_Add(group, gate, amp)) return ChunkResult::newer;
    return ChunkResult::ok;
}

static ChunkResult ReadUnit(DataStream* stream)
{
    int32_t size;
    uint16_t kind, group;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&kind, stream) && DataStream_ReadUInt16(&group, stream));
    // Tested as a range, so MATERIAL_PCM and MATERIAL_NOISE have to remain the lowest and highest
    // kinds a file may hold.
    if (kind < MATERIAL_PCM || kind > MATERIAL_NOISE) return ChunkResult::newer;
    READ(Unit_AddEmpty(kind, group));
    return ChunkResult::ok;
}

static ChunkResult ReadUnitName(DataStream* stream)
{
    int32_t size;
    uint16_t number, reserved;
    char name[UNIT_NAME_MAX];
    READ(DataStream_ReadInt32(&size, stream));
    // The body has a fixed form: 2 bytes of number, 2 reserved, and the name. Another size means a
    // layout this reader does not know, so it stops before reading on.
    if (size != 20) return ChunkResult::newer;
    READ(DataStream_ReadUInt16(&number, stream) && DataStream_ReadUInt16(&reserved, stream));
    READ(DataStream_Read(name, 1, UNIT_NAME_MAX, stream));
    if (reserved != 0) return ChunkResult::newer;
    UnitRecord* unit = Unit_FindById(number);
    READ(unit);
    // The stored name may fill its field without a terminator; clearing the array first leaves no
    // bytes of an earlier name behind.
    std::memset(unit->name, 0, sizeof unit->name);
    std::memcpy(unit->name, name, UNIT_NAME_MAX);
    return ChunkResult::ok;
}

ChunkResult SongFile_ReadPcmChunk(DataStream* stream)
{
    int32_t size, play_flags, sample_rate, data_bytes;
    uint16_t number, basic_key, channels, bits;
    float correct;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&number, stream) && DataStream_ReadUInt16(&basic_key, stream));
    READ(DataStream_ReadInt32(&play_flags, stream));
    READ(DataStream_ReadUInt16(&channels, stream) && DataStream_ReadUInt16(&bits, stream));
    READ(DataStream_ReadInt32(&sample_rate, stream));
    READ(SongFile_ReadFloat(&correct, stream) && DataStream_ReadInt32(&data_bytes, stream));
    // An unknown flag asks for playback this program cannot give, so the file is refused instead
    // of the flag being dropped.
    if (play_flags & ~PLAY_FLAGS_KNOWN) return ChunkResult::newer;
    UnitRecord* unit = Unit_FindById(number);
    READ(unit && unit->material_kind == MATERIAL_PCM);
    // Checked before the frame count divides by them, and before anything is allocated.
    if (channels == 0 || bits < 8 || (bits != 8 && bits != 16)) return ChunkResult::failed;
    // Compared with what the stream still holds, so a damaged length cannot cause a huge
    // allocation.
    if (data_bytes < 0 || data_bytes > DataStream_Remaining(stream)) {
        ReadFile_SetReason(READ_PROBLEM_ENDS_EARLY);
        return ChunkResult::failed;
    }

    READ(Unit_InitOneVoice(unit, MATERIAL_PCM));
    Voice* voice = &unit->material.voices[0];
    voice->play_flags = play_flags;
    voice->basic_key = basic_key;
    // The key is kept on the voice and on the material; the writer takes it from the material, so
    // both have to be set.
    unit->material.basic_key = basic_key;
    unit->correct = correct;

    int32_t frame_bytes = bits / 8 * channels;
    // Rounded down to whole frames: 1003 bytes of 16-bit stereo are 250 frames of 4 bytes, and the
    // 3 bytes left over are skipped below.
    int32_t frames = data_bytes / frame_bytes;
    READ(Pcm_CreateUnfilled(&voice->pcm, channels, sample_rate, bits, frames));
    if (!DataStream_Read(voice->pcm.data.get(), 1, frames * frame_bytes, stream)) {
        // A half-filled buffer is not left in the unit.
        Pcm_Release(&voice->pcm);
        return ChunkResult::failed;
    }
    // Bytes of a partial last frame belong to the chunk but not to the sound.
    READ(DataStream_Seek(stream, DataStream_Tell(stream) + (data_bytes - frames * frame_bytes)));
    return ChunkResult::ok;
}

static ChunkResult ReadVoiceMaterial(DataStream* stream)
{
    int32_t size, length;
    uint16_t number, reserved;
    float correct;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&number, stream) && DataStream_ReadUInt16(&reserved, stream));
    READ(SongFile_ReadFloat(&correct, stream) && DataStream_ReadInt32(&length, stream));
    if (reserved != 0) return ChunkResult::newer;
    UnitRecord* unit = Unit_FindById(number);
    READ(unit && unit->material_kind == MATERIAL_VOICE);
    bool newer = false;
    // `length` is not used: VoiceMaterial_Read starts right behind the header and finds the end
    // itself. `newer` tells a format it does not know from damaged data.
    if (!VoiceMaterial_Read(stream, &unit->material, &newer)) {
        return newer ? ChunkResult::newer : ChunkResult::failed;
    }
    unit->correct = correct;
    return ChunkResult::ok;
}

static ChunkResult ReadNoiseMaterial(DataStream* stream)
{
    int32_t size, play_flags, reserved;
    uint16_t number, basic_key;
    float correct;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&number, stream) && DataStream_ReadUInt16(&basic_key, stream));
    READ(DataStream_ReadInt32(&play_flags, stream));
    READ(SongFile_ReadFloat(&correct, stream) && DataStream_ReadInt32(&reserved, stream));
    if (reserved != 0) return ChunkResult::newer;
    UnitRecord* unit = Unit_FindById(number);
    READ(unit && unit->material_kind == MATERIAL_NOISE);
    bool newer = false;
    if (!Unit_ReadMaterial(unit, MATERIAL_NOISE, stream, &newer)) {
        return newer ? ChunkResult::newer : ChunkResult::failed;
    }
    // The header's flags, key and correction wait in locals until the material has been read, and
    // are then put on its first voice.
    Voice* voice = &unit->material.voices[0];
    voice->play_flags = play_flags;
    voice->basic_key = basic_key;
    unit->material.basic_key = basic_key;
    unit->correct = correct;
    return ChunkResult::ok;
}

// Deltas add up to absolute clocks. For a note at 0 lasting 240 and a second one at 480, the
// current layout stores deltas 0 and 480, the older one 0 and 240, since 0 + 240 + 240 = 480.
ChunkResult SongFile_ReadEventChunk(DataStream* stream, bool old_layout)
{
    int32_t size;
    uint16_t number, kind, format, reserved;
    uint32_t count;
    READ(DataStream_ReadInt32(&size, stream));
    READ(DataStream_ReadUInt16(&number, stream) && DataStream_ReadUInt16(&kind, stream));
    READ(DataStream_ReadUInt16(&format, stream) && DataStream_ReadUInt16(&reserved, stream));
    READ(DataStream_ReadUInt32(&count, stream));
    if (format != 2 || kind >= EVENTKIND_NUM || (!old_layout && reserved != 0)) return ChunkResult::newer;
    UnitRecord* unit = Unit_FindById(number);
    READ(unit);
    // Unsigned for the same reason as the position in ReadMaster: damaged deltas wrap instead of
    // overflowing.
    uint32_t clock = 0;
    for (uint32_t i = 0; i < count; i++) {
        int32_t delta, value;
        READ(ReadVar(&delta, stream) && ReadVar(&value, stream));
        clock += static_cast<uint32_t>(delta);
        // The reason set here survives the `newer` result, because ReadSong fills in its own only
        // when none is set.
        if (!Unit_AddEvent(unit, kind, static_cast<int32_t>(clock), value)) {
            ReadFile_SetReason(READ_PROBLEM_TOO_MANY_EVENTS);
            return ChunkResult::newer;
        }
        // The older layout counted each delta from the end of the previous note or glide.
        if (old_layout && Event_IsDurationKind(kind)) clock += static_cast<uint32_t>(value);
    }
    return ChunkResult::ok;
}

namespace {
struct ChunkReader {
    // Exactly 8 characters, compared without a terminator.
    const char* code;
    ChunkResult (*read)(DataStream*);
    // The last-error text for `failed`; a `newer` result has one text for all chunks.
    const char* message;
};
}  // namespace

// These four give the shared readers the one-argument form that the table needs.
static ChunkResult ReadName(DataStream* s) { return ReadText(s, Song_SetName, SONG_NAME_MAX_BYTES); }
static ChunkResult ReadComment(DataStream* s) { return ReadText(s, Song_SetComment, SONG_COMMENT_MAX_BYTES); }
static ChunkResult ReadEvents(DataStream* s) { return SongFile_ReadEventChunk(s, false); }
static ChunkResult ReadOldEvents(DataStream* s) { return SongFile_ReadEventChunk(s, true); }

// A new chunk kind needs a row here and its reader. The blank that ends codes such as "matePCM "
// is part of the code. Rows of both layouts are looked up alike, whichever project version the
// file names.
static const ChunkReader CHUNK_READERS[] = {
    {"evenMAST", ReadMaster, "read master."},
    {"textNAME", ReadName, "read name."},
    {"textCOMM", ReadComment, "read comment."},
    {"effeDELA", ReadDelay, "read delay."},
    {"effeSTRA", ReadOverdrive, "read overdrive."},
    {"dvrkUNIT", ReadUnit, "read unit"},
    {"assiUNIT", ReadUnitName, "read assist(unit)."},
    {"matePCM ", SongFile_ReadPcmChunk, "read pcm."},
    {"mateDVV ", ReadVoiceMaterial, "read dvv."},
    {"mateDVN ", ReadNoiseMaterial, "read dvn."},
    {"evenUNIT", ReadEvents, "read event."},
    {"PROJECT=", SongFile_ReadOldProject, "read project(old)."},
    {"UNIT====", SongFile_ReadOldUnit, "read unit(old)."},
    {"matePCM=", SongFile_ReadPcmChunk, "read pcm(old)."},
    {"EVENT===", ReadOldEvents, "read event(old)."},
};

static bool ReadSong(DataStream* stream, bool as_project)
{
    char version[16];
    if (!DataStream_Read(version, 1, 16, stream)) {
        SongFile_SetError("read.");
        return false;
    }
    // The version has no terminator in the file, hence memcmp over 16 bytes.
    bool known = as_project ? (std::memcmp(version, "DVARRANGE-050608", 16) == 0 ||
                               std::memcmp(version, "DVARRANGE-050227", 16) == 0)
                            : std::memcmp(version, "DVTUNE--20050608", 16) == 0;
    if (!known) {
        SongFile_SetError("unknown version.");
        return false;
    }

    bool newer = false;
    for (;;) {
        // The ninth byte stays 0, so the code can be printed in the "unknown" message.
        char code[9] = {};
        if (!DataStream_Read(code, 1, 8, stream)) {
            SongFile_SetError("read file.");
            return false;
        }
        // Either end code stops the loop, and nothing behind it is read, not even the size that
        // the writer puts after "dorvakND".
        if (std::memcmp(code, "dorvakND", 8) == 0 || std::memcmp(code, "END=====", 8) == 0) break;
        if (std::memcmp(code, "antiOPER", 8) == 0) {
            SongFile_SetError("anti operation.");
            return false;
        }
        const ChunkReader* reader = nullptr;
        for (const ChunkReader& r : CHUNK_READERS) {
            if (std::memcmp(code, r.code, 8) == 0) reader = &r;
        }
        if (!reader) {
            SongFile_SetError("unknown[%s]", code);
            return false;
        }
        ChunkResult result = reader->read(stream);
        if (result != ChunkResult::ok) {
            newer = result == ChunkResult::newer;
            if (newer && ReadFile_GetProblem() == READ_PROBLEM_NONE) ReadFile_SetReason(READ_PROBLEM_NEWER);
            SongFile_SetError(newer ? "it's new format" : reader->message);
            return false;
        }
    }

    // Known only after the master chunk was read, so a project with another beat clock is refused
    // at the end. Tunes are exempt: their clock was divided.
    if (as_project && Master_GetBeatClock() != MASTER_DEFAULT_BEAT_CLOCK) {
        SongFile_SetError("special");
        return false;
    }
    // The file keeps no measure count: the song must reach its last measure and go past its
    // repeat measure, or normalising would drop them, as well as cover its last event.
    int32_t needed = std::max(Master_GetLastMeas(), Master_GetRepeatMeas() + 1);
    // With repeat measure 4 and no last measure, `needed` is 5. The count is raised if it is
    // lower, never reduced here.
    if (needed > Master_GetMeasNum()) Master_SetMeasNum(needed);
    Master_AdjustMeasNum(Units_GetLastClock());
    return true;
}

bool SongFile_ReadStream(DataStream* stream, bool as_project)
{
    ReadFile_ClearReason();
    // Chunks add to the song, so it has to be empty first. The second reset, after a failure,
    // removes what the chunks before the bad one had added.
    Song_Reset();
    if (ReadSong(stream, as_project)) return true;
    Song_Reset();
    return false;
}

bool SongFile_Read(const char* name, const char* resource_type, bool as_project)
{
    // Done here as well as in SongFile_ReadStream, because a name that cannot be opened never gets
    // that far and still has to leave an empty song.
    Song_Reset();
    ReadFile_ClearReason();
    DataStream stream;
    if (!name || !DataStream_Open(name, resource_type, &stream)) {
        SongFile_SetError("open read.");
        return false;
    }
    bool ok = SongFile_ReadStream(&stream, as_project);
    DataStream_Close(&stream);
    return ok;
}
