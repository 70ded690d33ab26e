/*
 * Plays a fixed table of slots, each a few tones with a pitch, pan and volume of its own, and adds
 * their sum to the device bytes. OpSound_Start copies lengths and pointers from prepared tones
 * into the first free slot and returns a serial, by which later calls find it. For each frame
 * OpSound_Mix steps the envelopes, sums the samples, then moves the positions on, retiring a slot
 * once its tones have stopped. The calls that change slots take the audio lock themselves;
 * OpSound_Mix takes none and needs its caller to hold it.
 */
#include "engine/audio/op_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/audio/audio_out.h"
#include "engine/base/int32_math.h"
#include "engine/sampler/envelope_step.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/unit.h"

namespace {

// A tone of a slot: the sound and envelope of a prepared tone, shared, and a play state of its own.
struct OpTone {
    const Tone* source = nullptr;  // what it was started from; compared, never read while mixing
    float step = 0.0f;
    int32_t smp_body = 0;
    int32_t smp_tail = 0;
    const uint8_t* data = nullptr;
    int32_t env_head = 0, env_body = 0, env_tail = 0;
    const Point32* env_points = nullptr;

    int32_t playing = 0;
    double pos = 0.0;
    int32_t env_volume = 0;
    int32_t elapsed = 0;
    int32_t env_count = 0;
    int32_t env_index = 0;
    int32_t env_start = 0;
};

// A released slot stays active until its tones end, so held can be 0 while active is 1; active
// alone decides whether a slot is free.
struct Slot {
    int32_t held = 0;
    int32_t active = 0;
    int32_t mode = 0;
    int32_t serial = 0;
    int32_t pan = 64;
    int32_t volume = 104;
    float pitch = 1.0f;
    int32_t duration = 0;  // samples the tones may sound after the key is released
    std::unique_ptr<OpTone[]> tones;
};

}  // namespace

static bool created = false;  // between OpSound_Create and OpSound_Release
static std::vector<Slot> slots;
static int32_t tones_per_slot = 0;
static int32_t channels = 2;
static int32_t samples_per_second = 44100;
static int32_t bits_per_sample = 16;
static int32_t clip_max = 32767;
static int32_t fade_length = 441;  // the last samples of a looping sound's duration fade out
// Carries on across OpSound_Create and OpSound_Release, so a serial from an earlier table does not
// name a sound in the new one.
static int32_t serial_counter = 0;

bool OpSound_Create(int32_t slot_count, int32_t tones, int32_t c, int32_t sps, int32_t bits)
{
    OpSound_Release();
    if (slot_count < 0 || tones < 0) return false;
    AudioOut_Lock();
    bool ok = true;
    try {
        slots.resize(static_cast<size_t>(slot_count));
        for (Slot& s : slots) s.tones.reset(new OpTone[static_cast<size_t>(tones)]);
    } catch (const std::bad_alloc&) {
        slots.clear();
        ok = false;
    }
    tones_per_slot = ok ? tones : 0;
    channels = c;
    samples_per_second = sps;
    bits_per_sample = bits;
    clip_max = bits == 8 ? 127 : 32767;
    fade_length = sps / 100;
    created = ok;
    AudioOut_Unlock();
    return ok;
}

void OpSound_Release()
{
    AudioOut_Lock();
    slots.clear();
    slots.shrink_to_fit();
    tones_per_slot = 0;
    created = false;
    AudioOut_Unlock();
}

static Slot* FindSlot(int32_t serial)
{
    for (Slot& s : slots) {
        // A retired slot keeps its last serial, so without the active test a finished sound would
        // still be found.
        if (s.active && s.serial == serial) return &s;
    }
    return nullptr;
}

int32_t OpSound_Start(const Tone* tones, int32_t count, int32_t mode, float pitch, int32_t duration_ms, int32_t pan,
                      int32_t volume)
{
    AudioOut_Lock();
    Slot* slot = nullptr;
    for (Slot& s : slots) {
        if (!s.active) {
            slot = &s;
            break;
        }
    }
    if (!slot) {
        AudioOut_Unlock();
        return -1;
    }
    serial_counter++;
    slot->held = 1;
    slot->active = 1;
    slot->pitch = pitch;
    slot->pan = pan == -1 ? 64 : pan;
    slot->volume = volume == -1 ? 104 : volume;
    slot->serial = serial_counter;
    slot->mode = mode;
    // Multiplied in 64 bits: 60000 ms at 44100 is 2646000000, too large for 32 bits, before the
    // division brings it to 2646000.
    slot->duration = static_cast<int32_t>(int64_t{duration_ms} * samples_per_second / 1000);
    for (int32_t i = 0; i < tones_per_slot; i++) slot->tones[i].playing = 0;
    int32_t n = tones ? std::min(count, tones_per_slot) : 0;
    bool any = false;
    for (int32_t i = 0; i < n; i++) {
        const Tone& from = tones[i];
        OpTone& t = slot->tones[i];
        t.source = &from;
        t.step = from.step;
        t.smp_body = from.smp_body;
        t.smp_tail = from.smp_tail;
        t.data = from.data.get();
        t.env_head = from.env_head;
        t.env_body = from.env_body;
        t.env_tail = from.env_tail;
        t.env_points = from.env_points.get();
        // A tone without sound data cannot be read; it stays silent.
        t.playing = t.data && t.smp_body > 0 ? 1 : 0;
        t.pos = 0.0;
        t.elapsed = 0;
        t.env_count = 0;
        t.env_index = 0;
        t.env_volume = t.env_head != 0 ? 0 : 128;
        t.env_start = t.env_volume;
        if (t.env_head + t.env_body + t.env_tail != 0 && !t.env_points) t.env_head = t.env_body = t.env_tail = 0;
        any |= t.playing != 0;
    }
    // With nothing playable the slot is free again at once, yet its serial is still returned; -1
    // means only that no slot was free.
    if (!any) slot->active = 0;
    int32_t serial = slot->serial;
    AudioOut_Unlock();
    return serial;
}

void OpSound_Stop(int32_t serial, bool immediate)
{
    AudioOut_Lock();
    if (Slot* slot = FindSlot(serial)) {
        slot->held = 0;
        for (int32_t i = 0; i < tones_per_slot; i++) {
            OpTone& t = slot->tones[i];
            if (immediate) {
                t.playing = 0;
            } else {
                // Records the level reached so far as the start of the release, then moves to the
                // first stage after head and body: with 2 and 1, index 3.
                t.env_start = t.env_volume;
                t.env_count = 0;
                t.env_index = t.env_head + t.env_body;
            }
        }
        if (immediate) slot->active = 0;
    }
    AudioOut_Unlock();
}

void OpSound_StopAll()
{
    AudioOut_Lock();
    for (Slot& s : slots) {
        s.held = 0;
        s.active = 0;
        for (int32_t i = 0; i < tones_per_slot; i++) s.tones[i].playing = 0;
    }
    AudioOut_Unlock();
}

void OpSound_SetPitch(int32_t serial, float pitch)
{
    AudioOut_Lock();
    if (Slot* slot = FindSlot(serial)) slot->pitch = pitch;
    AudioOut_Unlock();
}

// A sounding tone takes over its source's rebuilt sound and envelope.
static void FollowSource(OpTone* t, bool held)
{
    const Tone& from = *t->source;
    // Taken before the new lengths overwrite the old ones; the last test compares the stage with
    // it.
    const int32_t old_release = t->env_head + t->env_body;
    t->step = from.step;
    t->smp_body = from.smp_body;
    t->smp_tail = from.smp_tail;
    t->data = from.data.get();
    if (!t->data || t->smp_body <= 0) {
        t->playing = 0;
        return;
    }
    // MixFrame reads at the position without a bounds check, so one past a shortened body must go
    // back to the start.
    if (t->pos >= t->smp_body) t->pos = 0.0;
    t->env_head = from.env_head;
    t->env_body = from.env_body;
    t->env_tail = from.env_tail;
    t->env_points = from.env_points.get();
    if (t->env_head + t->env_body + t->env_tail != 0 && !t->env_points) t->env_head = t->env_body = t->env_tail = 0;
    // The stage is kept; a stage the new envelope no longer has becomes its release point.
    const int32_t release = t->env_head + t->env_body;
    // A held tone moves only when its index lies beyond the new release point; a released one only
    // when it stood exactly on the old one. With head and body going from 2 + 1 to 1 + 1, an index
    // of 3 becomes 2 in both cases.
    if (held ? t->env_index > release : t->env_index == old_release) t->env_index = release;
}

bool OpSound_RefreshUnit(UnitRecord* unit, int32_t parts)
{
    AudioOut_Lock();
    if (!unit || slots.empty()) {
        AudioOut_Unlock();
        return false;
    }
    const bool ok = Unit_RefreshTones(unit, parts, channels, samples_per_second, bits_per_sample);
    const Tone* tones = unit->material.tones.get();
    for (Slot& s : slots) {
        if (!s.active) continue;
        for (int32_t i = 0; i < tones_per_slot; i++) {
            OpTone& t = s.tones[i];
            if (!t.playing) continue;
            for (int32_t v = 0; tones && v < unit->material.voice_count; v++) {
                if (t.source == &tones[v]) FollowSource(&t, s.held != 0);
            }
        }
    }
    AudioOut_Unlock();
    return ok;
}

int32_t OpSound_CountActive()
{
    AudioOut_Lock();
    int32_t count = 0;
    for (const Slot& s : slots) count += s.active != 0;
    AudioOut_Unlock();
    return count;
}

bool OpSound_IsHeld(int32_t serial)
{
    AudioOut_Lock();
    const Slot* slot = FindSlot(serial);
    bool held = slot && slot->held != 0;
    AudioOut_Unlock();
    return held;
}

// ---- mixing -----------------------------------------------------------------------------------

// Envelope steps of every sounding slot; a slot whose tones have all stopped falls silent.
static void StepSlots()
{
    for (Slot& s : slots) {
        if (!s.active) continue;
        bool playing = false;
        for (int32_t i = 0; i < tones_per_slot; i++) {
            OpTone& t = s.tones[i];
            // The song's tones' step, with the key's held flag for the note.
            if (t.playing && t.env_head + t.env_body + t.env_tail != 0)
                Sampler_StepEnvelope(&t, t.env_points, s.held != 0);
            playing |= s.tones[i].playing != 0;
        }
        // Retired before MixFrame and AdvanceSlots run, so they skip the slot in this same frame.
        if (!playing) s.active = 0;
    }
}

// One frame of the sounding slots, in the device format, into `frame`.
static void MixFrame(uint8_t* frame)
{
    for (int32_t c = 0; c < channels; c++) {
        float sum = 0.0f;
        for (const Slot& s : slots) {
            if (!s.active) continue;
            for (int32_t i = 0; i < tones_per_slot; i++) {
                const OpTone& t = s.tones[i];
                if (!t.playing) continue;
                // Channels are interleaved and the fraction is cut off: position 10.7 in stereo
                // gives index 21 for channel 1, which is byte 42 in 16 bits.
                size_t at = static_cast<size_t>(static_cast<int64_t>(t.pos)) * static_cast<size_t>(channels) +
                            static_cast<size_t>(c);
                float v;
                if (bits_per_sample == 8) {
                    // Unsigned bytes centred on 128 are brought to the 16-bit range, so 255
                    // becomes 32512 and the steps below serve both formats.
                    v = static_cast<float>((t.data[at] - 128) * 256);
                } else {
                    int16_t sample;
                    std::memcpy(&sample, t.data + at * 2, 2);
                    v = sample;
                }
                v = v * static_cast<float>(s.volume) / 128.0f;
                if (channels == 2) {
                    // Pan only weakens the far side: 96 halves channel 0, (128 - 96) / 64, and
                    // leaves channel 1 whole.
                    if (c == 0 && s.pan > 64) v = v * static_cast<float>(128 - s.pan) / 64.0f;
                    if (c == 1 && s.pan < 64) v = v * static_cast<float>(s.pan) / 64.0f;
                }
                // A tone with an envelope tail takes its level from the envelope; without one, a
                // looping sound fades linearly. With duration 22050 and fade 441, elapsed 21903
                // leaves 147 / 441, a third.
                if (t.env_tail != 0) {
                    v = v * static_cast<float>(t.env_volume) / 128.0f;
                } else if (s.mode == 1 && fade_length > 0 && t.elapsed > s.duration - fade_length) {
                    v = v * static_cast<float>(s.duration - t.elapsed) / static_cast<float>(fade_length);
                }
                sum += v;
            }
        }
        int32_t value = Int32_Truncate(sum);
        if (bits_per_sample == 8) value >>= 8;
        // Clamped after summing, and evenly on both sides: in 8 bits a sum of 40000 becomes 156,
        // then 127, and is stored as 255; the lowest stored byte is 1.
        if (value > clip_max) value = clip_max;
        if (value < -clip_max) value = -clip_max;
        if (bits_per_sample == 8) {
            frame[c] = static_cast<uint8_t>(value + 128);
        } else {
            auto v = static_cast<int16_t>(value);
            std::memcpy(frame + 2 * c, &v, 2);
        }
    }
}

// Every sounding tone one sample on: looping or ending at the body, and running out its duration
// once the key is released.
static void AdvanceSlots()
{
    for (Slot& s : slots) {
        if (!s.active) continue;
        bool playing = false;
        for (int32_t i = 0; i < tones_per_slot; i++) {
            OpTone& t = s.tones[i];
            if (!t.playing) continue;
            t.pos += s.pitch * t.step;
            bool counting;
            if (s.mode == 0) {
                if (t.pos >= t.smp_body) t.playing = 0;
                counting = !s.held;
            } else {
                if (t.pos >= t.smp_body) {
                    // Subtracting keeps the fraction, so 100.5 in a body of 100 goes on at 0.5; a
                    // step that overshoots by a whole body, reaching 250 say, restarts at 0.
                    t.pos -= t.smp_body;
                    if (t.pos >= t.smp_body) t.pos = 0.0;
                }
                // A looping tone uses up the duration only when both tails are zero, so an
                // envelope's release is not cut short by it.
                counting = !s.held && t.smp_tail == 0 && t.env_tail == 0;
            }
            if (counting) {
                t.elapsed++;
                // The sample just mixed is already counted, so a released tone with duration 0
                // ends after the first one counted.
                if (t.elapsed >= s.duration) t.playing = 0;
            }
            playing |= t.playing != 0;
        }
        if (!playing) s.active = 0;
    }
}

void OpSound_Mix(uint8_t* first, int32_t first_bytes, uint8_t* second, int32_t second_bytes)
{
    if (!created) return;
    const int32_t frame_bytes = channels * bits_per_sample / 8;
    if (frame_bytes <= 0) return;
    uint8_t* ranges[2] = {first, second};
    int32_t sizes[2] = {first && first_bytes > 0 ? first_bytes : 0, second && second_bytes > 0 ? second_bytes : 0};
    int32_t range = 0, at = 0;
    // A leftover shorter than a frame is not touched: 10 bytes at 4 per frame make 2 frames.
    // Because frames come from the total size, range never passes the second entry.
    int32_t frames = (sizes[0] + sizes[1]) / frame_bytes;
    for (int32_t f = 0; f < frames; f++) {
        // The frame's device bytes; a frame may straddle the two ranges.
        uint8_t* bytes[4];
        for (int32_t b = 0; b < frame_bytes; b++) {
            while (at >= sizes[range]) {
                range++;
                at = 0;
            }
            bytes[b] = ranges[range] + at++;
        }
        // Every frame is made, sounding or not: its offset and the clamp belong to the output.
        StepSlots();
        uint8_t sound[4];
        MixFrame(sound);
        SampleTune_AlternateOffset(sound, channels, bits_per_sample);
        AdvanceSlots();
        for (int32_t c = 0; c < channels; c++) {
            if (bits_per_sample == 8) {
                // Both values carry the centre of 128, so one is taken off: silence on silence
                // gives 128 + 128 - 128.
                int32_t v = *bytes[c] + sound[c] - 128;
                if (v <= 0) v = 1;
                if (v >= 256) v = 255;
                *bytes[c] = static_cast<uint8_t>(v);
            } else {
                int16_t device, add;
                // Gathered byte by byte because the two halves of a sample may lie in different
                // ranges.
                uint8_t le[2] = {*bytes[2 * c], *bytes[2 * c + 1]};
                std::memcpy(&device, le, 2);
                std::memcpy(&add, sound + 2 * c, 2);
                // Summed in 32 bits, so 30000 + 10000 reaches the clamp as 40000 instead of
                // wrapping.
                int32_t v = device + add;
                if (v > 32766) v = 32766;
                if (v < -32766) v = -32766;
                auto out = static_cast<int16_t>(v);
                std::memcpy(le, &out, 2);
                *bytes[2 * c] = le[0];
                *bytes[2 * c + 1] = le[1];
            }
        }
    }
}
