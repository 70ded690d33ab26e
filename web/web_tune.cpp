// The browser build's entry points over the engine: the song model of the instance holds the
// loaded song, prepared live for the rate the page asked for, and renders the frames the caller
// pulls exactly as the engine's WAV build writes them.
#include "web/web_tune.h"

#include <cstring>
#include <string>

#include "engine/files/song_file.h"
#include "engine/io/data_stream.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_loop.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#define WEB_EXPORT __attribute__((used, visibility("default")))

constexpr int32_t WEB_CHANNELS = 2;
constexpr int32_t WEB_BITS = 16;

static bool song_created = false;
static bool loaded = false;
static int32_t samples_per_second = 0;
static std::string last_error;
static std::string name;
static std::string comment;

static int32_t Fail(const char* text)
{
    last_error = text;
    return 0;
}

// A song from a project starts with the project's version string; anything else is read as a
// tune, whose reader names what is wrong with it.
static bool IsProject(const uint8_t* data, int32_t size)
{
    static const char PROJECT[] = "DVARRANGE-";
    return size >= static_cast<int32_t>(sizeof PROJECT - 1) && std::memcmp(data, PROJECT, sizeof PROJECT - 1) == 0;
}

// Every unit's tones and the delays for the rate. A delay that cannot be prepared stays silent,
// as in the engine library.
static bool PrepareSong()
{
    for (int32_t i = 0; i < Units_Count(); i++) {
        if (!Unit_PrepareTones(i, WEB_CHANNELS, samples_per_second, WEB_BITS)) return false;
    }
    Delays_PrepareAll(WEB_CHANNELS, samples_per_second, WEB_BITS);
    return true;
}

static SampleRequest Request()
{
    return SampleRequest_ForSong(WEB_CHANNELS, samples_per_second, WEB_BITS);
}

WEB_EXPORT int32_t WebTune_Load(const uint8_t* data, int32_t size, int32_t rate)
{
    if (!song_created) {
        if (!Song_Create()) return Fail("out of memory");
        PlayTune_Init();
        SampleTune_SetLoop(false);
        song_created = true;
    }
    WebTune_Stop();
    loaded = false;
    name.clear();
    comment.clear();
    if (rate < 1000 || rate > 384000) return Fail("bad sample rate");
    if (!data || size < 0) return Fail("no data");
    DataStream stream;
    if (!DataStream_OpenMemory(data, size, &stream)) return Fail("open read.");
    bool read = SongFile_ReadStream(&stream, IsProject(data, size));
    DataStream_Close(&stream);
    if (!read) return Fail(SongFile_LastError());
    samples_per_second = rate;
    if (!PrepareSong()) {
        Song_Reset();
        return Fail("ready unit tone");
    }
    if (const char* text = Song_GetName()) name = text;
    if (const char* text = Song_GetComment()) comment = text;
    last_error.clear();
    loaded = true;
    return 1;
}

WEB_EXPORT const char* WebTune_LastError() { return last_error.c_str(); }
WEB_EXPORT const char* WebTune_GetName() { return name.c_str(); }
WEB_EXPORT const char* WebTune_GetComment() { return comment.c_str(); }

WEB_EXPORT int32_t WebTune_GetInformation(int32_t* beat_num, float* beat_tempo, int32_t* beat_clock,
                                          int32_t* meas_num)
{
    if (beat_num) *beat_num = loaded ? Master_GetBeatNum() : 0;
    if (beat_tempo) *beat_tempo = loaded ? Master_GetBeatTempo() : 0.0f;
    if (beat_clock) *beat_clock = loaded ? Master_GetBeatClock() : 0;
    if (meas_num) *meas_num = loaded ? Master_GetMeasNum() : 0;
    return loaded ? 1 : 0;
}

WEB_EXPORT int32_t WebTune_GetLength()
{
    if (!loaded) return 0;
    SampleRequest request = Request();
    return Build_FrameCount(&request);
}

WEB_EXPORT int32_t WebTune_Start(int32_t start_frame)
{
    WebTune_Stop();
    if (!loaded) return Fail("no tune");
    SampleRequest request = Request();
    request.start_sample = start_frame > 0 ? start_frame : 0;
    if (!PlayTune_Start(&request)) return Fail("ready play");
    return 1;
}

WEB_EXPORT void WebTune_Stop()
{
    if (PlayTune_IsPlaying()) PlayTune_Stop();
}

WEB_EXPORT int32_t WebTune_Render(int16_t* out, int32_t frames)
{
    if (!out || frames <= 0) return 0;
    int32_t done = PlayTune_IsPlaying() ? SampleLoop_RenderPlayback(reinterpret_cast<uint8_t*>(out), frames) : 0;
    std::memset(out + static_cast<size_t>(done) * WEB_CHANNELS, 0,
                static_cast<size_t>(frames - done) * WEB_CHANNELS * sizeof *out);
    return done;
}

WEB_EXPORT int32_t WebTune_GetPosition() { return PlayTune_IsPlaying() ? SampleTune_GetSample() : 0; }

WEB_EXPORT void WebTune_SetLoop(int32_t loop) { PlayTune_SetLoop(loop != 0); }
WEB_EXPORT void WebTune_SetVolume(double volume) { PlayTune_SetVolume(volume); }

WEB_EXPORT void WebTune_Fadeout(int32_t milliseconds)
{
    if (PlayTune_IsPlaying()) PlayTune_Fadeout(milliseconds);
}
