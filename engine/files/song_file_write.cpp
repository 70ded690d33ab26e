/*
 * Writes the global song as the chunk sequence that the reader in song_file_read.cpp takes.
 * SongFile_Write and SongFile_WriteStream both go through WriteToFile, which sets up a Writer and
 * has WriteSong emit the version, master, texts, effects, units and end code. Each unit's own
 * chunk goes out before its name, material and events, since the reader needs the unit to exist by
 * then. The step that fails sets the last-error text and returns false, and its callers stop
 * there. SongFile_Save runs SongFile_Write as the callback of SafeSave_Write.
 */
#include "engine/files/song_file.h"
#include "engine/files/song_file_local.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/safe_save.h"
#include "engine/io/file_out.h"
#include "engine/io/varint.h"
#include "engine/materials/noise.h"
#include "engine/materials/voice.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/overdrive.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

// Both strings are 16 characters; the terminator is not written.
static const char PROJECT_VERSION[] = "DVARRANGE-050608";
static const char TUNE_VERSION[] = "DVTUNE--20050608";

namespace {

// One write in progress: the file, the clock divisor and the pool that event lists are copied
// through (one pool for the whole write, emptied after each list).
struct Writer {
    // Borrowed: whoever opened the file closes it.
    FILE* file;
    // 1 for a project and SONGFILE_TUNE_DIVISOR for a tune, so the same divisions run for both and
    // leave a project's clocks unchanged.
    int32_t divisor;
    bool as_tune;
    EventPool pool;
};

struct MasterField {
    int32_t kind;
    // First the absolute position, then overwritten by the distance from the record before.
    int32_t position;
    int32_t value;
};

}  // namespace

// Keeps the low 32 bits, so an oversized product or difference wraps, as the reader's unsigned
// sums do: 4294967297 becomes 1.
static int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Writes 8 bytes, so `code` must have at least that many characters. It sets the error itself, and
// callers can simply return false.
static bool WriteCode(Writer* w, const char* code)
{
    if (FileOut_Write(w->file, code, 8, nullptr)) return true;
    SongFile_SetSystemError("write code");
    return false;
}

static bool WriteFloat(FILE* file, float value, int32_t* counter)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return FileOut_WriteInt32(file, static_cast<int32_t>(bits), counter);
}

// Negative values go out as their unsigned bit pattern. Sizes are computed with VarInt_Size on the
// same cast; if the two differed, the chunk size would be wrong.
static bool WriteVar(FILE* file, int32_t value, int32_t* counter)
{
    return VarInt_Write(static_cast<uint32_t>(value), file, counter);
}

// Every write failure comes from a file operation that just failed: its errno is the reason.
static bool Fail(const char* message)
{
    SongFile_SetSystemError(message);
    return false;
}

static bool WriteMaster(Writer* w)
{
    MasterRecord m = Master_GetRecord();
    int32_t measure_clocks = Wrap(static_cast<int64_t>(m.beat_clock) * m.beat_num);
    uint32_t tempo_bits;
    std::memcpy(&tempo_bits, &m.beat_tempo, sizeof tempo_bits);

    // The records at position 0 come first, because the reader rejects these kinds once its
    // position has moved.
    std::vector<MasterField> fields = {
        {7, 0, m.beat_clock / w->divisor},
        {8, 0, static_cast<int32_t>(tempo_bits)},
        {9, 0, m.beat_num},
    };
    // Measures are stored as clocks: measure 4 with 4 beats of 480 clocks is 1920 * 4 = 7680, or
    // 384 in a tune. Measure 0 gets no record, as the reader starts from 0.
    if (m.repeat_meas != 0) fields.push_back({10, Wrap(int64_t{measure_clocks} * m.repeat_meas) / w->divisor, 0});
    if (m.last_meas != 0) fields.push_back({11, Wrap(int64_t{measure_clocks} * m.last_meas) / w->divisor, 0});

    // Each clock field is the distance from the previous record's position.
    int32_t size = 8;
    int32_t previous = 0;
    for (MasterField& f : fields) {
        // Positions 7680 and 15360 give deltas 7680 and 7680. The position has to be saved in
        // `previous` before the delta replaces it.
        int32_t delta = Wrap(int64_t{f.position} - previous);
        previous = f.position;
        f.position = delta;
        // Added to the 8 bytes of format, reserved field and count that open the body.
        size += VarInt_Size(static_cast<uint32_t>(f.kind)) + VarInt_Size(static_cast<uint32_t>(delta)) +
                VarInt_Size(static_cast<uint32_t>(f.value));
    }

    if (!WriteCode(w, "evenMAST")) return false;
    bool ok = FileOut_WriteInt32(w->file, size, nullptr) && FileOut_WriteInt16(w->file, 3, nullptr) &&
              FileOut_WriteInt16(w->file, 0, nullptr) &&
              FileOut_WriteInt32(w->file, static_cast<int32_t>(fields.size()), nullptr);
    for (const MasterField& f : fields) {
        // After a failure `ok` stops all further writes, so errno still belongs to the operation
        // that failed.
        ok = ok && WriteVar(w->file, f.kind, nullptr) && WriteVar(w->file, f.position, nullptr) &&
             WriteVar(w->file, f.value, nullptr);
    }
    return ok || Fail("write master");
}

static bool WriteText(Writer* w, const char* code, const char* text, const char* message)
{
    // Without a text there is no chunk at all; an empty text still gets one, of length 0.
    if (!text) return true;
    if (!WriteCode(w, code)) return false;
    // The terminator is neither counted nor written; the reader adds its own.
    int32_t length = static_cast<int32_t>(std::strlen(text));
    bool ok = FileOut_WriteInt32(w->file, length, nullptr) && FileOut_Write(w->file, text, length, nullptr);
    return ok || Fail(message);
}

static bool WriteDelays(Writer* w)
{
    for (int32_t i = 0; i < Delays_Count(); i++) {
        // Inactive delays are left out, so the file does not keep the slot numbers of the others.
        if (!Delay_IsActive(i)) continue;
        const DelayRecord* d = Delay_GetRecord(i);
        if (!WriteCode(w, "effeDELA")) return false;
        // 12 bytes: two 16-bit fields and two floats, rate before frequency as in ReadDelay.
        bool ok = FileOut_WriteInt32(w->file, 12, nullptr) &&
                  FileOut_WriteInt16(w->file, static_cast<int16_t>(d->scale), nullptr) &&
                  FileOut_WriteInt16(w->file, static_cast<int16_t>(d->group), nullptr) &&
                  WriteFloat(w->file, d->rate, nullptr) && WriteFloat(w->file, d->frequency, nullptr);
        if (!ok) return Fail("write delay");
    }
    return true;
}

static bool WriteOverdrives(Writer* w)
{
    for (int32_t i = 0; i < Overdrives_Count(); i++) {
        if (!Overdrive_IsActive(i)) continue;
        const OverdriveRecord* o = Overdrive_GetRecord(i);
        if (!WriteCode(w, "effeSTRA")) return false;
        // 16 bytes: two 16-bit fields and three floats. Gates and amp are narrowed to float here.
        bool ok = FileOut_WriteInt32(w->file, 16, nullptr) &&
                  FileOut_WriteInt16(w->file, static_cast<int16_t>(o->group), nullptr) &&
                  FileOut_WriteInt16(w->file, 0, nullptr) &&
                  WriteFloat(w->file, static_cast<float>(o->gate[0]), nullptr) &&
                  WriteFloat(w->file, static_cast<float>(o->gate[1]), nullptr) &&
                  WriteFloat(w->file, static_cast<float>(o->amp), nullptr);
        if (!ok) return Fail("write overdrive");
    }
    return true;
}

static bool WritePcm(Writer* w, const UnitRecord* unit, int16_t number)
{
    const Voice* voice = &unit->material.voices[0];
    const PcmData* pcm = &voice->pcm;
    int32_t frame_bytes = pcm->channels * pcm->bits / 8;
    // 1000 body samples of 16-bit stereo are 4000 bytes. The copy below starts behind the lead
    // samples, so 10 of them shift it by 40 bytes. The chunk size adds the 24 bytes of header
    // fields in front of the data.
    int32_t data_bytes = pcm->body_samples * frame_bytes;  // only the body is stored
    if (!WriteCode(w, "matePCM ")) return false;
    bool ok = pcm->data != nullptr && data_bytes >= 0 &&
              FileOut_WriteInt32(w->file, 24 + data_bytes, nullptr) &&
              FileOut_WriteInt16(w->file, number, nullptr) &&
              FileOut_WriteInt16(w->file, static_cast<int16_t>(unit->material.basic_key), nullptr) &&
              FileOut_WriteInt32(w->file, voice->play_flags, nullptr) &&
              FileOut_WriteInt16(w->file, static_cast<int16_t>(pcm->channels), nullptr) &&
              FileOut_WriteInt16(w->file, static_cast<int16_t>(pcm->bits), nullptr) &&
              FileOut_WriteInt32(w->file, pcm->sample_rate, nullptr) &&
              WriteFloat(w->file, unit->correct, nullptr) &&
              FileOut_WriteInt32(w->file, data_bytes, nullptr) &&
              FileOut_Write(w->file, pcm->data.get() + static_cast<size_t>(pcm->lead_samples) * frame_bytes,
                            data_bytes, nullptr);
    return ok || Fail("write pcm");
}

// Rewrites the 32-bit field at `offset` with `value` and returns to the end of the file.
static bool PatchInt32(FILE* file, long offset, int32_t value)
{
    // Chunks are appended, so the current position is the end; without the seek back to it the
    // next chunk would overwrite this one. The file must be seekable: on a pipe ftell gives -1 and
    // the write fails.
    long end = std::ftell(file);
    return end >= 0 && std::fseek(file, offset, SEEK_SET) == 0 && FileOut_WriteInt32(file, value, nullptr) &&
           std::fseek(file, end, SEEK_SET) == 0;
}

// The embedded image's length is known only once it is written: the chunk size (and for voices
// the image length in the header) are written as 0 first and patched afterwards.
static bool WriteVoiceMaterial(Writer* w, const UnitRecord* unit, int16_t number)
{
    if (!WriteCode(w, "mateDVV ")) return false;
    // Where the chunk size stands. The image length follows 12 bytes later, after size (4), number
    // (2), reserved (2) and correction (4). The size counts the 12 header bytes behind it plus the
    // image.
    long size_at = std::ftell(w->file);
    int32_t length = 0;
    bool ok = size_at >= 0 && FileOut_WriteInt32(w->file, 0, nullptr) &&
              FileOut_WriteInt16(w->file, number, nullptr) && FileOut_WriteInt16(w->file, 0, nullptr) &&
              WriteFloat(w->file, unit->correct, nullptr) && FileOut_WriteInt32(w->file, 0, nullptr) &&
              VoiceMaterial_Write(w->file, &unit->material, &length) &&
              PatchInt32(w->file, size_at, 12 + length) && PatchInt32(w->file, size_at + 12, length);
    return ok || Fail("write dvv");
}

static bool WriteNoiseMaterial(Writer* w, const UnitRecord* unit, int16_t number)
{
    const Voice* voice = &unit->material.voices[0];
    if (!WriteCode(w, "mateDVN ")) return false;
    // Here the size alone is patched, to 16 header bytes plus the image; the last header field is
    // reserved and has to stay 0 for the reader.
    long size_at = std::ftell(w->file);
    int32_t length = 0;
    bool ok = size_at >= 0 && FileOut_WriteInt32(w->file, 0, nullptr) &&
              FileOut_WriteInt16(w->file, number, nullptr) &&
              FileOut_WriteInt16(w->file, static_cast<int16_t>(unit->material.basic_key), nullptr) &&
              FileOut_WriteInt32(w->file, voice->play_flags, nullptr) &&
              WriteFloat(w->file, unit->correct, nullptr) && FileOut_WriteInt32(w->file, 0, nullptr) &&
              Noise_Write(w->file, &length, &voice->noise) && PatchInt32(w->file, size_at, 16 + length);
    return ok || Fail("write dvv");
}

// One list as an "evenUNIT" chunk, copied first so that the song's own list is never touched.
static bool WriteEvents(Writer* w, const UnitRecord* unit, int16_t number, int32_t kind)
{
    const EventList& source = unit->lists[kind];
    EventList copy;
    // Values are changed to deltas and divided below, so the records are duplicated, not shared.
    for (const EventRecord* e = source.head; e; e = e->next) {
        EventList_Insert(&w->pool, {e->unit, e->kind, e->value}, &copy, e->clock);
    }
    int32_t count = EventList_Count(copy.head);

    // To clock deltas (divided for tunes, as are the lengths of the duration kinds).
    int32_t size = 12;
    int32_t previous = 0;
    for (EventRecord* e = copy.head; e; e = e->next) {
        int32_t clock = e->clock;
        // Clocks 0, 480 and 720 become 0, 480 and 240, or 0, 24 and 12 in a tune. `previous` keeps
        // the undivided clock, which is why it was saved before being overwritten.
        e->clock = Wrap(int64_t{clock} - previous) / w->divisor;
        previous = clock;
        // A note length of 240 becomes 12 in a tune; values of other kinds are not times and stay
        // as they are.
        if (Event_IsDurationKind(kind)) e->value /= w->divisor;
        size += VarInt_Size(static_cast<uint32_t>(e->clock)) + VarInt_Size(static_cast<uint32_t>(e->value));
    }

    bool ok = WriteCode(w, "evenUNIT");
    if (ok) {
        ok = FileOut_WriteInt32(w->file, size, nullptr) && FileOut_WriteInt16(w->file, number, nullptr) &&
             FileOut_WriteInt16(w->file, static_cast<int16_t>(kind), nullptr) &&
             FileOut_WriteInt16(w->file, 2, nullptr) && FileOut_WriteInt16(w->file, 0, nullptr) &&
             FileOut_WriteInt32(w->file, count, nullptr);
        int32_t written = 0;
        for (const EventRecord* e = copy.head; ok && e; e = e->next) {
            ok = WriteVar(w->file, e->clock, nullptr) && WriteVar(w->file, e->value, nullptr);
            if (ok) written++;
        }
        if (!ok || written != count) ok = Fail("write event");
    }
    // Reached after a failure too: the records have to go back, because the next list draws on the
    // same pool.
    EventList_Clear(&w->pool, &copy);
    return ok;
}

static bool WriteUnit(Writer* w, int32_t index)
{
    const UnitRecord* unit = Unit_Get(index);
    // Written into the name, material and event chunks, where the reader uses it to find the unit.
    int16_t number = static_cast<int16_t>(index);
    if (!WriteCode(w, "dvrkUNIT")) return false;
    if (!FileOut_WriteInt32(w->file, 4, nullptr) ||
        !FileOut_WriteInt16(w->file, static_cast<int16_t>(unit->material_kind & 0xFF), nullptr) ||
        !FileOut_WriteInt16(w->file, static_cast<int16_t>(unit->group), nullptr)) {
        return Fail("write unit");
    }

    if (!w->as_tune && unit->name[0] != '\0') {
        char name[UNIT_NAME_MAX] = {};
        // Stops at the terminator, so bytes behind it do not reach the file and the rest is zeros.
        // strnlen also copes with a name that fills the field without a terminator.
        std::memcpy(name, unit->name, strnlen(unit->name, UNIT_NAME_MAX));
        if (!WriteCode(w, "assiUNIT")) return false;
        if (!FileOut_WriteInt32(w->file, 20, nullptr) || !FileOut_WriteInt16(w->file, number, nullptr) ||
            !FileOut_WriteInt16(w->file, 0, nullptr) || !FileOut_Write(w->file, name, UNIT_NAME_MAX, nullptr)) {
            return Fail("write unit name");
        }
    }

    // A unit that was loaded without its material chunk is saved the same way, without one.
    if (unit->material.voice_count > 0 && unit->material.voices) {
        // A unit of another kind is written without a material chunk.
        switch (unit->material_kind) {
        case MATERIAL_PCM:
            if (!WritePcm(w, unit, number)) return false;
            break;
        case MATERIAL_VOICE:
            if (!WriteVoiceMaterial(w, unit, number)) return false;
            break;
        case MATERIAL_NOISE:
            if (!WriteNoiseMaterial(w, unit, number)) return false;
            break;
        default: break;
        }
    }

    // An empty list gets no chunk, so the reader simply finds no events of that kind.
    for (int32_t kind = 0; kind < EVENTKIND_NUM; kind++) {
        if (unit->lists[kind].head && !WriteEvents(w, unit, number, kind)) return false;
    }
    return true;
}

static bool WriteSong(Writer* w)
{
    if (!FileOut_Write(w->file, w->as_tune ? TUNE_VERSION : PROJECT_VERSION, 16, nullptr)) {
        return Fail("write version");
    }
    if (!WriteMaster(w) || !WriteText(w, "textNAME", Song_GetName(), "write name") ||
        !WriteText(w, "textCOMM", Song_GetComment(), "write comment") || !WriteDelays(w) ||
        !WriteOverdrives(w)) {
        return false;
    }
    for (int32_t i = 0; i < Units_GetMax(); i++) {
        if (Unit_Get(i) && !WriteUnit(w, i)) return false;
    }
    // The text set by WriteCode is replaced by one that names the end of the file.
    if (!WriteCode(w, "dorvakND")) return Fail("write end");
    // The end code gets a size like the other chunks, 0 because it has no body.
    if (!FileOut_WriteInt32(w->file, 0, nullptr)) return Fail("write end size");
    return true;
}

// The song into an open file, up to its last byte (not flushed).
static bool WriteToFile(FILE* file, bool as_tune)
{
    Writer w{file, as_tune ? SONGFILE_TUNE_DIVISOR : 1, as_tune, {}};
    // At least one record is requested, so that a song without events does not ask for an empty
    // pool.
    bool ok = EventPool_Create(&w.pool, std::max(Units_GetEventPoolSize(), 1)) || Fail("write event");
    ok = ok && WriteSong(&w);
    EventPool_Release(&w.pool);
    return ok;
}

bool SongFile_Write(const char* path, bool as_tune)
{
    // Cleared so that a failure that sets no errno, such as a null path, is reported as EIO and
    // not with a leftover value.
    errno = 0;
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file) return Fail("open file");
    bool ok = WriteToFile(file, as_tune);
    // Buffered data may reach the disk only at fclose, so a full disk can first show here. The
    // call comes before the test of `ok`, so the file is closed in either case and an earlier
    // error keeps its message.
    if (std::fclose(file) != 0 && ok) ok = Fail("write end");
    return ok;
}

bool SongFile_WriteStream(FILE* file, bool as_tune)
{
    errno = 0;
    bool ok = WriteToFile(file, as_tune);
    // Flushed but not closed, as the stream belongs to the caller; an earlier error keeps its
    // message here too.
    if (std::fflush(file) != 0 && ok) ok = Fail("write end");
    return ok;
}

namespace {
struct SaveRequest {
    bool as_tune;
    // Tells a failed write, whose message is already set, from a temporary file that could not be
    // made or renamed.
    bool write_failed;
};
}  // namespace

// Called by SafeSave_Write, which puts the file in place only when this returns true.
static bool WriteTemporary(const char* temp_path, void* context)
{
    auto* request = static_cast<SaveRequest*>(context);
    request->write_failed = !SongFile_Write(temp_path, request->as_tune);
    return !request->write_failed;
}

bool SongFile_Save(const char* path, bool as_tune)
{
    SaveRequest request{as_tune, false};
    // When the writer failed, the text and reason from SongFile_Write stand. Otherwise errno, as
    // SafeSave_Write left it, becomes the reason below.
    if (SafeSave_Write(path, WriteTemporary, &request)) return true;
    // The temporary file could not be made or not be renamed: the target cannot be written.
    if (!request.write_failed) SongFile_SetSystemError("open file");
    return false;
}
