/*
 * Loads and stores the sound settings as one fixed record. SoundConfig_Read and WriteRecord must
 * list the fields in the same order, as nothing in the file names them. A caller of
 * SoundConfig_Read ends up with either the complete stored record or the defaults, not a mixture.
 */
#include "framework/sound_config.h"

#include <cstdio>
#include <cstring>

#include "engine/base/safe_save.h"
#include "engine/io/data_stream.h"
#include "engine/io/file_out.h"

// Exactly 16 characters with no terminator, so it is compared with memcmp and not as a string.
static const char CONFIG_MAGIC[16] = {'d', 'v', 'a', '_', 'c', 'o', 'n', 'f', 'i', 'g', '0', '5', '0', '5', '0', '4'};

void SoundConfig_SetDefault(SoundConfig* config)
{
    // A buffer short enough that a key is heard at once on a desktop; a machine too slow for it
    // gets a longer one from the output when refills come late.
    *config = {44100, 16, 2, 0.02f, 1, 44100, 16, 2};
}

bool SoundConfig_Read(SoundConfig* config, const char* path)
{
    // Set before anything can fail, so the early return also leaves usable settings.
    SoundConfig_SetDefault(config);
    DataStream stream;
    if (!path || !DataStream_Open(path, nullptr, &stream)) return false;
    char magic[16];
    // Fields land in a separate record, so a file that ends halfway does not disturb the defaults
    // in config.
    SoundConfig read{};
    bool ok = DataStream_Read(magic, 1, 16, &stream) && memcmp(magic, CONFIG_MAGIC, sizeof(magic)) == 0 &&
              DataStream_ReadInt32(&read.operation_rate, &stream) && DataStream_ReadInt32(&read.operation_bits, &stream) &&
              DataStream_ReadInt32(&read.operation_channels, &stream) &&
              DataStream_Read(&read.buffer_seconds, 4, 1, &stream) && DataStream_ReadInt32(&read.device, &stream) &&
              DataStream_ReadInt32(&read.build_rate, &stream) && DataStream_ReadInt32(&read.build_bits, &stream) &&
              DataStream_ReadInt32(&read.build_channels, &stream);
    DataStream_Close(&stream);
    if (ok) *config = read;
    return ok;
}

// Callback for SafeSave_Write, which supplies the path to write. The result includes fclose, since
// buffered bytes may fail only at that point.
static bool WriteRecord(const char* temp_path, void* context)
{
    const auto* c = static_cast<const SoundConfig*>(context);
    FILE* f = fopen(temp_path, "wb");
    if (!f) return false;
    bool ok = FileOut_Write(f, CONFIG_MAGIC, 16, nullptr) && FileOut_WriteInt32(f, c->operation_rate, nullptr) &&
              FileOut_WriteInt32(f, c->operation_bits, nullptr) && FileOut_WriteInt32(f, c->operation_channels, nullptr) &&
              FileOut_Write(f, &c->buffer_seconds, 4, nullptr) && FileOut_WriteInt32(f, c->device, nullptr) &&
              FileOut_WriteInt32(f, c->build_rate, nullptr) && FileOut_WriteInt32(f, c->build_bits, nullptr) &&
              FileOut_WriteInt32(f, c->build_channels, nullptr);
    return fclose(f) == 0 && ok;
}

bool SoundConfig_Write(const SoundConfig* config, const char* path)
{
    // The callback's context is a non-const pointer; a copy avoids casting const away from the
    // caller's record.
    SoundConfig copy = *config;
    return SafeSave_Write(path, WriteRecord, &copy);
}
