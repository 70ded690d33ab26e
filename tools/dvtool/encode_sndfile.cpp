/*
 * Writes OGG Vorbis and FLAC files through libsndfile, which is loaded at run time rather than
 * linked. The output name first selects a kind; opening then loads the library, creates the file
 * and returns a handle. Each write converts the renderer's frames to 16-bit samples and passes
 * them on, and closing flushes the encoder and frees the handle. The table of entry points is
 * shared by all handles and stays loaded.
 */
#include "tools/dvtool/encode_sndfile.h"

#include <dlfcn.h>
#include <sndfile.h>
#include <strings.h>

#include <cstring>
#include <vector>


namespace {

// The encoder library's entry points. It is loaded on the first compressed output, so that a WAV
// render does not pay for loading it and the codecs it brings at every start.
struct Sndfile {
    // decltype takes each signature from the header without calling the function, so no link-time
    // reference to the library arises.
    decltype(&sf_open) open = nullptr;
    decltype(&sf_strerror) strerror = nullptr;
    decltype(&sf_command) command = nullptr;
    decltype(&sf_writef_short) writef_short = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_error_number) error_number = nullptr;
};

template <typename F>
bool Find(void* library, const char* name, F* entry)
{
    *entry = reinterpret_cast<F>(dlsym(library, name));
    return *entry != nullptr;
}

// Null when the library or one of its entry points is missing.
const Sndfile* LoadSndfile()
{
    // The lambda runs once, on the first call, and its result is kept, a failure included: later
    // calls return null without trying again.
    static const Sndfile* loaded = [] () -> const Sndfile* {
        static Sndfile api;
        void* library = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        const bool found = Find(library, "sf_open", &api.open) && Find(library, "sf_strerror", &api.strerror) &&
                           Find(library, "sf_command", &api.command) &&
                           Find(library, "sf_writef_short", &api.writef_short) &&
                           Find(library, "sf_close", &api.close) && Find(library, "sf_error_number", &api.error_number);
        return found ? &api : nullptr;
    }();
    return loaded;
}

}  // namespace

// One open output. `samples` is a conversion buffer kept between writes so that its storage can be
// reused.
struct EncodeFile {
    const Sndfile* sndfile = nullptr;
    SNDFILE* file = nullptr;
    int32_t channels = 2;
    int32_t bits_per_sample = 16;
    std::vector<short> samples;
};

EncodeKind Encode_KindOf(const std::string& path)
{
    size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a directory: "out.ogg/song" has no extension and counts
    // as WAV.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return ENCODE_WAV;
    const char* extension = path.c_str() + dot + 1;
    if (strcasecmp(extension, "ogg") == 0 || strcasecmp(extension, "oga") == 0) return ENCODE_OGG;
    if (strcasecmp(extension, "flac") == 0) return ENCODE_FLAC;
    return ENCODE_WAV;
}

const char* Encode_KindName(EncodeKind kind)
{
    switch (kind) {
    case ENCODE_OGG: return "OGG Vorbis";
    case ENCODE_FLAC: return "FLAC";
    case ENCODE_WAV: break;
    }
    return "WAV";
}

// The caller owns the result and must end it with Encode_Close. WAV is refused before the library
// is loaded.
EncodeFile* Encode_Open(const char* path, EncodeKind kind, int32_t channels, int32_t samples_per_second,
                        int32_t bits_per_sample, int32_t quality, std::string* error)
{
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = samples_per_second;
    if (kind == ENCODE_OGG) info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (kind == ENCODE_FLAC) info.format = SF_FORMAT_FLAC | (bits_per_sample == 8 ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_16);
    else {
        *error = "not a compressed format";
        return nullptr;
    }
    const Sndfile* sndfile = LoadSndfile();
    if (!sndfile) {
        *error = "the encoder library libsndfile.so.1 cannot be loaded";
        return nullptr;
    }
    SNDFILE* file = sndfile->open(path, SFM_WRITE, &info);
    // With no handle to ask, strerror takes null and reports the failed open.
    if (!file) {
        *error = sndfile->strerror(nullptr);
        return nullptr;
    }
    // Vorbis: 0 the smallest file, 10 the best sound. FLAC is lossless: 10 the smallest file.
    double level = quality / 10.0;
    // The library expects both settings as a double from 0 to 1, so quality 4 becomes 0.4. They
    // must be set before the first frames are written.
    if (kind == ENCODE_OGG) sndfile->command(file, SFC_SET_VBR_ENCODING_QUALITY, &level, sizeof level);
    else sndfile->command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    auto* encode = new EncodeFile;
    encode->sndfile = sndfile;
    encode->file = file;
    encode->channels = channels;
    encode->bits_per_sample = bits_per_sample;
    return encode;
}

// `count` is in frames, so `frames` must hold count * channels values: 100 stereo frames are 200
// values, or 400 bytes at 16 bits.
bool Encode_Write(EncodeFile* encode, const uint8_t* frames, int32_t count, std::string* error)
{
    const size_t values = static_cast<size_t>(count) * static_cast<size_t>(encode->channels);
    encode->samples.resize(values);
    for (size_t i = 0; i < values; i++) {
        if (encode->bits_per_sample == 8) {
            // Unsigned 8-bit has its silence at 128. Centre it, then scale to 16 bits: 0 becomes
            // -32768, 128 becomes 0 and 255 becomes 32512.
            encode->samples[i] = static_cast<short>((frames[i] - 128) * 256);
        } else {
            int16_t v;
            // Copied bytewise because `frames` need not be aligned for int16_t.
            std::memcpy(&v, frames + 2 * i, 2);
            encode->samples[i] = v;
        }
    }
    // A short count means the write failed, for example on a full disk.
    if (encode->sndfile->writef_short(encode->file, encode->samples.data(), count) == count) return true;
    *error = encode->sndfile->strerror(encode->file);
    return false;
}

// `encode` is invalid afterwards, whatever the result. The table pointer is copied out first
// because it is still needed once `encode` is deleted.
bool Encode_Close(EncodeFile* encode, std::string* error)
{
    // Closing writes what the encoder still holds; a failure there is a failed write.
    const Sndfile* sndfile = encode->sndfile;
    int result = sndfile->close(encode->file);
    delete encode;
    if (result == 0) return true;
    *error = sndfile->error_number(result);
    return false;
}
