// Rendering, one sample frame at a time: envelopes, due events, the mix, the advance.
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/sample_tune_local.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/materials/key_ratio.h"

// Song clock of the current frame, rounded toward zero: frame 100 at 45.9 samples per clock lies
// in clock 2. The division needs a non-zero samples_per_clock, which both callers check first.
static inline int32_t CurrentClock()
{
    return Int32_Truncate(sampler.smp_now / sampler.samples_per_clock);
}

// ---- envelopes --------------------------------------------------------------------------------

static void StepEnvelope(Tone* t, int32_t on)
{
    // A tone without any envelope segments keeps the level StartNote gave it, and its mix ignores
    // that level.
    if (!t->playing || t->env_head + t->env_body + t->env_tail == 0) return;
    Sampler_StepEnvelope(t, t->env_points.get(), on != 0);
}

void SampleTune_StepEnvelopes()
{
    for (SampledUnit& s : sampler.units) {
        UnitRecord* u = s.unit;
        if (!u || !u->active) continue;
        bool any_playing = false;
        for (int32_t i = 0; i < u->material.voice_count; i++) {
            Tone* t = &u->material.tones[i];
            StepEnvelope(t, u->on);
            any_playing |= t->playing != 0;
        }
        // The unit sleeps once its last tone has ended, which spares it this pass; StartNote wakes
        // it again.
        if (!any_playing) u->active = 0;
    }
}

// ---- events -----------------------------------------------------------------------------------

static void StartNote(UnitRecord* u, const EventRecord* e, int32_t now)
{
    double spc = sampler.samples_per_clock;
    u->on = 1;
    u->active = 1;
    u->on_elapsed = 0;
    // Counted from the current clock, not from the event's own, so a note picked up late still
    // ends on time: clock 480, value 240, now 600 at 10 samples per clock leaves 1200 frames.
    u->on_length = Int32_Truncate(Int32_WrapAdd(Int32_WrapAdd(e->clock, e->value), -now) * spc);
    // Completes a pending glide at once. A key event due together with the note has just set
    // key_delta, so the note begins on its new key; a key event during a note glides instead.
    u->key_now = Int32_WrapAdd(u->key_start, u->key_delta);
    u->key_start = u->key_now;
    u->key_delta = 0;
    for (int32_t i = 0; i < u->material.voice_count; i++) {
        Tone* t = &u->material.tones[i];
        int32_t life;
        // A tone with a release may ring on until the next note of the unit, or to the end of the
        // song when none follows; one without a release lives as long as the note.
        if (t->env_tail != 0 && e->next) {
            life = Int32_Truncate(Int32_WrapAdd(Int32_WrapAdd(e->clock, -now), Int32_WrapAdd(e->next->clock, -now)) * spc);
        } else if (t->env_tail != 0) {
            life = Int32_WrapAdd(sampler.smp_end, -Int32_Truncate(now * spc));
        } else {
            life = Int32_Truncate(Int32_WrapAdd(Int32_WrapAdd(e->clock, e->value), -now) * spc);
        }
        t->life = life;
        // A tone without a single sample (a sound converted down to nothing) never sounds.
        if (life <= 0 || t->smp_body <= 0 || !t->data) continue;
        t->pos = 0.0;
        t->playing = 1;
        t->env_count = 0;
        t->env_index = 0;
        // Levels are in 128ths: an attack climbs from silence, and a tone without one begins at
        // full level.
        t->env_volume = t->env_start = t->env_head != 0 ? 0 : 128;
    }
}

// Applies what is due at the current clock, advancing each unit's cursors in place so that an
// event acts once. The order of kinds matters: StartNote takes over the key_delta left by the key
// events, so handling notes first would start them on the old pitch and then glide. Among several
// due events of a plain value such as pan, the last one wins.
void SampleTune_DispatchEvents()
{
    if (sampler.samples_per_clock == 0.0) return;
    int32_t now = CurrentClock();
    double spc = sampler.samples_per_clock;
    for (SampledUnit& s : sampler.units) {
        UnitRecord* u = s.unit;
        if (!u) continue;
        EventRecord** cursor = u->cursor;
        for (EventRecord*& e = cursor[EVENTKIND_PORTAMENTO]; e && e->clock <= now; e = e->next) {
            u->porta_length = Int32_Truncate(e->value * spc);
        }
        for (EventRecord*& e = cursor[EVENTKIND_KEY]; e && e->clock <= now; e = e->next) {
            // A new glide starts from the key sounding now, even in the middle of an earlier
            // glide, so the pitch doesn't jump.
            u->key_start = u->key_now;
            u->porta_count = 0;
            u->key_delta = Int32_WrapAdd(e->value, -u->key_start);
        }
        for (EventRecord*& e = cursor[EVENTKIND_ON]; e && e->clock <= now; e = e->next) StartNote(u, e, now);
        for (EventRecord*& e = cursor[EVENTKIND_PAN]; e && e->clock <= now; e = e->next) u->pan = e->value;
        for (EventRecord*& e = cursor[EVENTKIND_VELOCITY]; e && e->clock <= now; e = e->next) u->velocity = e->value;
        for (EventRecord*& e = cursor[EVENTKIND_VOLUME]; e && e->clock <= now; e = e->next) u->volume = e->value;
    }
}

// ---- mix --------------------------------------------------------------------------------------

static inline int32_t ReadSample(const Tone* t, int32_t channel)
{
    // The fraction of the position is dropped, without interpolation, and channels are
    // interleaved: position 10.7 on the right of a stereo pair reads sample 21.
    size_t at = static_cast<size_t>(static_cast<int64_t>(t->pos)) * static_cast<size_t>(sampler.channels) +
                static_cast<size_t>(channel);
    // Unsigned 8-bit data is centred and widened to the 16-bit range, so 200 becomes 18432 and
    // both widths share the same mix arithmetic.
    if (sampler.bits_per_sample == 8) return (static_cast<int32_t>(t->data[at]) - 128) * 256;
    int16_t s;
    std::memcpy(&s, &t->data[at * 2], 2);
    return s;
}

// Mixes the current frame channel by channel without moving any position; of the lasting state it
// changes just the delay lines. Units come first, then delays, then the sum of the groups, because
// an echo must hear every unit of its group.
void SampleTune_MixFrame(uint8_t* frame)
{
    const bool mute = sampler_mute_unplayed;
    const double master_volume = sampler_master_volume;
    const int32_t groups = static_cast<int32_t>(sampler.group_sample.size());
    for (int32_t c = 0; c < sampler.channels; c++) {
        for (int32_t& g : sampler.group_sample) g = 0;
        for (SampledUnit& su : sampler.units) {
            const UnitRecord* u = su.unit;
            if (!u || (mute && !u->played) || u->group < 0 || u->group >= groups) continue;
            for (int32_t i = 0; i < u->material.voice_count; i++) {
                const Tone* t = &u->material.tones[i];
                if (!t->playing || !t->data) continue;
                int32_t s = ReadSample(t, c);
                // Every factor is divided out at once, rounding toward zero, so the order is part
                // of the result: 1000 at velocity 104 gives 812, then at volume 104 gives 659. The
                // span renderer promises identical bytes and must follow any change made here.
                s = Int32_WrapMul(s, u->velocity) / 128;
                s = Int32_WrapMul(s, u->volume) / 128;
                if (sampler.channels == 2) {
                    // Pan weakens one side and leaves the other untouched: 96 halves the left
                    // channel, and 64 leaves both as they are.
                    if (c == 0 && u->pan > 64) s = Int32_WrapMul(s, 128 - u->pan) / 64;
                    if (c == 1 && u->pan < 64) s = Int32_WrapMul(s, u->pan) / 64;
                }
                if (t->env_head != 0) s = Int32_WrapMul(s, t->env_volume) / 128;
                // A smoothed tone fades linearly over the last smooth_length frames of its life:
                // with life 1000 and length 200, frame 900 plays at half level. Past its life it
                // must give zero, as the negative remainder would otherwise bring it back
                // inverted.
                if ((u->material.voices[i].play_flags & PLAY_SMOOTH) &&
                    int64_t{u->on_elapsed} + sampler.smooth_length > t->life) {
                    s = u->on_elapsed >= t->life
                            ? 0
                            : static_cast<int32_t>(int64_t{t->life - u->on_elapsed} * s / sampler.smooth_length);
                }
                sampler.group_sample[static_cast<size_t>(u->group)] =
                    Int32_WrapAdd(sampler.group_sample[static_cast<size_t>(u->group)], s);
            }
        }
        for (DelayRecord* d : sampler.delays) {
            if (d->buffer_length == 0 || d->group < 0 || d->group >= groups) continue;
            int32_t* b = d->buffers[sampler.channels == 2 ? c : 0].get();
            if (!b) continue;
            // The slot at the position was written buffer_length frames ago. It is scaled by the
            // rate in percent and added to the group, and the new total is stored back, so echoes
            // feed on themselves. A later delay on the same group also picks up this one's echo.
            int32_t& echo = b[d->position];
            echo = Int32_WrapMul(echo, d->rate_int) / 100;
            int32_t& group = sampler.group_sample[static_cast<size_t>(d->group)];
            group = Int32_WrapAdd(group, echo);
            echo = group;
        }
        int32_t sum = 0;
        for (int32_t g : sampler.group_sample) sum = Int32_WrapAdd(sum, g);
        // fade_count runs from 0 to fade_steps × 256, one per frame: with 100 steps, a count of
        // 12800 gives 50/100, half level.
        if (sampler.fade_dir != 0) {
            // A fade too short to have a step is immediate silence.
            sum = sampler.fade_steps == 0
                      ? 0
                      : static_cast<int32_t>(Int32_WrapMul(sampler.fade_count >> 8, sum) / sampler.fade_steps);
        }
        sum = Int32_Truncate(sum * master_volume);
        // Reduced before clipping, because clip_max is compared in the units of the output width.
        if (sampler.bits_per_sample == 8) sum >>= 8;
        if (sum > sampler.clip_max) sum = sampler.clip_max;
        if (sum < -sampler.clip_max) sum = -sampler.clip_max;
        if (sampler.bits_per_sample == 8) {
            frame[c] = static_cast<uint8_t>(sum + 128);
        } else {
            auto v = static_cast<int16_t>(sum);
            std::memcpy(frame + 2 * c, &v, 2);
        }
    }
}

// ---- advance ----------------------------------------------------------------------------------

static void AdvanceUnit(UnitRecord* u)
{
    if (u->porta_length != 0 && u->key_delta != 0) {
        if (u->porta_count < u->porta_length) {
            u->porta_count++;
            u->key_now = Int32_WrapAdd(u->key_start,
                                 static_cast<int32_t>(int64_t{u->key_delta} * u->porta_count / u->porta_length));
        }
        if (u->porta_count >= u->porta_length) {
            // Lands exactly on the target and folds the glide into key_start; with key_delta zero,
            // later frames hold this key.
            u->key_now = Int32_WrapAdd(u->key_start, u->key_delta);
            u->key_start = u->key_now;
            u->key_delta = 0;
        }
    } else {
        u->key_now = Int32_WrapAdd(u->key_start, u->key_delta);
    }
    u->on_elapsed = Int32_WrapAdd(u->on_elapsed, 1);

    float ratio = KeyRatio_Get(Int32_WrapAdd(u->key_now, -0x6000));
    bool any_playing = false;
    for (int32_t i = 0; i < u->material.voice_count; i++) {
        Tone* t = &u->material.tones[i];
        if (!t->playing) continue;
        // The product is rounded as a float before it joins the double position; the span renderer
        // reproduces that rounding to stay identical.
        t->pos += ratio * t->step;
        if (t->pos >= t->smp_body) {
            if (u->material.voices[i].play_flags & PLAY_LOOP) {
                // Keeping the overshoot holds the loop in tune: with a body of 100, position 100.4
                // wraps to 0.4. A step that overshoots by another whole body restarts at 0.
                t->pos -= t->smp_body;
                if (t->pos >= t->smp_body) t->pos = 0.0;
            } else {
                t->playing = 0;
            }
        }
        any_playing |= t->playing != 0;
    }
    if (!any_playing) u->active = 0;

    if (u->material_kind == MATERIAL_VOICE) {
        // Testing `on` lets the release begin once; otherwise every later frame would reset
        // env_count and the release would never progress.
        if (u->on && u->on_elapsed >= u->on_length) {
            u->on = 0;
            for (int32_t i = 0; i < u->material.voice_count; i++) {
                Tone* t = &u->material.tones[i];
                // The release starts from the level reached, so a note ended during its attack
                // doesn't jump in volume.
                t->env_start = t->env_volume;
                t->env_count = 0;
                t->env_index = t->env_head + t->env_body;
            }
        }
    } else if (u->on_elapsed >= u->on_length) {
        u->on = 0;
        // Other kinds have no release here: their tones stop with the note.
        for (int32_t i = 0; i < u->material.voice_count; i++) u->material.tones[i].playing = 0;
    }
}

// Moves everything on by one frame, after the mix has used the current state. It doesn't loop by
// itself: false means the end is reached, and jumping back is left to the caller.
bool SampleTune_Advance()
{
    sampler.smp_now = Int32_WrapAdd(sampler.smp_now, 1);
    for (SampledUnit& s : sampler.units) {
        if (s.unit) AdvanceUnit(s.unit);
    }
    for (DelayRecord* d : sampler.delays) {
        if (d->buffer_length != 0) d->position = (d->position + 1) % d->buffer_length;
    }
    if (sampler.fade_dir < 0) {
        // A finished fade-out keeps its direction with the count at 0, so the mix stays silent and
        // SampleTune_IsEnd reports the end. A finished fade-in clears its direction, which ends
        // the scaling.
        if (sampler.fade_count > 0) sampler.fade_count--;
    } else if (sampler.fade_dir > 0) {
        if (sampler.fade_count < sampler.fade_steps * 256) sampler.fade_count++;
        if (sampler.fade_count >= sampler.fade_steps * 256) sampler.fade_dir = 0;
    }
    return sampler.smp_now < sampler.smp_end;
}

// ---- positions --------------------------------------------------------------------------------

void SampleTune_JumpToRepeat()
{
    sampler.smp_now = sampler.smp_repeat;
    SampleTune_Rewind();
}

bool SampleTune_IsEnd()
{
    return (sampler.fade_dir < 0 && sampler.fade_count <= 0) || sampler.smp_now >= sampler.smp_end;
}

int32_t SampleTune_GetClock()
{
    return sampler.samples_per_clock == 0.0 ? 0 : CurrentClock();
}

int32_t SampleTune_GetSample() { return sampler.smp_now; }

// Points every cursor at the first event not yet dispatched, found from the list heads, so it
// works after events were added or removed. At 10 samples per clock and position 1000 the last
// played clock is 99, and an event at clock 100 is still due. Skipped events are not applied.
void SampleTune_SeekCursors()
{
    if (sampler.samples_per_clock == 0.0) return;
    // The frame before the position is the last one whose events were dispatched.
    const int32_t played = sampler.smp_now > 0 ? Int32_Truncate((sampler.smp_now - 1) / sampler.samples_per_clock) : -1;
    for (SampledUnit& s : sampler.units) {
        if (!s.unit) continue;
        for (int32_t k = 0; k < EVENTKIND_NUM; k++) {
            EventRecord* e = s.events->lists[k].head;
            while (e && e->clock <= played) e = e->next;
            s.unit->cursor[k] = e;
        }
    }
}
int32_t SampleTune_GetEndSample() { return sampler.smp_end; }

// ---- blocks -----------------------------------------------------------------------------------

void SampleTune_RenderOneFrame(uint8_t* frame)
{
    SampleTune_StepEnvelopes();
    SampleTune_DispatchEvents();
    SampleTune_MixFrame(frame);
    SampleTune_Advance();
}

// Frame counters of the playback offset, one per sample width; the operation sounds share them.
static uint32_t offset_count_8 = 0;
static uint32_t offset_count_16 = 0;

// Raises every second frame by one 8-bit step: 1 in 8-bit data, 256 in 16-bit. The counters live
// across calls, so the alternation continues over block borders. Samples too close to the maximum
// are left alone, since they would wrap around.
void SampleTune_AlternateOffset(uint8_t* frame, int32_t channels, int32_t bits_per_sample)
{
    if (bits_per_sample == 8) {
        if ((++offset_count_8 & 1) == 0) return;
        for (int32_t c = 0; c < channels; c++) {
            if (frame[c] < 255) frame[c]++;
        }
    } else {
        if ((++offset_count_16 & 1) == 0) return;
        for (int32_t c = 0; c < channels; c++) {
            int16_t v;
            std::memcpy(&v, frame + 2 * c, 2);
            if (v < 32511) v = static_cast<int16_t>(v + 256);
            std::memcpy(frame + 2 * c, &v, 2);
        }
    }
}

void SampleTune_RenderBlock(uint8_t* first, int32_t first_bytes, uint8_t* second, int32_t second_bytes)
{
    // Frames are rendered in runs into a fixed buffer (no allocation on the audio thread), then
    // offset and copied byte by byte across the two ranges, which need not split at a frame.
    constexpr int32_t RUN = 512;
    // Sized for the widest frame, 16-bit stereo at 4 bytes. Being static, it allows one call at a
    // time.
    static uint8_t frames[RUN * 4];
    const int32_t frame_bytes = sampler.channels * sampler.bits_per_sample / 8;
    uint8_t* ranges[2] = {first, second};
    int32_t sizes[2] = {first_bytes > 0 ? first_bytes : 0, second_bytes > 0 ? second_bytes : 0};
    int32_t total = sizes[0] + sizes[1];
    int32_t range = 0, at = 0;
    for (int32_t byte = 0; byte < total;) {
        int32_t want = std::min(RUN, (total - byte + frame_bytes - 1) / frame_bytes);
        // A run never crosses the end, so that the loop jump comes between frames as it should.
        if (sampler_loop) want = std::min(want, std::max(1, sampler.smp_end - sampler.smp_now));
        SampleTune_RenderFrames(frames, want);
        for (int32_t f = 0; f < want; f++) {
            SampleTune_AlternateOffset(frames + f * frame_bytes, sampler.channels, sampler.bits_per_sample);
        }
        if (sampler_loop && sampler.smp_now >= sampler.smp_end) SampleTune_JumpToRepeat();
        // A total that isn't a whole number of frames drops the rest of the last one: 10 bytes of
        // 4-byte frames render 3 frames and discard 2 bytes.
        for (int32_t i = 0; i < want * frame_bytes && byte < total; i++, byte++) {
            // A loop rather than a single test, so that an empty first range is passed over before
            // anything is written.
            while (at >= sizes[range]) {
                range++;
                at = 0;
            }
            ranges[range][at++] = frames[i];
        }
    }
}
