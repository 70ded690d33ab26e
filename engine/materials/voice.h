// Voices and the .dvvoice format. Every unit sounds through an array of voices, each one source
// (a coordinate wave, an overtone wave, a noise design or a PCM sample) with an optional volume
// envelope and its own key, volume, pan, tuning and play flags. A voice unit may have several
// voices; PCM and noise units have exactly one.
//
// The unit record keeps its material as a VoiceMaterial: its basic key, its voices and one tone
// per voice (tone.h). Giving a unit n voices is VoiceMaterial_SetVoiceCount; the voice material
// reader and writer work on that record alone, so the units build on this module and not the
// other way round.
//
// Everything here runs on the thread that owns the unit (the user-interface thread).
#pragma once

#include "engine/io/data_stream.h"
#include "engine/materials/noise.h"
#include "engine/materials/pcm.h"
#include "engine/materials/point32.h"
#include "engine/materials/tone.h"

#include <cstdint>
#include <cstdio>
#include <memory>

// Material kinds of a unit.
constexpr int32_t MATERIAL_PCM = 1;
constexpr int32_t MATERIAL_VOICE = 2;
constexpr int32_t MATERIAL_NOISE = 3;

constexpr int32_t VOICE_VERSION = 20051101;
constexpr int32_t VOICE_DEFAULT_KEY = 0x4500;  // semitone 69

// play_flags
constexpr int32_t PLAY_LOOP = 1;      // repeats while the note lasts
constexpr int32_t PLAY_SMOOTH = 2;    // fades out just before the note ends
constexpr int32_t PLAY_BEAT_FIT = 4;  // rate follows the tempo instead of the key
constexpr int32_t PLAY_FLAGS_KNOWN = 7;
// content_flags
constexpr int32_t HAS_WAVE = 1;
constexpr int32_t HAS_ENVELOPE = 2;
constexpr int32_t CONTENT_FLAGS_KNOWN = 3;
// wave_type
constexpr int32_t WAVE_COORD = 0;     // points (x 0..255, y -128..127) over wave_resolution
constexpr int32_t WAVE_OVERTONE = 1;  // points (harmonic number, amplitude 128 = full)
constexpr int32_t WAVE_NOISE = 2;     // `noise`
constexpr int32_t WAVE_PCM = 3;       // `pcm`

struct Voice {
    int32_t basic_key = 0;  // key (1/256 semitone) of the natural rate
    int32_t volume = 0;     // 128 = unity
    int32_t pan = 0;        // 0 left, 64 centre, 128 right
    float tuning = 0.0f;    // frequency multiplier
    int32_t play_flags = 0;
    int32_t content_flags = 0;
    int32_t wave_type = WAVE_COORD;
    PcmData pcm;

    int32_t wave_point_count = 0;
    int32_t wave_resolution = 0;
    std::unique_ptr<Point32[]> wave_points;
    // Pairs allocated in wave_points when that is known to be more than the count (an editor's
    // fixed storage); 0 means exactly wave_point_count. Whoever replaces the array sets it.
    int32_t wave_capacity = 0;

    int32_t env_rate = 0;  // envelope x units per second
    int32_t env_attack_count = 0;
    int32_t env_sustain_count = 0;  // always 0
    int32_t env_release_count = 0;  // always 1 when there is an envelope
    // attack + sustain + release points: x = length of the segment ending here, y = level (128 full)
    std::unique_ptr<Point32[]> env_points;
    // Pairs allocated in env_points, as wave_capacity is for the wave points.
    int32_t env_capacity = 0;

    NoiseDesign noise;
};

// The material fields of a unit record.
struct VoiceMaterial {
    int32_t basic_key = 0;
    int32_t voice_count = 0;
    std::unique_ptr<Voice[]> voices;  // voice_count entries
    std::unique_ptr<Tone[]> tones;    // one per voice
};

// PCM voice defaults: key 0x4500, volume 128, pan 64, tuning 1.0, PLAY_SMOOTH, HAS_WAVE,
// WAVE_PCM; clears the envelope and the noise design. Wave points and PCM fields are untouched.
void Voice_InitPcm(Voice* voice);
// The same with WAVE_NOISE.
void Voice_InitNoise(Voice* voice);
// Frees each voice's noise design, envelope, PCM data and wave points and zeroes their counts.
// The array itself belongs to its owner.
void Voices_Release(Voice* voices, int32_t count);
// Makes `dst` a deep copy of `src`. The wave and envelope pairs go into dst's own storage when it
// holds as many pairs as src's storage, so an editor's fixed storage is never shrunk to the
// source's point count (pairs past the source's are zeroed); otherwise dst gets storage of src's
// size. All of src's stored pairs are copied, not only its counted points. On allocation failure
// dst is released.
bool Voice_Copy(Voice* dst, const Voice* src);
// Voice_Copy without the PCM samples: dst's PCM record gets src's format and counts but no data.
// For a copy whose tones are built from src's sound.
bool Voice_CopyWithoutSamples(Voice* dst, const Voice* src);
// Gives the voice zeroed storage for `wave_pairs` wave and `env_pairs` envelope pairs (an editor's
// fixed storage), freeing its old points; the counts stay as they are. False (no points) when
// memory runs out or a size is negative.
bool Voice_AllocatePoints(Voice* voice, int32_t wave_pairs, int32_t env_pairs);

// Frees the old voices and tones and gives the material `count` zeroed voices and tones.
// Fails (no arrays, voice_count 0) for a negative count or when memory runs out.
bool VoiceMaterial_SetVoiceCount(VoiceMaterial* material, int32_t count);
// Frees the voices and tones; voice_count 0. The basic key stays.
void VoiceMaterial_Release(VoiceMaterial* material);

// Writes the material as a .dvvoice image at the file's current position and stores the number
// of bytes written in *written_bytes (optional). Fails on a short write or seek (nothing is
// rolled back) and for a voice whose counts have no points behind them.
bool VoiceMaterial_Write(FILE* file, const VoiceMaterial* material, int32_t* written_bytes);
// Reads a .dvvoice image, replacing the material's voices and tones; each tone gets zeroed
// converted-envelope storage for its voice's envelope points. Sets *newer_format (optional) for a
// newer version or unknown flags. On failure the material may be partly filled (its key and
// voices replaced); the caller discards it. Counts that the remaining bytes cannot hold fail
// before anything is allocated for them.
bool VoiceMaterial_Read(DataStream* stream, VoiceMaterial* material, bool* newer_format);
