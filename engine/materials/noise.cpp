/*
 * Stores and loads a NoiseDesign as a tagged binary block and manages the arrays it owns.
 * Noise_Write emits the tag, version, length and a count byte, then the enabled units; Noise_Read
 * takes the fields back in the same order, so a change of layout on one side needs its match on
 * the other. A flags word at the head of each unit says which parts follow. Noise_Read and
 * NoiseDesign_Copy release the target before filling it and again on failure, which leaves an
 * empty design rather than a partial one.
 */
#include "engine/materials/noise.h"

#include "engine/io/file_out.h"
#include "engine/io/varint.h"
#include "engine/materials/owned_array.h"

#include <cmath>
#include <cstring>

// Holds no terminating zero, so it is written and compared by its length of 8.
static const char NOISE_MAGIC[8] = {'D', 'V', 'N', 'O', 'I', 'S', 'E', '-'};

// Truncation toward zero that saturates instead of overflowing (a design edited in memory can
// hold any float).
static int32_t TruncSaturated(float value)
{
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    // The constant rounds to 2^31 as a float, so >= catches the first value that does not fit; the
    // next float below it, 2147483520, still converts.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

static bool WriteOscillator(FILE* file, int32_t* counter, const NoiseOscillator* osc)
{
    // The three float fields are stored as whole tenths: 12.5 is written as 125, and 0.37 as 3, so
    // anything finer than a tenth is lost. Negative values pass through the unsigned cast and take
    // five bytes.
    return VarInt_Write(static_cast<uint32_t>(osc->shape), file, counter) &&
           VarInt_Write(static_cast<uint32_t>(osc->reversed), file, counter) &&
           VarInt_Write(static_cast<uint32_t>(TruncSaturated(osc->frequency * 10)), file, counter) &&
           VarInt_Write(static_cast<uint32_t>(TruncSaturated(osc->volume * 10)), file, counter) &&
           VarInt_Write(static_cast<uint32_t>(TruncSaturated(osc->offset * 10)), file, counter);
}

static bool WriteUnit(FILE* file, int32_t* counter, const NoiseUnit* unit)
{
    // A missing array or a negative count is written as 0 points, which keeps the loop below off a
    // null pointer.
    const int32_t env_count = unit->env_points && unit->env_count > 0 ? unit->env_count : 0;
    // Set for every unit, so a point count always follows the flags, even when it is 0.
    int32_t flags = NOISE_FLAG_ENVELOPE;
    if (unit->tone_osc.shape != SHAPE_NONE) flags |= NOISE_FLAG_TONE;
    if (unit->pitch_osc.shape != SHAPE_NONE) flags |= NOISE_FLAG_PITCH;
    if (unit->level_osc.shape != SHAPE_NONE) flags |= NOISE_FLAG_LEVEL;
    if (!VarInt_Write(static_cast<uint32_t>(flags), file, counter)) return false;
    if (!VarInt_Write(static_cast<uint32_t>(env_count), file, counter)) return false;
    for (int32_t e = 0; e < env_count; e++) {
        if (!VarInt_Write(static_cast<uint32_t>(unit->env_points[e].x), file, counter) ||
            !VarInt_Write(static_cast<uint32_t>(unit->env_points[e].y), file, counter)) {
            return false;
        }
    }
    if ((flags & NOISE_FLAG_TONE) && !WriteOscillator(file, counter, &unit->tone_osc)) return false;
    if ((flags & NOISE_FLAG_PITCH) && !WriteOscillator(file, counter, &unit->pitch_osc)) return false;
    if ((flags & NOISE_FLAG_LEVEL) && !WriteOscillator(file, counter, &unit->level_osc)) return false;
    return true;
}

bool Noise_Write(FILE* file, int32_t* counter, const NoiseDesign* design)
{
    if (!file) return false;
    // Counted locally, so that the caller's counter moves only when the whole design has been
    // written. Bytes written before a failure stay in the file.
    int32_t written = 0;
    if (!FileOut_Write(file, NOISE_MAGIC, 8, &written) ||
        !FileOut_WriteInt32(file, NOISE_VERSION, &written) ||
        !VarInt_Write(static_cast<uint32_t>(design->length_44k), file, &written)) {
        return false;
    }
    // The file must be seekable, because the count byte is filled in after the units; where ftell
    // fails, the write fails here.
    const long count_at = std::ftell(file);
    const char zero = 0;
    if (count_at < 0 || !FileOut_Write(file, &zero, 1, &written)) return false;

    int32_t blocks = 0;
    const int32_t unit_count = design->units ? design->unit_count : 0;
    for (int32_t u = 0; u < unit_count; u++) {
        // Disabled units are not stored: of three units with the middle one off, two are written
        // and the count is 2.
        if (!design->units[u].enabled) continue;
        if (!WriteUnit(file, &written, &design->units[u])) return false;
        blocks++;
    }
    // The count is known only now: patch the byte and return to the end.
    const long end_at = std::ftell(file);
    const auto count_byte = static_cast<char>(static_cast<int8_t>(blocks));
    // Written with fwrite directly because the placeholder byte is already in the total. The
    // second seek matters to the caller, whose next write would otherwise land on the first unit.
    if (end_at < 0 || std::fseek(file, count_at, SEEK_SET) != 0 ||
        std::fwrite(&count_byte, 1, 1, file) != 1 || std::fseek(file, end_at, SEEK_SET) != 0) {
        return false;
    }
    if (counter) *counter = static_cast<int32_t>(static_cast<uint32_t>(*counter) + static_cast<uint32_t>(written));
    return true;
}

static bool ReadOscillator(DataStream* stream, NoiseOscillator* osc)
{
    int32_t frequency, volume, offset;
    if (!VarInt_Read(&osc->shape, stream) || !VarInt_Read(&osc->reversed, stream) ||
        !VarInt_Read(&frequency, stream) || !VarInt_Read(&volume, stream) ||
        !VarInt_Read(&offset, stream)) {
        return false;
    }
    // Undoes the scaling by ten: a stored 125 becomes 12.5.
    osc->frequency = static_cast<float>(frequency / 10.0);
    osc->volume = static_cast<float>(volume / 10.0);
    osc->offset = static_cast<float>(offset / 10.0);
    return true;
}

static bool ReadUnit(DataStream* stream, NoiseUnit* unit, bool* newer_format)
{
    unit->enabled = 1;
    int32_t flags;
    if (!VarInt_Read(&flags, stream)) return false;
    // An unknown bit may announce fields of unknown length, so nothing after it could be located;
    // reading stops and the format is reported as newer.
    if (flags & ~NOISE_FLAGS_KNOWN) {
        *newer_format = true;
        return false;
    }
    if (flags & NOISE_FLAG_ENVELOPE) {
        if (!VarInt_Read(&unit->env_count, stream)) return false;
        // Checked before the allocation, so the stored count cannot ask for more than
        // NOISE_ENV_MAX points.
        if (unit->env_count > NOISE_ENV_MAX) {
            *newer_format = true;
            return false;
        }
        // A five-byte integer can decode as negative; that is plain failure, not a sign of a newer
        // format.
        if (unit->env_count < 0) return false;
        unit->env_points = OwnedArray_New<Point32>(unit->env_count);
        if (!unit->env_points) return false;
        for (int32_t e = 0; e < unit->env_count; e++) {
            if (!VarInt_Read(&unit->env_points[e].x, stream) ||
                !VarInt_Read(&unit->env_points[e].y, stream)) {
                return false;
            }
        }
    }
    if (flags & NOISE_FLAG_PAN) {
        // Pan is one raw signed byte, not a variable-length integer.
        int8_t pan;
        if (!DataStream_Read(&pan, 1, 1, stream)) return false;
        unit->pan = pan;
    }
    if ((flags & NOISE_FLAG_TONE) && !ReadOscillator(stream, &unit->tone_osc)) return false;
    if ((flags & NOISE_FLAG_PITCH) && !ReadOscillator(stream, &unit->pitch_osc)) return false;
    if ((flags & NOISE_FLAG_LEVEL) && !ReadOscillator(stream, &unit->level_osc)) return false;
    return true;
}

static bool ReadDesign(DataStream* stream, NoiseDesign* design, bool* newer_format)
{
    char magic[8];
    int32_t version;
    if (!DataStream_Read(magic, 8, 1, stream) || std::memcmp(magic, NOISE_MAGIC, 8) != 0) return false;
    if (!DataStream_ReadInt32(&version, stream)) return false;
    // Only higher versions are refused; lower ones are read with this same layout.
    if (version > NOISE_VERSION) {
        *newer_format = true;
        return false;
    }
    int8_t count;
    if (!VarInt_Read(&design->length_44k, stream) || !DataStream_Read(&count, 1, 1, stream)) {
        return false;
    }
    // The count is a signed byte, so stored values from 0x80 up arrive here as negative.
    if (count < 0) return false;
    if (count > NOISE_UNIT_MAX) {
        *newer_format = true;
        return false;
    }
    design->unit_count = count;
    design->units = OwnedArray_New<NoiseUnit>(count);
    if (!design->units) return false;
    for (int32_t u = 0; u < count; u++) {
        if (!ReadUnit(stream, &design->units[u], newer_format)) return false;
    }
    return true;
}

bool Noise_Read(DataStream* stream, NoiseDesign* design, bool* newer_format)
{
    // A local flag lets ReadDesign set it unconditionally while the caller may pass null; the
    // caller's flag is also cleared when nothing newer was met.
    bool newer = false;
    NoiseDesign_Release(design);
    bool ok = ReadDesign(stream, design, &newer);
    if (!ok) NoiseDesign_Release(design);
    if (newer_format) *newer_format = newer;
    return ok;
}

void NoiseDesign_Release(NoiseDesign* design)
{
    design->units.reset();
    // The count is cleared together with the array, so that it never describes freed units.
    design->unit_count = 0;
    design->length_44k = 0;
}

bool NoiseDesign_Copy(NoiseDesign* dst, const NoiseDesign* src)
{
    // src must be a different design, since releasing dst would empty it before the copy.
    NoiseDesign_Release(dst);
    dst->length_44k = src->length_44k;
    dst->unit_count = src->unit_count;
    // A design without units still copies its length and counts as success.
    if (src->unit_count == 0 || !src->units) {
        dst->unit_count = 0;
        return true;
    }
    dst->units = OwnedArray_New<NoiseUnit>(src->unit_count);
    if (!dst->units) {
        NoiseDesign_Release(dst);
        return false;
    }
    for (int32_t u = 0; u < src->unit_count; u++) {
        const NoiseUnit& from = src->units[u];
        NoiseUnit& to = dst->units[u];
        to.enabled = from.enabled;
        to.pan = from.pan;
        to.tone_osc = from.tone_osc;
        to.pitch_osc = from.pitch_osc;
        to.level_osc = from.level_osc;
        // Normalised so that in the copy a count above 0 goes with an allocated array.
        to.env_count = from.env_points && from.env_count > 0 ? from.env_count : 0;
        if (to.env_count == 0) continue;
        // Each unit gets its own points, so releasing one design leaves the other's envelopes
        // intact.
        to.env_points = OwnedArray_New<Point32>(to.env_count);
        if (!to.env_points) {
            NoiseDesign_Release(dst);
            return false;
        }
        std::memcpy(to.env_points.get(), from.env_points.get(), sizeof(Point32) * static_cast<size_t>(to.env_count));
    }
    return true;
}
