#include "tools/dvtool/encode_sndfile.h"

#include <sndfile.h>

#include <strings.h>

#include <cstring>
#include <vector>

struct EncodeFile {
    SNDFILE* file = nullptr;
    int32_t channels = 2;
    int32_t bits_per_sample = 16;
    std::vector<short> samples;
};

EncodeKind Encode_KindOf(const std::string& path)
{
    size_t dot = path.rfind('.');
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
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (!file) {
        *error = sf_strerror(nullptr);
        return nullptr;
    }
    // Vorbis: 0 the smallest file, 10 the best sound. FLAC is lossless: 10 the smallest file.
    double level = quality / 10.0;
    if (kind == ENCODE_OGG) sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &level, sizeof level);
    else sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    auto* encode = new EncodeFile;
    encode->file = file;
    encode->channels = channels;
    encode->bits_per_sample = bits_per_sample;
    return encode;
}

bool Encode_Write(EncodeFile* encode, const uint8_t* frames, int32_t count, std::string* error)
{
    const size_t values = static_cast<size_t>(count) * static_cast<size_t>(encode->channels);
    encode->samples.resize(values);
    for (size_t i = 0; i < values; i++) {
        if (encode->bits_per_sample == 8) {
            encode->samples[i] = static_cast<short>((frames[i] - 128) * 256);
        } else {
            int16_t v;
            std::memcpy(&v, frames + 2 * i, 2);
            encode->samples[i] = v;
        }
    }
    if (sf_writef_short(encode->file, encode->samples.data(), count) == count) return true;
    *error = sf_strerror(encode->file);
    return false;
}

bool Encode_Close(EncodeFile* encode, std::string* error)
{
    // Closing writes what the encoder still holds; a failure there is a failed write.
    int result = sf_close(encode->file);
    delete encode;
    if (result == 0) return true;
    *error = sf_error_number(result);
    return false;
}
