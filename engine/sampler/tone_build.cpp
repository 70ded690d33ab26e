/*
 * Turns the voices of a unit into tones ready to play: sample data (one-cycle wave tables, noise
 * or converted PCM), envelope points measured in samples, and a step per tone. Voices and tones
 * are parallel arrays in the unit's material, so voice i feeds tone i. Building samples releases
 * the old tones, envelopes included, so envelopes are built after it, and the steps come last
 * because a beat-fitted step reads the new body length. The refresh functions redo single parts of
 * this on tones that already exist.
 */
#include "engine/sampler/tone_build.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/materials/key_ratio.h"
#include "engine/materials/noise_build.h"
#include "engine/materials/pcm.h"
#include "engine/materials/wavegen.h"
#include "engine/song/master.h"

// One cycle lasts equally long at each listed rate: 44100 / 400, 22050 / 200 and 11025 / 100 all
// give 110.25 cycles a second, so the rate does not alter a wave voice's pitch.
int32_t Tone_WaveLength(int32_t samples_per_second)
{
    switch (samples_per_second) {
    case 44100: return 400;
    case 22050: return 200;
    case 11025: return 100;
    // Zero marks a rate without a table; BuildWaveTone refuses it.
    default: return 0;
    }
}

// Empties the tones but keeps the array itself and each tone's step. Clearing the capacity along
// with the points makes the next envelope build allocate anew.
void Tones_Release(Tone* tones, int32_t count)
{
    if (!tones) return;
    for (int32_t i = 0; i < count; i++) {
        Tone& t = tones[i];
        t.data.reset();
        t.env_points.reset();
        t.env_capacity = 0;
        t.smp_head = t.smp_body = t.smp_tail = 0;
        t.env_head = t.env_body = t.env_tail = 0;
    }
}

// Fills a wave voice's one-cycle table; the buffer holds channels × smp_body samples.
static void FillWaveTable(const Voice& voice, Tone* tone, int32_t channels, int32_t bits)
{
    int32_t body = tone->smp_body;
    size_t bytes = static_cast<size_t>(channels) * static_cast<size_t>(body) * static_cast<size_t>(bits / 8);
    std::memset(tone->data.get(), bits == 8 ? PCM_SILENCE_8 : 0, bytes);

    // 64 is full volume, and panning only lowers the opposite side: pan 96 leaves the left at 128
    // - 96 = 32, half, while pan 16 leaves the right at 16, a quarter. Mono ignores the pan.
    int32_t volume[2] = {64, 64};
    if (channels == 2) {
        if (voice.pan > 64) volume[0] = 128 - voice.pan;
        if (voice.pan < 64) volume[1] = voice.pan;
    }
    // The generator holds these settings for the per-position calls below, which pass only p, so
    // this must come first.
    WaveGen_Set(voice.wave_points.get(), voice.wave_point_count, voice.volume, body, voice.wave_resolution);
    for (int32_t p = 0; p < body; p++) {
        double w = voice.wave_type == WAVE_OVERTONE ? WaveGen_Overtone(p) : WaveGen_Coord(p);
        for (int32_t c = 0; c < channels; c++) {
            double v = std::clamp(volume[c] * w / 64, -1.0, 1.0);
            size_t at = static_cast<size_t>(p) * static_cast<size_t>(channels) + static_cast<size_t>(c);
            if (bits == 8) {
                // Unsigned 8-bit samples centre on 128: v = -1 gives 1, 0 gives 128 and 1 gives
                // 255.
                tone->data[at] = static_cast<uint8_t>(static_cast<int32_t>(v * 127) + 128);
            } else {
                auto sample = static_cast<int16_t>(v * 32767);
                std::memcpy(&tone->data[at * 2], &sample, 2);
            }
        }
    }
}

static bool BuildWaveTone(const Voice& voice, Tone* tone, int32_t channels, int32_t sps, int32_t bits)
{
    tone->smp_head = tone->smp_tail = 0;
    tone->smp_body = Tone_WaveLength(sps);
    // These checks come before the allocation because the byte count and the fill both depend on
    // them. Stereo 16-bit at 44100 takes 2 * 400 * 16 / 8 = 1600 bytes.
    if (tone->smp_body == 0 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) return false;
    if (voice.wave_point_count > 0 && !voice.wave_points) return false;
    size_t bytes = static_cast<size_t>(channels * tone->smp_body * bits / 8);
    tone->data.reset(new (std::nothrow) uint8_t[bytes]);
    if (!tone->data) return false;
    FillWaveTable(voice, tone, channels, bits);
    return true;
}

// The lengths are set only after a successful build, so a failure leaves them at the zeros of the
// release before.
static bool BuildNoiseTone(Voice& voice, Tone* tone, int32_t channels, int32_t sps, int32_t bits)
{
    if (!Noise_Build(&tone->data, &voice.noise, channels, sps, bits)) return false;
    tone->smp_head = tone->smp_tail = 0;
    tone->smp_body = Noise_FrameCount(voice.noise.length_44k, sps);
    return true;
}

// Converts into a local copy, so `sound` stays as it was and the tone takes over the converted
// buffer without copying it again.
static bool BuildPcmTone(const PcmData& sound, Tone* tone, int32_t channels, int32_t sps, int32_t bits)
{
    PcmData pcm;
    if (!Pcm_ConvertCopy(&pcm, &sound, channels, sps, bits)) return false;
    tone->data = std::move(pcm.data);
    tone->smp_head = pcm.lead_samples;
    tone->smp_body = pcm.body_samples;
    tone->smp_tail = pcm.trail_samples;
    return true;
}

// Unit_BuildTones, the PCM voices' samples read from `samples`' voices.
static bool BuildTones(UnitRecord* unit, const VoiceMaterial& samples, int32_t channels, int32_t sps, int32_t bits)
{
    VoiceMaterial& m = unit->material;
    // Released before the checks, so that a refused build leaves no tones of an earlier format
    // behind.
    Tones_Release(m.tones.get(), m.voice_count);
    if (m.voice_count > 0 && (!m.voices || !m.tones)) return false;
    // Both materials are indexed by the same i below, hence the equal counts.
    if (samples.voice_count != m.voice_count || (m.voice_count > 0 && !samples.voices)) return false;
    for (int32_t i = 0; i < m.voice_count; i++) {
        Voice& voice = m.voices[i];
        Tone* tone = &m.tones[i];
        bool ok = true;
        switch (voice.wave_type) {
        case WAVE_COORD:
        case WAVE_OVERTONE: ok = BuildWaveTone(voice, tone, channels, sps, bits); break;
        case WAVE_NOISE: ok = BuildNoiseTone(voice, tone, channels, sps, bits); break;
        case WAVE_PCM: ok = BuildPcmTone(samples.voices[i].pcm, tone, channels, sps, bits); break;
        // A voice of another wave type keeps an empty tone and does not fail the build.
        default: break;
        }
        // All or nothing: one failed voice also drops the tones built before it.
        if (!ok) {
            Tones_Release(m.tones.get(), m.voice_count);
            return false;
        }
    }
    return true;
}

bool Unit_BuildTones(UnitRecord* unit, int32_t channels, int32_t sps, int32_t bits)
{
    return BuildTones(unit, unit->material, channels, sps, bits);
}

// Wave and noise tones come from the copy's own voices; only PCM sound is read from `source`.
bool Unit_BuildCopyTones(UnitRecord* copy, const UnitRecord* source, int32_t channels, int32_t sps, int32_t bits)
{
    return BuildTones(copy, source->material, channels, sps, bits);
}

// `channels` and `bits` must be those the source's tones were built with, as the byte counts
// derive from them. Envelopes and steps are not copied, and the unit's old envelopes are released.
bool Unit_CopyToneData(UnitRecord* unit, const UnitRecord* source, int32_t channels, int32_t bits)
{
    VoiceMaterial& m = unit->material;
    const VoiceMaterial& from = source->material;
    Tones_Release(m.tones.get(), m.voice_count);
    if (m.voice_count != from.voice_count || (m.voice_count > 0 && (!m.tones || !from.tones))) return false;
    for (int32_t i = 0; i < m.voice_count; i++) {
        const Tone& s = from.tones[i];
        Tone& t = m.tones[i];
        const int64_t bytes = (int64_t{s.smp_head} + s.smp_body + s.smp_tail) * channels * (bits / 8);
        // A source tone without samples fails the whole copy, not just its own voice.
        if (!s.data || bytes <= 0 || s.smp_head < 0 || s.smp_body < 0 || s.smp_tail < 0) {
            Tones_Release(m.tones.get(), m.voice_count);
            return false;
        }
        t.data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
        if (!t.data) {
            Tones_Release(m.tones.get(), m.voice_count);
            return false;
        }
        std::memcpy(t.data.get(), s.data.get(), static_cast<size_t>(bytes));
        t.smp_head = s.smp_head;
        t.smp_body = s.smp_body;
        t.smp_tail = s.smp_tail;
    }
    return true;
}

bool Unit_BuildEnvelopes(UnitRecord* unit, int32_t sps)
{
    VoiceMaterial& m = unit->material;
    for (int32_t i = 0; i < m.voice_count; i++) {
        const Voice& voice = m.voices[i];
        Tone& tone = m.tones[i];
        int64_t count = int64_t{voice.env_attack_count} + voice.env_sustain_count + voice.env_release_count;
        if (count <= 0 || !voice.env_points) continue;
        // A buffer that is large enough is reused, so repeated refreshes seldom allocate.
        if (tone.env_capacity < count || !tone.env_points) {
            tone.env_points.reset(new (std::nothrow) Point32[static_cast<size_t>(count)]());
            if (!tone.env_points) {
                tone.env_capacity = 0;
                return false;
            }
            tone.env_capacity = static_cast<int32_t>(count);
        }
        int32_t kept = 0;
        for (int64_t p = 0; p < count; p++) {
            const Point32& point = voice.env_points[p];
            // Points at (0, 0) after the first are dropped as empty. The first is kept whatever it
            // holds, so `kept` ends at 1 or more.
            if (p > 0 && point.x == 0 && point.y == 0) continue;
            // An envelope without a time unit has no length: its segments are immediate.
            int64_t samples = voice.env_rate > 0 ? int64_t{point.x} * sps / voice.env_rate : 0;
            // With env_rate 1000 at 44100, x = 500 becomes 22050 samples. The product is taken in
            // 64 bits and clamped, since a large x over a small rate exceeds 32 bits.
            tone.env_points[kept++] = {static_cast<int32_t>(std::clamp<int64_t>(samples, INT32_MIN, INT32_MAX)),
                                       point.y};
        }
        // The last kept point is the tail and those before it the head: four points with one
        // dropped give head 2, tail 1. A single point gives head 0.
        tone.env_head = kept - 1;
        tone.env_body = 0;
        tone.env_tail = 1;
    }
    return true;
}

void Unit_UpdateSteps(UnitRecord* unit, int32_t sps)
{
    VoiceMaterial& m = unit->material;
    for (int32_t i = 0; i < m.voice_count; i++) {
        const Voice& voice = m.voices[i];
        Tone& tone = m.tones[i];
        // A beat-fitted tone ignores the key ratio and tuning. A body of 44100 frames at 44100 and
        // tempo 120, with `correct` 1, gets step 2: one second of sound squeezed into a
        // half-second beat. With `correct` 2 the step is 1.
        if (voice.play_flags & PLAY_BEAT_FIT) {
            // The body lasts `correct` beats at the basic key.
            tone.step = static_cast<float>(tone.smp_body * static_cast<double>(Master_GetBeatTempo()) /
                                           (sps * 60.0 * unit->correct));
        } else {
            tone.step = KeyRatio_Get(m.basic_key - voice.basic_key) * voice.tuning * unit->correct;
        }
        // A negative or undefined factor from a damaged file would walk the position out of the
        // sound; such a tone holds still instead.
        if (!(tone.step >= 0.0f)) tone.step = 0.0f;
    }
}

bool Unit_PrepareTones(int32_t index, int32_t channels, int32_t sps, int32_t bits)
{
    UnitRecord* unit = Unit_Get(index);
    // The && chain fixes the order: building tones clears the envelopes, so they must follow.
    if (!unit || !Unit_BuildTones(unit, channels, sps, bits) || !Unit_BuildEnvelopes(unit, sps)) return false;
    Unit_UpdateSteps(unit, sps);
    return true;
}

// Returns the number of wave voices met, including those whose table was not refilled. The format
// must match the one the buffers were built with, as only the length is checked.
int32_t Tone_RefreshWaves(UnitRecord* unit, int32_t channels, int32_t sps, int32_t bits)
{
    VoiceMaterial& m = unit->material;
    int32_t visited = 0;
    for (int32_t i = 0; i < m.voice_count; i++) {
        const Voice& voice = m.voices[i];
        Tone& tone = m.tones[i];
        if (voice.wave_type != WAVE_COORD && voice.wave_type != WAVE_OVERTONE) continue;
        visited++;
        // The buffer is reused: refill it only when it was built for a table of this length.
        int32_t length = Tone_WaveLength(sps) ? Tone_WaveLength(sps) : 100;
        if (!tone.data || tone.smp_body != length) continue;
        FillWaveTable(voice, &tone, channels, bits);
    }
    return visited;
}

// A rebuild drops the envelopes, so TONE_REBUILD needs TONE_REFRESH_ENVELOPES with it to keep
// them.
bool Unit_RefreshTones(UnitRecord* unit, int32_t parts, int32_t channels, int32_t sps, int32_t bits)
{
    if (!unit) return false;
    bool ok = true;
    if (parts & TONE_REBUILD) ok = Unit_BuildTones(unit, channels, sps, bits);
    // `ok` stands last so that the envelopes are built even after a failed rebuild, while the
    // result still reports the failure.
    if (parts & TONE_REFRESH_ENVELOPES) ok = Unit_BuildEnvelopes(unit, sps) && ok;
    if (parts & TONE_REFRESH_WAVES) Tone_RefreshWaves(unit, channels, sps, bits);
    if (parts & TONE_REFRESH_STEPS) Unit_UpdateSteps(unit, sps);
    return ok;
}
