/*
 * Manages the memory of voices and converts a whole voice material to and from its binary image. A
 * material owns two parallel arrays, voices and tones, which VoiceMaterial_SetVoiceCount creates
 * together and VoiceMaterial_Release drops together. Writing goes from the material through
 * WriteVoice to WriteWave and WriteEnvelope, and the content flags choose which of those two
 * blocks follow. Reading mirrors this order field by field, so a change on one side needs the same
 * change on the other. The readers check counts against the bytes left before allocating, and pass
 * a three-way result up to VoiceMaterial_Read.
 */
#include "engine/materials/voice.h"

#include "engine/io/file_out.h"
#include "engine/io/varint.h"
#include "engine/materials/owned_array.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Exactly eight bytes with no terminating zero, so it is written and compared by length and must
// not be passed to string functions.
static const char VOICE_MAGIC[8] = {'D', 'V', 'V', 'O', 'I', 'C', 'E', '-'};

// Smallest encoded voice block: six one-byte varints.
constexpr int64_t VOICE_BLOCK_MIN_BYTES = 6;

// ---- voices -----------------------------------------------------------------------------------

static void ClearEnvelope(Voice* voice)
{
    voice->env_rate = 0;
    voice->env_attack_count = 0;
    voice->env_sustain_count = 0;
    voice->env_release_count = 0;
    voice->env_points.reset();
    // The capacity has to go with the array. A stale value would make StoredPairs report too many
    // pairs once another array is put in place.
    voice->env_capacity = 0;
}

static void InitDefaults(Voice* voice, int32_t wave_type)
{
    voice->basic_key = VOICE_DEFAULT_KEY;
    voice->volume = 128;
    voice->pan = 64;
    voice->tuning = 1.0f;
    voice->play_flags = PLAY_SMOOTH;
    voice->content_flags = HAS_WAVE;
    voice->wave_type = wave_type;
    ClearEnvelope(voice);
    NoiseDesign_Release(&voice->noise);
}

void Voice_InitPcm(Voice* voice)
{
    InitDefaults(voice, WAVE_PCM);
}

void Voice_InitNoise(Voice* voice)
{
    InitDefaults(voice, WAVE_NOISE);
}

void Voices_Release(Voice* voices, int32_t count)
{
    // A material without voices passes a null array here through VoiceMaterial_Release.
    if (!voices) return;
    for (int32_t i = 0; i < count; i++) {
        Voice* v = &voices[i];
        NoiseDesign_Release(&v->noise);
        v->env_points.reset();
        v->env_capacity = 0;
        Pcm_Release(&v->pcm);
        v->wave_points.reset();
        v->wave_capacity = 0;
        // Counts are zeroed along with the arrays they describe, because the writers refuse a
        // voice whose count is positive while its points are null.
        v->env_attack_count = v->env_sustain_count = v->env_release_count = 0;
        // Pcm_Release leaves the format fields alone, so the section counts are cleared here.
        // Otherwise Pcm_ByteSize would still give a size for data that is gone.
        v->pcm.lead_samples = v->pcm.body_samples = v->pcm.trail_samples = 0;
        v->wave_point_count = 0;
        v->wave_resolution = 0;
    }
}

// Total envelope points, or -1 when the counts are negative or absurd.
static int64_t EnvelopePointCount(const Voice* voice)
{
    if (voice->env_attack_count < 0 || voice->env_sustain_count < 0 || voice->env_release_count < 0) {
        return -1;
    }
    // Summed in 64 bits, since three large 32-bit counts could overflow an int32_t.
    return int64_t{voice->env_attack_count} + voice->env_sustain_count + voice->env_release_count;
}

// Pairs readable behind `points`: the known capacity, or the count when that is larger.
static int64_t StoredPairs(const Point32* points, int32_t capacity, int64_t count)
{
    if (!points) return 0;
    // A capacity of 64 with 5 counted points gives 64; a capacity of 0 with 5 points gives 5. The
    // 0 in the list turns the -1 of EnvelopePointCount into no pairs.
    return std::max<int64_t>({capacity, count, 0});
}

// Copies `count` pairs into dst's storage of `kept` pairs when they fit (zeroing the rest),
// otherwise into new storage of exactly `count` pairs.
static bool CopyPoints(std::unique_ptr<Point32[]>* dst, int32_t* capacity, int64_t kept, const Point32* src,
                       int64_t count)
{
    if (!src) count = 0;
    // With 64 pairs kept and 5 to copy, the array stays, 5 pairs are overwritten, 59 are zeroed
    // and the capacity remains 64. With 4 kept and 10 to copy, a new array of 10 replaces it.
    if (count > kept) {
        if (count > INT32_MAX) return false;
        *dst = OwnedArray_New<Point32>(count);
        // The old array is already freed at this point and the capacity still has its old value.
        // CopyVoice clears both by releasing the whole voice.
        if (!*dst) return false;
        kept = count;
    } else if (kept == 0) {
        dst->reset();
    }
    *capacity = static_cast<int32_t>(kept);
    // The test keeps null pointers away from memcpy when there is nothing to copy.
    if (count > 0) std::memcpy(dst->get(), src, sizeof(Point32) * static_cast<size_t>(count));
    if (kept > count) std::memset(dst->get() + count, 0, sizeof(Point32) * static_cast<size_t>(kept - count));
    return true;
}

// Voice_Copy, with or without the PCM samples.
static bool CopyVoice(Voice* dst, const Voice* src, bool samples)
{
    // Copying a voice onto itself would otherwise free its noise design and samples before they
    // were read.
    if (dst == src) return true;
    // dst's storage sizes, before its counts are replaced.
    const int64_t dst_wave = StoredPairs(dst->wave_points.get(), dst->wave_capacity, dst->wave_point_count);
    const int64_t dst_env = StoredPairs(dst->env_points.get(), dst->env_capacity, EnvelopePointCount(dst));
    NoiseDesign_Release(&dst->noise);
    Pcm_Release(&dst->pcm);
    dst->basic_key = src->basic_key;
    dst->volume = src->volume;
    dst->pan = src->pan;
    dst->tuning = src->tuning;
    dst->play_flags = src->play_flags;
    dst->content_flags = src->content_flags;
    dst->wave_type = src->wave_type;
    dst->wave_point_count = src->wave_point_count;
    dst->wave_resolution = src->wave_resolution;
    dst->env_rate = src->env_rate;
    dst->env_attack_count = src->env_attack_count;
    dst->env_sustain_count = src->env_sustain_count;
    dst->env_release_count = src->env_release_count;
    const int64_t src_wave = StoredPairs(src->wave_points.get(), src->wave_capacity, src->wave_point_count);
    const int64_t src_env = StoredPairs(src->env_points.get(), src->env_capacity, EnvelopePointCount(src));
    // Done ahead of the chain below because it cannot report failure. The chain then skips
    // Pcm_Copy, so dst keeps the format without data.
    if (!samples) Pcm_CopyFormat(&dst->pcm, &src->pcm);
    const bool ok = CopyPoints(&dst->env_points, &dst->env_capacity, dst_env, src->env_points.get(), src_env) &&
                    CopyPoints(&dst->wave_points, &dst->wave_capacity, dst_wave, src->wave_points.get(), src_wave) &&
                    (!samples || Pcm_Copy(&dst->pcm, &src->pcm)) && NoiseDesign_Copy(&dst->noise, &src->noise);
    // The counts were taken from src before the arrays were copied. Releasing dst as an array of
    // one voice zeroes them, so none is left claiming points that were not copied.
    if (!ok) Voices_Release(dst, 1);
    return ok;
}

bool Voice_Copy(Voice* dst, const Voice* src) { return CopyVoice(dst, src, true); }

bool Voice_CopyWithoutSamples(Voice* dst, const Voice* src) { return CopyVoice(dst, src, false); }

bool Voice_AllocatePoints(Voice* voice, int32_t wave_pairs, int32_t env_pairs)
{
    voice->wave_points = OwnedArray_New<Point32>(wave_pairs);
    voice->env_points = OwnedArray_New<Point32>(env_pairs);
    voice->wave_capacity = voice->wave_points ? wave_pairs : 0;
    voice->env_capacity = voice->env_points ? env_pairs : 0;
    // Both arrays or neither: if one allocation fails, the other is dropped as well and both
    // capacities return to 0.
    if (voice->wave_points && voice->env_points) return true;
    voice->wave_points.reset();
    voice->env_points.reset();
    voice->wave_capacity = voice->env_capacity = 0;
    return false;
}

bool VoiceMaterial_SetVoiceCount(VoiceMaterial* material, int32_t count)
{
    // Must run before the count changes, because the release walks the old array by the old
    // voice_count.
    VoiceMaterial_Release(material);
    if (count < 0) return false;
    material->voices = OwnedArray_New<Voice>(count);
    material->tones = OwnedArray_New<Tone>(count);
    if (!material->voices || !material->tones) {
        VoiceMaterial_Release(material);
        return false;
    }
    // Set only after both arrays exist, so a positive voice_count means that voices and tones can
    // both be indexed up to it.
    material->voice_count = count;
    return true;
}

void VoiceMaterial_Release(VoiceMaterial* material)
{
    // Needs voice_count and the array intact, so both are cleared only afterwards.
    Voices_Release(material->voices.get(), material->voice_count);
    material->voices.reset();
    material->tones.reset();
    material->voice_count = 0;
}

// ---- writing ----------------------------------------------------------------------------------

static bool WriteVar(FILE* file, int32_t value, int32_t* counter)
{
    return VarInt_Write(static_cast<uint32_t>(value), file, counter);
}

// Writes the wave type, then the layout that belongs to it. A failure can leave the type already
// in the file.
static bool WriteWave(FILE* file, const Voice* v, int32_t* counter)
{
    if (!WriteVar(file, v->wave_type, counter)) return false;
    const int32_t count = v->wave_point_count;
    // Applies to every wave type, so even a noise voice is refused when it has a positive point
    // count and no points.
    if (count < 0 || (count > 0 && !v->wave_points)) return false;
    switch (v->wave_type) {
    case WAVE_COORD:
        if (!WriteVar(file, count, counter) || !WriteVar(file, v->wave_resolution, counter)) return false;
        for (int32_t i = 0; i < count; i++) {
            // Coordinates are stored as their low 8 bits.
            const unsigned char xy[2] = {static_cast<unsigned char>(v->wave_points[i].x),
                                         static_cast<unsigned char>(v->wave_points[i].y)};
            if (!FileOut_Write(file, xy, 2, counter)) return false;
        }
        return true;
    case WAVE_OVERTONE:
        if (!WriteVar(file, count, counter)) return false;
        // Both values are full varints here, so a pair takes 2 to 10 bytes, while a coordinate
        // pair is always 2.
        for (int32_t i = 0; i < count; i++) {
            if (!WriteVar(file, v->wave_points[i].x, counter) ||
                !WriteVar(file, v->wave_points[i].y, counter)) {
                return false;
            }
        }
        return true;
    case WAVE_PCM: {
        const PcmData& pcm = v->pcm;
        const int32_t bytes = Pcm_ByteSize(&pcm);
        // Rejects an invalid size (-1) and a size with no samples behind it. An empty record has
        // size 0 and may have null data.
        if (bytes < 0 || (bytes > 0 && !pcm.data)) return false;
        // The file order is channels, bits, rate, which differs from the parameter order of
        // Pcm_Create.
        return WriteVar(file, pcm.channels, counter) && WriteVar(file, pcm.bits, counter) &&
               WriteVar(file, pcm.sample_rate, counter) && WriteVar(file, pcm.lead_samples, counter) &&
               WriteVar(file, pcm.body_samples, counter) && WriteVar(file, pcm.trail_samples, counter) &&
               FileOut_Write(file, pcm.data.get(), bytes, counter);
    }
    default:  // WAVE_NOISE and unknown types carry nothing more
        return true;
    }
}

// Writes the points as one run in stored order: attack, sustain, release. ReadEnvelope accepts the
// result only with a positive rate, no sustain points and exactly one release point.
static bool WriteEnvelope(FILE* file, const Voice* v, int32_t* counter)
{
    const int64_t count = EnvelopePointCount(v);
    if (count < 0 || (count > 0 && !v->env_points)) return false;
    if (!WriteVar(file, v->env_rate, counter) || !WriteVar(file, v->env_attack_count, counter) ||
        !WriteVar(file, v->env_sustain_count, counter) || !WriteVar(file, v->env_release_count, counter)) {
        return false;
    }
    for (int64_t i = 0; i < count; i++) {
        if (!WriteVar(file, v->env_points[static_cast<size_t>(i)].x, counter) ||
            !WriteVar(file, v->env_points[static_cast<size_t>(i)].y, counter)) {
            return false;
        }
    }
    return true;
}

// The field order is the file format and must match ReadVoice. The tuning is stored as the bit
// image of the float, so no precision is lost: 1.0 is 0x3F800000, which takes 5 varint bytes.
static bool WriteVoice(FILE* file, const Voice* v, int32_t* counter)
{
    if (!WriteVar(file, v->basic_key, counter) || !WriteVar(file, v->volume, counter) ||
        !WriteVar(file, v->pan, counter) ||
        !VarInt_Write(std::bit_cast<uint32_t>(v->tuning), file, counter) ||
        !WriteVar(file, v->play_flags, counter) || !WriteVar(file, v->content_flags, counter)) {
        return false;
    }
    if ((v->content_flags & HAS_WAVE) && !WriteWave(file, v, counter)) return false;
    if ((v->content_flags & HAS_ENVELOPE) && !WriteEnvelope(file, v, counter)) return false;
    return true;
}

// The seeks are relative to the current position, so the image may start anywhere in the file, but
// the file must be seekable.
bool VoiceMaterial_Write(FILE* file, const VoiceMaterial* material, int32_t* written_bytes)
{
    if (!file) return false;
    if (material->voice_count < 0 || (material->voice_count > 0 && !material->voices)) return false;
    // These 16 bytes (magic 8, version 4, size placeholder 4) are written without a counter
    // because the size field covers only what follows it.
    if (!FileOut_Write(file, VOICE_MAGIC, 8, nullptr) || !FileOut_WriteInt32(file, VOICE_VERSION, nullptr) ||
        !FileOut_WriteInt32(file, 0, nullptr)) {
        return false;
    }
    int32_t body = 0;
    // The two zeros are reserved fields; ReadMaterial treats any other value there as a newer
    // format.
    if (!WriteVar(file, material->basic_key, &body) || !WriteVar(file, 0, &body) ||
        !WriteVar(file, 0, &body) || !WriteVar(file, material->voice_count, &body)) {
        return false;
    }
    for (int32_t i = 0; i < material->voice_count; i++) {
        if (!WriteVoice(file, &material->voices[i], &body)) return false;
    }
    // The body size is known only now: step back over the body and the size field.
    if (std::fseek(file, -(static_cast<long>(body) + 4), SEEK_CUR) != 0 ||
        !FileOut_WriteInt32(file, body, nullptr) || std::fseek(file, body, SEEK_CUR) != 0) {
        return false;
    }
    // For a body of 100 bytes, the code above seeks back 104, writes the 4-byte size and seeks
    // forward 100. The file is then at the end of the image, and 116 is reported.
    if (written_bytes) *written_bytes = body + 16;
    return true;
}

// ---- reading ----------------------------------------------------------------------------------

namespace {
// newer is kept apart from failed so that the caller can tell an image from a later format from a
// damaged one. Both stop the reading.
enum class ReadResult { ok, failed, newer };
}

// Whether `count` items of at least `item_bytes` encoded bytes each can still follow.
static bool Fits(const DataStream* stream, int64_t count, int64_t item_bytes)
{
    // Dividing the remaining bytes avoids a product that could overflow. With 11 bytes left and 2
    // per item, 5 items pass and 6 fail.
    return count >= 0 && count <= DataStream_Remaining(stream) / item_bytes;
}

static ReadResult ReadWave(DataStream* stream, Voice* v)
{
    if (!VarInt_Read(&v->wave_type, stream)) return ReadResult::failed;
    int32_t count;
    if (v->wave_type == WAVE_COORD) {
        int32_t resolution;
        if (!VarInt_Read(&count, stream) || !VarInt_Read(&resolution, stream)) return ReadResult::failed;
        // A coordinate point is exactly two bytes. The check comes before the allocation, so a
        // damaged count cannot request a huge array.
        if (!Fits(stream, count, 2)) return ReadResult::failed;
        v->wave_resolution = resolution;
        v->wave_points = OwnedArray_New<Point32>(count);
        if (!v->wave_points) return ReadResult::failed;
        // Set only once the array exists, so an earlier failure leaves the fresh voice with a
        // count of 0.
        v->wave_point_count = count;
        for (int32_t i = 0; i < count; i++) {
            unsigned char xy[2];
            if (!DataStream_Read(xy, 1, 2, stream)) return ReadResult::failed;
            // x is unsigned and y signed, matching the low bytes WriteWave stored: a y of -3 is
            // written as 253 and becomes -3 again through int8_t, while an x of 253 stays 253.
            v->wave_points[i] = {xy[0], static_cast<int8_t>(xy[1])};
        }
        return ReadResult::ok;
    }
    if (v->wave_type == WAVE_OVERTONE) {
        if (!VarInt_Read(&count, stream)) return ReadResult::failed;
        // Two bytes is the least a pair can take, one per varint. Longer encodings pass this test
        // and may still fail as a short read in the loop.
        if (!Fits(stream, count, 2)) return ReadResult::failed;
        v->wave_points = OwnedArray_New<Point32>(count);
        if (!v->wave_points) return ReadResult::failed;
        v->wave_point_count = count;
        for (int32_t i = 0; i < count; i++) {
            if (!VarInt_Read(&v->wave_points[i].x, stream) || !VarInt_Read(&v->wave_points[i].y, stream)) {
                return ReadResult::failed;
            }
        }
        return ReadResult::ok;
    }
    // PCM and noise voices cannot come from this format.
    return ReadResult::failed;
}

static ReadResult ReadEnvelope(DataStream* stream, Voice* v)
{
    // Read into locals and stored after the checks and the allocation, so a rejected envelope
    // leaves the voice's counts at 0.
    int32_t rate, attack, sustain, release;
    if (!VarInt_Read(&rate, stream) || !VarInt_Read(&attack, stream) || !VarInt_Read(&sustain, stream) ||
        !VarInt_Read(&release, stream)) {
        return ReadResult::failed;
    }
    // The rate divides every envelope length when tones are prepared.
    if (sustain != 0 || release != 1 || rate <= 0) return ReadResult::failed;
    // Widened before the 1 for the release point is added, so a count of INT32_MAX does not
    // overflow. Three attack points need at least 8 bytes.
    if (!Fits(stream, int64_t{attack} + 1, 2)) return ReadResult::failed;
    const int32_t count = attack + 1;
    v->env_points = OwnedArray_New<Point32>(count);
    if (!v->env_points) return ReadResult::failed;
    v->env_rate = rate;
    v->env_attack_count = attack;
    v->env_sustain_count = sustain;
    v->env_release_count = release;
    for (int32_t i = 0; i < count; i++) {
        if (!VarInt_Read(&v->env_points[i].x, stream) || !VarInt_Read(&v->env_points[i].y, stream)) {
            return ReadResult::failed;
        }
    }
    return ReadResult::ok;
}

// Fills one voice in the order WriteVoice uses, then sizes the matching tone's envelope storage
// from the counts just read.
static ReadResult ReadVoice(DataStream* stream, Voice* v, Tone* tone)
{
    int32_t tuning_bits;
    if (!VarInt_Read(&v->basic_key, stream) || !VarInt_Read(&v->volume, stream) ||
        !VarInt_Read(&v->pan, stream) || !VarInt_Read(&tuning_bits, stream) ||
        !VarInt_Read(&v->play_flags, stream) || !VarInt_Read(&v->content_flags, stream)) {
        return ReadResult::failed;
    }
    v->tuning = std::bit_cast<float>(tuning_bits);
    // Stops before the wave and envelope, because an unknown flag may mean data this code cannot
    // parse. A play_flags value of 8 leaves 8 after masking with ~7 and is reported as newer,
    // while 7 leaves 0 and passes.
    if ((v->play_flags & ~PLAY_FLAGS_KNOWN) || (v->content_flags & ~CONTENT_FLAGS_KNOWN)) {
        return ReadResult::newer;
    }
    if (v->content_flags & HAS_WAVE) {
        ReadResult r = ReadWave(stream, v);
        if (r != ReadResult::ok) return r;
    }
    if (v->content_flags & HAS_ENVELOPE) {
        ReadResult r = ReadEnvelope(stream, v);
        if (r != ReadResult::ok) return r;
    }
    // Storage for the envelope converted to samples; the sampler fills it.
    const int64_t points = EnvelopePointCount(v);
    // A voice without an envelope has 0 points, and its tone keeps no storage. One with 3 attack
    // points gets 4 entries.
    if (points > 0) {
        tone->env_points = OwnedArray_New<Point32>(points);
        if (!tone->env_points) return ReadResult::failed;
        tone->env_capacity = static_cast<int32_t>(points);
    }
    return ReadResult::ok;
}

static ReadResult ReadMaterial(DataStream* stream, VoiceMaterial* material)
{
    char magic[8];
    int32_t version, body_size;
    if (!DataStream_Read(magic, 8, 1, stream) || !DataStream_ReadInt32(&version, stream)) {
        return ReadResult::failed;
    }
    if (std::memcmp(magic, VOICE_MAGIC, 8) != 0) return ReadResult::failed;
    if (!DataStream_ReadInt32(&body_size, stream)) return ReadResult::failed;
    // Only a higher number counts as newer; equal and lower versions are read with the layout
    // below.
    if (version > VOICE_VERSION) return ReadResult::newer;

    int32_t reserved1, reserved2, count;
    if (!VarInt_Read(&material->basic_key, stream) || !VarInt_Read(&reserved1, stream) ||
        !VarInt_Read(&reserved2, stream) || !VarInt_Read(&count, stream)) {
        return ReadResult::failed;
    }
    if (reserved1 != 0 || reserved2 != 0) return ReadResult::newer;
    // The limit comes from the bytes left in the stream: 60 bytes allow at most 10 voices.
    if (!Fits(stream, count, VOICE_BLOCK_MIN_BYTES)) return ReadResult::failed;
    if (!VoiceMaterial_SetVoiceCount(material, count)) return ReadResult::failed;
    for (int32_t i = 0; i < count; i++) {
        // Voice i and tone i belong together. If this fails midway, voice_count already covers the
        // whole array, so a later release still reaches every voice filled so far.
        ReadResult r = ReadVoice(stream, &material->voices[i], &material->tones[i]);
        if (r != ReadResult::ok) return r;
    }
    return ReadResult::ok;
}

bool VoiceMaterial_Read(DataStream* stream, VoiceMaterial* material, bool* newer_format)
{
    VoiceMaterial_Release(material);
    ReadResult r = ReadMaterial(stream, material);
    // Written on every outcome, so an ordinary failure sets it to false and the caller need not
    // initialise it.
    if (newer_format) *newer_format = r == ReadResult::newer;
    return r == ReadResult::ok;
}
