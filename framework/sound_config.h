// The sound settings record, the body of "config.bin": 16 bytes "dva_config050504" then eight
// little-endian 32-bit fields. User-interface thread only.
#pragma once

#include <cstdint>

constexpr int SOUND_CONFIG_FILE_SIZE = 48;

struct SoundConfig {
    int32_t operation_rate;      // Hz of the live output: 11025, 22050, 44100
    int32_t operation_bits;      // 8, 16
    int32_t operation_channels;  // 1, 2
    float buffer_seconds;        // 0.01 to 1.00: the whole output buffer, which is also the delay
    int32_t device;              // 0 queued buffers, 1 looping buffer (the output's two back ends)
    int32_t build_rate;          // format of the WAV files the composer builds
    int32_t build_bits;
    int32_t build_channels;
};

// 44100, 16, 2, 0.02, 1, 44100, 16, 2.
void SoundConfig_SetDefault(SoundConfig* config);
// Reads `path`; a missing file, one shorter than 48 bytes or with another magic gives the
// defaults and false.
bool SoundConfig_Read(SoundConfig* config, const char* path);
// Writes the 48 bytes, replacing the file only when the whole write succeeded.
bool SoundConfig_Write(const SoundConfig* config, const char* path);
