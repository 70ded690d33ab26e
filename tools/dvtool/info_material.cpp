// dvtool info on a material file: a voice material, a noise design or a WAV file.

#include "tools/dvtool/info_local.h"

#include "engine/io/data_stream.h"
#include "engine/materials/noise.h"
#include "engine/materials/pcm.h"
#include "engine/materials/voice.h"
#include "engine/materials/wav.h"

#include <cstdio>

static const char* const NEWER_FORMAT = "written in a newer format than this dvtool reads";

// Reports a numeric code by its name, or keeps the number visible when the table has no entry for
// it. With four names, value 3 gives the last name, while 4 gives "unknown 4" and -1 gives
// "unknown -1".
static void ReportNumbered(Report* report, const char* key, const char* const* names, int32_t count, int32_t value)
{
    if (value >= 0 && value < count) {
        Report_Word(report, key, names[value]);
        return;
    }
    // The longest text is "unknown -2147483648", 19 characters and a terminator, so 32 bytes are
    // enough.
    char unknown[32];
    std::snprintf(unknown, sizeof unknown, "unknown %d", static_cast<int>(value));
    Report_Word(report, key, unknown);
}

// The number passed with each name table below is that table's length, so adding a name means
// raising the number in the matching call as well.
static void ReportVoice(Report* report, const Voice* voice)
{
    static const char* const play_flags[] = {"loop", "smooth", "beat_fit"};
    static const char* const content_flags[] = {"wave", "envelope"};
    // Indexed directly by wave_type, so the order of the names has to follow the numeric values of
    // the wave types.
    static const char* const wave_types[] = {"coordinate", "overtone", "noise", "pcm"};
    Report_Key(report, "basic_key", voice->basic_key);
    Report_Int(report, "volume", voice->volume);
    Report_Int(report, "pan", voice->pan);
    Report_Float(report, "tuning", voice->tuning);
    Report_Flags(report, "play_flags", voice->play_flags, play_flags, 3);
    Report_Flags(report, "content_flags", voice->content_flags, content_flags, 2);
    // The wave and envelope sections appear only when their content flag is set, so a reader of
    // the JSON must expect either key to be absent.
    if (voice->content_flags & HAS_WAVE) {
        Report_BeginSection(report, "wave");
        ReportNumbered(report, "type", wave_types, 4, voice->wave_type);
        Report_Int(report, "points", voice->wave_point_count);
        if (voice->wave_type == WAVE_COORD) Report_Int(report, "resolution", voice->wave_resolution);
        Report_EndSection(report);
    }
    if (voice->content_flags & HAS_ENVELOPE) {
        Report_BeginSection(report, "envelope");
        Report_Int(report, "rate", voice->env_rate);
        Report_Int(report, "attack_points", voice->env_attack_count);
        Report_Int(report, "sustain_points", voice->env_sustain_count);
        Report_Int(report, "release_points", voice->env_release_count);
        // The three groups share one env_points array, so its length is their sum: 3 attack, 0
        // sustain and 1 release points make 4.
        Report_Points(report, "points", voice->env_points.get(),
                      voice->env_attack_count + voice->env_sustain_count + voice->env_release_count);
        Report_EndSection(report);
    }
}

// Reads the whole material before the first report call, which keeps the promise that a failed
// read reports nothing. The steps run in the order open, read, close, report, release.
bool InfoVoice_Report(Report* report, const char* path, std::string* error)
{
    DataStream stream;
    if (!DataStream_Open(path, nullptr, &stream)) {
        *error = "cannot open";
        return false;
    }
    VoiceMaterial material;
    bool newer = false;
    bool ok = VoiceMaterial_Read(&stream, &material, &newer);
    // Closed before the result is looked at, so the failure and success paths share this one
    // close.
    DataStream_Close(&stream);
    if (!ok) {
        *error = newer ? NEWER_FORMAT : "not a readable voice material";
        // The material is released on this path as well as at the end, so both exits after the
        // read free it exactly once.
        VoiceMaterial_Release(&material);
        return false;
    }
    Report_Key(report, "basic_key", material.basic_key);
    Report_BeginList(report, "voices");
    for (int32_t v = 0; v < material.voice_count; v++) {
        char label[32];
        // Labels count from 0, the same number that indexes material.voices.
        std::snprintf(label, sizeof label, "voice %d", static_cast<int>(v));
        Report_BeginSection(report, label);
        ReportVoice(report, &material.voices[v]);
        Report_EndSection(report);
    }
    Report_EndList(report);
    VoiceMaterial_Release(&material);
    return true;
}

// Writes one oscillator as a section of its own; the tone, pitch and level oscillators of a noise
// unit all pass through here and so have the same fields.
static void ReportOscillator(Report* report, const char* key, const NoiseOscillator* osc)
{
    // The range check uses SHAPE_COUNT and not the length of this table, so a new shape needs a
    // name here, at the position of its value, or the lookup would run past the end.
    static const char* const shapes[] = {"none",   "sine",         "saw", "square",
                                         "random", "saw_harmonic", "square_harmonic"};
    Report_BeginSection(report, key);
    ReportNumbered(report, "shape", shapes, SHAPE_COUNT, osc->shape);
    Report_Float(report, "frequency", osc->frequency);
    Report_Float(report, "volume", osc->volume);
    Report_Float(report, "offset", osc->offset);
    Report_Bool(report, "reversed", osc->reversed != 0);
    Report_EndSection(report);
}

// Follows the same order as the voice report: the stream is closed right after the read, and
// reporting starts only once the design is complete.
bool InfoNoise_Report(Report* report, const char* path, std::string* error)
{
    DataStream stream;
    if (!DataStream_Open(path, nullptr, &stream)) {
        *error = "cannot open";
        return false;
    }
    NoiseDesign design;
    bool newer = false;
    bool ok = Noise_Read(&stream, &design, &newer);
    DataStream_Close(&stream);
    if (!ok) {
        *error = newer ? NEWER_FORMAT : "not a readable noise design";
        return false;
    }
    Report_Int(report, "length_44k", design.length_44k);
    // length_44k counts samples at 44100 per second, whatever rate is used elsewhere: 22050 is
    // reported as 0.500 seconds.
    Report_Fixed(report, "length_seconds", design.length_44k / 44100.0, 3);
    Report_BeginList(report, "units");
    for (int32_t u = 0; u < design.unit_count; u++) {
        const NoiseUnit* unit = &design.units[u];
        char label[32];
        std::snprintf(label, sizeof label, "unit %d", static_cast<int>(u));
        Report_BeginSection(report, label);
        // Disabled units are listed too, with this field telling them apart, so the labels stay in
        // step with the unit indexes.
        Report_Bool(report, "enabled", unit->enabled != 0);
        Report_Int(report, "pan", unit->pan);
        Report_Points(report, "envelope", unit->env_points.get(), unit->env_count);
        ReportOscillator(report, "tone", &unit->tone_osc);
        ReportOscillator(report, "pitch", &unit->pitch_osc);
        ReportOscillator(report, "level", &unit->level_osc);
        Report_EndSection(report);
    }
    Report_EndList(report);
    NoiseDesign_Release(&design);
    return true;
}

// Loads the samples only to measure them: the format fields and the length are reported, then the
// data is released.
bool InfoWav_Report(Report* report, const char* path, std::string* error)
{
    PcmData pcm;
    if (!Pcm_ReadWav(path, &pcm)) {
        *error = "not a readable WAV file (8- or 16-bit integer PCM, mono or stereo)";
        return false;
    }
    // The loader keeps the samples in three stretches, and the file's length is their sum.
    // Widening the first operand makes both additions 64-bit, so large counts cannot overflow 32
    // bits.
    int64_t frames = int64_t{pcm.lead_samples} + pcm.body_samples + pcm.trail_samples;
    Report_Int(report, "channels", pcm.channels);
    Report_Int(report, "bits", pcm.bits);
    Report_Int(report, "rate", pcm.sample_rate);
    Report_Int(report, "frames", frames);
    // A rate of zero or less gives 0.000 instead of a division by zero. Otherwise 66150 frames at
    // 44100 give 1.500.
    Report_Fixed(report, "seconds", pcm.sample_rate > 0 ? static_cast<double>(frames) / pcm.sample_rate : 0.0, 3);
    Pcm_Release(&pcm);
    return true;
}
