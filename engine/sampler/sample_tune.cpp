/*
 * Sets up and tears down the state for rendering a song to PCM. A request is checked, its tempo
 * and measures are turned into sample positions, and a play record is gathered for each unit and
 * delay. Live preparation plays the song's own records, while any other preparation plays private
 * copies that still read the song's events. Preparing starts by releasing the previous state and
 * ends by rewinding the units and setting the prepared flag, so a failure at any point leaves
 * nothing prepared.
 */
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/sample_tune_local.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/base/log.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/groups.h"
#include "engine/song/master.h"

SamplerState sampler;
// These three settings sit outside the sampler state as atomics, so setting one while another
// thread reads it is no data race. Releasing leaves them alone; preparing overwrites only the mute
// setting.
std::atomic<bool> sampler_mute_unplayed{true};
std::atomic<double> sampler_master_volume{1.0};
std::atomic<bool> sampler_loop{true};

SampleRequest SampleRequest_ForSong(int32_t channels, int32_t samples_per_second, int32_t bits_per_sample)
{
    SampleRequest r;
    r.tempo = Master_GetBeatTempo();
    r.beat_num = Master_GetBeatNum();
    r.beat_clock = Master_GetBeatClock();
    r.start_meas = 0;
    r.end_meas = Master_GetPlayMeas();
    r.repeat_meas = Master_GetRepeatMeas();
    r.channels = channels;
    r.samples_per_second = samples_per_second;
    r.bits_per_sample = bits_per_sample;
    return r;
}

void SampleTune_RewindUnit(UnitRecord* unit, const UnitRecord* events)
{
    // The cursors point into the lists of `events`, not of `unit`, so for a private copy the
    // song's event lists must stay in place while it plays.
    for (int32_t k = 0; k < EVENTKIND_NUM; k++) unit->cursor[k] = events->lists[k].head;
    unit->on = 0;
    unit->active = 0;
    unit->on_elapsed = 0;
    unit->key_now = 0x6000;
    unit->key_start = 0x6000;
    unit->key_delta = 0;
    unit->porta_count = 0;
    unit->porta_length = 0;
    unit->pan = 64;
    unit->volume = 104;
    unit->velocity = 104;
    for (int32_t t = 0; t < unit->material.voice_count; t++) {
        unit->material.tones[t].playing = 0;
        unit->material.tones[t].pos = 0.0;
    }
}

void SampleTune_Rewind()
{
    for (SampledUnit& s : sampler.units) {
        if (s.unit) SampleTune_RewindUnit(s.unit, s.events);
    }
}

void SampleTune_SetFade(int32_t direction, int32_t ms)
{
    // The product is 64-bit because 44100 * 60000 already exceeds int32. One step covers 256
    // samples: 500 ms at 44100 Hz is 22050 samples, which gives 86 steps. The sample rate must be
    // set before this is called.
    sampler.fade_steps = static_cast<int32_t>(int64_t{sampler.samples_per_second} * ms / 1000) >> 8;
    if (direction < 0) {
        sampler.fade_dir = -1;
        // A fade-out counts down from the full length and a fade-in counts up from 0. A fade-out
        // with no steps keeps its direction and starts at 0.
        sampler.fade_count = sampler.fade_steps * 256;
    } else if (direction > 0 && sampler.fade_steps > 0) {
        sampler.fade_dir = 1;
        sampler.fade_count = 0;
    } else {
        // A fade-in too short to have a single step is no fade at all.
        sampler.fade_dir = 0;
    }
}

void SampleTune_SetMuteUnplayed(bool mute) { sampler_mute_unplayed = mute; }

void SampleTune_SetMasterVolume(double volume)
{
    sampler_master_volume = volume < 0.0 ? 0.0 : volume > 1.0 ? 1.0 : volume;
}

double SampleTune_GetMasterVolume() { return sampler_master_volume; }
void SampleTune_SetLoop(bool loop) { sampler_loop = loop; }
bool SampleTune_GetLoop() { return sampler_loop; }
bool SampleTune_IsPrepared() { return sampler.prepared; }

// A private copy of a unit: its settings and play state, and its own voices with their material
// except the PCM samples, which its tones are built from in the song's unit (they are read once,
// while this preparation runs). Its tones start empty; its events stay the song's.
static std::unique_ptr<UnitRecord> CopyUnit(const UnitRecord* source)
{
    std::unique_ptr<UnitRecord> copy(new (std::nothrow) UnitRecord());
    if (!copy) return nullptr;
    copy->in_use = source->in_use;
    copy->selected = source->selected;
    copy->played = source->played;
    copy->id = source->id;
    std::memcpy(copy->name, source->name, sizeof copy->name);
    copy->group = source->group;
    copy->material_kind = source->material_kind;
    copy->correct = source->correct;
    copy->material.basic_key = source->material.basic_key;
    if (!VoiceMaterial_SetVoiceCount(&copy->material, source->material.voice_count)) return nullptr;
    for (int32_t v = 0; v < source->material.voice_count; v++) {
        // On failure the voices copied so far are released here, because the caller gets only a
        // null pointer and has nothing left to release.
        if (!Voice_CopyWithoutSamples(&copy->material.voices[v], &source->material.voices[v])) {
            VoiceMaterial_Release(&copy->material);
            return nullptr;
        }
    }
    return copy;
}

static bool PrepareUnitsAndDelays(const SampleRequest* r)
{
    int32_t unit_count = Units_Count();
    for (int32_t i = 0; i < unit_count; i++) {
        UnitRecord* unit = Unit_Get(i);
        // A stem leaves the other slots empty: they cost nothing to render.
        if (!unit || (!sampler.live && r->only_unit >= 0 && i != r->only_unit)) {
            // The empty slot keeps positions in `sampler.units` equal to the song's unit numbers.
            sampler.units.push_back({nullptr, nullptr});
            continue;
        }
        if (sampler.live) {
            // Live, the same record serves as play state and event source, so rewinding changes
            // the song's own unit.
            sampler.units.push_back({unit, unit});
            continue;
        }
        std::unique_ptr<UnitRecord> copy = CopyUnit(unit);
        // The song's sound when it is at this format; built here when it is missing.
        const bool sound = copy && ((r->song_tones && Unit_CopyToneData(copy.get(), unit, r->channels, r->bits_per_sample)) ||
                                    Unit_BuildCopyTones(copy.get(), unit, r->channels, r->samples_per_second,
                                                        r->bits_per_sample));
        // A failed copy makes `sound` false, which also stops the envelope build from being
        // reached with a null unit.
        if (!sound || !Unit_BuildEnvelopes(copy.get(), r->samples_per_second)) {
            if (copy) VoiceMaterial_Release(&copy->material);
            return false;
        }
        Unit_UpdateSteps(copy.get(), r->samples_per_second);
        // The raw pointer is stored first, since the move on the next line empties `copy`. The
        // record's address does not change.
        sampler.units.push_back({copy.get(), unit});
        sampler.own_units.push_back(std::move(copy));
    }

    // Delays are not filtered by `only_unit`, so a stem gets all of them.
    for (int32_t i = 0; i < Delays_Count(); i++) {
        DelayRecord* delay = Delay_GetRecord(i);
        if (sampler.live) {
            sampler.delays.push_back(delay);
            continue;
        }
        std::unique_ptr<DelayRecord> copy(new (std::nothrow) DelayRecord());
        if (!copy) return false;
        copy->scale = delay->scale;
        copy->frequency = delay->frequency;
        copy->rate = delay->rate;
        copy->group = delay->group;
        if (!Delay_Prepare(copy.get(), r->channels, r->samples_per_second, r->beat_num, r->tempo)) return false;
        sampler.delays.push_back(copy.get());
        sampler.own_delays.push_back(std::move(copy));
    }
    return true;
}

bool SampleTune_Prepare(const SampleRequest* r, bool live, bool mute_unplayed)
{
    // This runs before the checks, so even a rejected request ends the previous preparation.
    SampleTune_Release();
    if (r->start_meas >= r->end_meas || r->repeat_meas >= r->end_meas) return false;
    if (r->channels != 1 && r->channels != 2) return false;
    if (r->bits_per_sample != 8 && r->bits_per_sample != 16) return false;

    sampler.live = live;
    sampler_mute_unplayed = mute_unplayed;
    // Samples per clock: 44100 Hz at tempo 120 with 480 clocks per beat gives 2646000 / 57600 =
    // 45.9375.
    double spc = r->samples_per_second * 60.0 / (static_cast<double>(r->tempo) * r->beat_clock);
    // A zero tempo or beat clock divides to infinity; it becomes 0 here, which puts the measure
    // positions below at 0.
    sampler.samples_per_clock = std::isfinite(spc) ? spc : 0.0;
    // Kept as a double so that only the final positions are truncated. With 4 beats, the example
    // above gives 88200 samples per measure.
    double measure = static_cast<double>(r->beat_num) * r->beat_clock * sampler.samples_per_clock;
    sampler.smp_start = Int32_Truncate(r->start_meas * measure);
    sampler.smp_end = Int32_Truncate(r->end_meas * measure);
    sampler.smp_repeat = Int32_Truncate(r->repeat_meas * measure);
    // A nonzero `start_sample` overrides the start measure, but one at or past the end is ignored.
    if (r->start_sample != 0 && r->start_sample < sampler.smp_end) sampler.smp_start = r->start_sample;
    sampler.smp_now = sampler.smp_start;

    sampler.smooth_length = r->samples_per_second / 250;
    sampler.channels = r->channels;
    sampler.samples_per_second = r->samples_per_second;
    sampler.bits_per_sample = r->bits_per_sample;
    sampler.clip_max = r->bits_per_sample == 8 ? 127 : 32767;
    // Must follow the assignment of `samples_per_second`, which the fade length is computed from.
    SampleTune_SetFade(r->fade_in > 0 ? 1 : 0, r->fade_in > 0 ? r->fade_in : 0);

    try {
        // At least one group is allocated even if the song reports none. The next line sizes its
        // buffer from this one, so the order matters.
        sampler.group_sample.assign(static_cast<size_t>(std::max(Groups_Get(), 1)), 0);
        sampler.span_sums.assign(sampler.group_sample.size() * 2 * SAMPLER_SPAN_MAX, 0);
        sampler.units.reserve(static_cast<size_t>(Units_Count()));
        // Live delays are the song's own and may hold sound from earlier playback; the private
        // copies are freshly made instead.
        if (live) Delays_ClearBuffers();
        if (!PrepareUnitsAndDelays(r)) {
            SampleTune_Release();
            return false;
        }
    } catch (const std::bad_alloc&) {
        SampleTune_Release();
        return false;
    }
    // Gives new copies their event cursors and returns live units to the start state.
    SampleTune_Rewind();
    sampler.prepared = true;
    return true;
}

void SampleTune_Release()
{
    Log_Write("SampleTune_Release();");
    Log_Write("SampleTune_Release( _p_units = %d );", static_cast<int>(reinterpret_cast<uintptr_t>(sampler.units.data())));
    // Only private copies are released; in live mode this list is empty and the song's units keep
    // their material. It must come before the clear, which destroys the records.
    for (auto& copy : sampler.own_units) VoiceMaterial_Release(&copy->material);
    sampler.own_units.clear();
    // For private copies these entries now point at destroyed records, so both lists are emptied
    // together.
    sampler.units.clear();
    Log_Write("SampleTune_Release( _p_delays = %d );", static_cast<int>(reinterpret_cast<uintptr_t>(sampler.delays.data())));
    sampler.own_delays.clear();
    sampler.delays.clear();
    Log_Write("SampleTune_Release( _p_group_sample = %d );",
              static_cast<int>(reinterpret_cast<uintptr_t>(sampler.group_sample.data())));
    sampler.group_sample.clear();
    // The timeline, format and `span_sums` keep their old values until the next preparation, so
    // this flag is what tells whether they apply.
    sampler.prepared = false;
    Log_Write("SampleTune_Release( return );");
}
