// libdorvak on the engine: the song model of the process holds the loaded tune, prepared live for
// the running format; the audio output plays it, or dorvak_Tune_Render renders it on the caller's
// thread.
//
// Locks, in the order they may nest: `callback_lock` (held while the user's callback runs),
// `tune_lock` (every call that touches the song, the sampler or the library's state), then the
// audio lock (inside PlayTune_Stop and the like). Nothing holding `tune_lock` waits for the
// feeder thread, which may itself take `tune_lock` from the callback: the device is opened and
// closed with only the main thread's calls in between.
#include "lib/dorvak/include/dorvak.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <strings.h>

#include "engine/audio/audio_out.h"
#include "engine/base/resource.h"
#include "engine/files/song_file.h"
#include "engine/io/read_file.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_loop.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

namespace {

struct Format {
    int32_t channels = 0;
    int32_t samples_per_second = 0;
    int32_t bits_per_sample = 0;
    float buffer_seconds = 0.0f;
    int32_t direct_sound = 1;
};

std::recursive_mutex tune_lock;
std::mutex callback_lock;
thread_local bool in_callback = false;

// Under tune_lock.
bool ready = false;
Format format;
bool loaded = false;
bool render_prepared = false;  // the sampler is prepared for dorvak_Tune_Render
std::string last_error;
std::string name;
std::string comment;
bool has_comment = false;
// The loaded tune's loop at the running format, once asked for (0: not yet).
int32_t loop_result = 0;
SampleLoop loop_layout;

std::atomic<dorvak_PositionCallback> callback{nullptr};
std::atomic<bool> callbacks_enabled{false};
// Counts playbacks, so that an end reported for one is never taken for the next.
std::atomic<uint32_t> play_generation{0};

}  // namespace

static int32_t Fail(const char* text)
{
    last_error = text;
    return 0;
}

static bool FormatValid(const Format& f)
{
    return (f.channels == 1 || f.channels == 2) && (f.bits_per_sample == 8 || f.bits_per_sample == 16) &&
           (f.samples_per_second == 11025 || f.samples_per_second == 22050 || f.samples_per_second == 44100) &&
           (f.buffer_seconds == 0.0f || (f.buffer_seconds >= 0.01f && f.buffer_seconds <= 1.0f)) &&
           (f.direct_sound == 0 || f.direct_sound == 1);
}

// Ends playback or rendering and frees the sampler. Under tune_lock.
static int32_t StopTune()
{
    // While the feeder renders, the position is read only once the sampler is released.
    if (PlayTune_IsPlaying()) return PlayTune_Stop();
    if (render_prepared) SampleTune_Release();
    render_prepared = false;
    return SampleTune_GetSample();
}

// Prepares every unit's tones and the delays of the loaded song for the format. A delay that
// cannot be prepared stays silent and the tune plays on; the last error then says so. Under
// tune_lock.
static bool PrepareSong()
{
    for (int32_t i = 0; i < Units_Count(); i++) {
        if (!Unit_PrepareTones(i, format.channels, format.samples_per_second, format.bits_per_sample))
            return Fail("ready unit tone");
    }
    if (!Delays_PrepareAll(format.channels, format.samples_per_second, format.bits_per_sample))
        Fail("ready delay tone");
    return true;
}

// The feeder's report after each refill: the user's callback, then the library's own stop of a
// tune that has ended.
static void OnRefill(int32_t clock, bool ended)
{
    uint32_t generation = play_generation;
    if (ended) {
        // The report may come from a refill before a restart; believe it only if the sampler
        // still says so.
        AudioOut_Lock();
        ended = PlayTune_IsPlaying() && SampleTune_IsEnd();
        AudioOut_Unlock();
    }
    {
        std::lock_guard<std::mutex> hold(callback_lock);
        dorvak_PositionCallback user = callback;
        if (callbacks_enabled && user) {
            in_callback = true;
            user(clock, ended ? 1 : 0);
            in_callback = false;
        }
    }
    if (ended) {
        std::lock_guard<std::recursive_mutex> hold(tune_lock);
        if (play_generation == generation && PlayTune_IsPlaying()) PlayTune_Stop();
    }
}

// Opens the device at `format`, when it asks for one. Main thread, without tune_lock held.
static bool OpenDevice()
{
    if (format.buffer_seconds == 0.0f) return true;
    AudioConfig c;
    c.channels = format.channels;
    c.samples_per_second = format.samples_per_second;
    c.bits_per_sample = format.bits_per_sample;
    c.buffer_frames = AudioOut_BufferFrames(format.samples_per_second, format.buffer_seconds);
    c.notify = OnRefill;
    c.use_direct_sound = format.direct_sound;
    // Tunes play no operation sounds.
    return AudioOut_Start(&c, 0, 0);
}

// Stops the callbacks, playback and the device. Main thread.
static void CloseDevice()
{
    {
        std::lock_guard<std::mutex> hold(callback_lock);
        callbacks_enabled = false;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(tune_lock);
        StopTune();
    }
    AudioOut_Stop();
}

int32_t dorvak_Ready(void* window, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample,
                     float buffer_seconds, int32_t direct_sound, dorvak_PositionCallback position_callback)
{
    (void)window;
    if (in_callback) return 0;
    Format f = {channels, samples_per_second, bits_per_sample, buffer_seconds, direct_sound};
    {
        std::lock_guard<std::recursive_mutex> hold(tune_lock);
        if (ready) return Fail("already ready");
        if (!FormatValid(f)) return Fail("bad sound format");
        if (!Song_Create()) return Fail("out of memory");
        PlayTune_Init();
        format = f;
        loaded = false;
        last_error.clear();
    }
    callback = position_callback;
    if (!OpenDevice()) {
        std::lock_guard<std::recursive_mutex> hold(tune_lock);
        Song_Release();
        return Fail("initialize sound device");
    }
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    ready = true;
    callbacks_enabled = true;
    return 1;
}

int32_t dorvak_ResetSampling(void* window, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample,
                             float buffer_seconds, int32_t direct_sound, dorvak_PositionCallback position_callback)
{
    if (in_callback) return 0;
    Format f = {channels, samples_per_second, bits_per_sample, buffer_seconds, direct_sound};
    {
        std::lock_guard<std::recursive_mutex> hold(tune_lock);
        if (!ready) {
            // Not ready yet: this is the first readying.
        } else if (!FormatValid(f)) {
            return Fail("bad sound format");
        }
    }
    if (!ready) return dorvak_Ready(window, channels, samples_per_second, bits_per_sample, buffer_seconds,
                                    direct_sound, position_callback);
    CloseDevice();
    {
        std::lock_guard<std::recursive_mutex> hold(tune_lock);
        format = f;
        loop_result = 0;
        if (loaded && !PrepareSong()) loaded = false;
    }
    callback = position_callback;
    bool opened = OpenDevice();
    callbacks_enabled = true;
    if (!opened) {
        std::lock_guard<std::recursive_mutex> hold(tune_lock);
        format.buffer_seconds = 0.0f;
        return Fail("initialize sound device");
    }
    return 1;
}

void dorvak_Release(void)
{
    if (in_callback) return;
    CloseDevice();
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (!ready) return;
    Song_Release();
    ready = false;
    loaded = false;
    format = Format();
    name.clear();
    comment.clear();
    has_comment = false;
    callback = nullptr;
}

// Whether the block or file starts with a project's version string (a tune's otherwise).
static bool IsProject(const char* resource_type, const char* path)
{
    char head[10] = {};
    if (resource_type) {
        ResourceBlock block;
        if (!Resource_Find(path, resource_type, &block) || block.size < sizeof head) return false;
        std::memcpy(head, block.data, sizeof head);
    } else {
        // Only a regular file: a pipe would block here for good.
        FILE* file = ReadFile_Open(path);
        if (!file) return false;
        size_t got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        if (got < sizeof head) return false;
    }
    return std::memcmp(head, "DVARRANGE-", sizeof head) == 0;
}

int32_t dorvak_Tune_Load(void* module, const char* resource_type, const char* path)
{
    (void)module;
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (!ready) return Fail("not ready");
    StopTune();
    loaded = false;
    loop_result = 0;
    name.clear();
    comment.clear();
    has_comment = false;
    if (!path) return Fail("no file");
    ReadFile_ClearReason();
    if (!SongFile_Read(path, resource_type, IsProject(resource_type, path))) {
        // The reader's code, and on a second line why in a user's words.
        return Fail((std::string(SongFile_LastError()) + "\n" + ReadFile_Reason()).c_str());
    }
    last_error.clear();
    if (!PrepareSong()) {
        Song_Reset();
        return 0;
    }
    if (const char* text = Song_GetName()) name = text;
    if (const char* text = Song_GetComment()) {
        comment = text;
        has_comment = !comment.empty();
    }
    loaded = true;
    return 1;
}

const char* dorvak_Tune_GetLastError(void)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    return last_error.c_str();
}

namespace {
struct AddedResource {
    std::string type, name;
    std::vector<unsigned char> data;
};
}  // namespace

// The engine's resource table keeps pointers: the copies live here, at fixed addresses. Under
// tune_lock, like every load that reads them.
static std::list<AddedResource> added_resources;

int32_t dorvak_Resource_Add(const char* type, const char* name, const void* data, int32_t size)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (!type || !*type || !name || !*name || !data || size < 1) return Fail("bad resource");
    const auto* bytes = static_cast<const unsigned char*>(data);
    try {
        auto same = std::find_if(added_resources.begin(), added_resources.end(), [&](const AddedResource& r) {
            return strcasecmp(r.type.c_str(), type) == 0 && strcasecmp(r.name.c_str(), name) == 0;
        });
        if (same == added_resources.end()) {
            added_resources.push_back({type, name, {}});
            same = std::prev(added_resources.end());
        }
        same->data.assign(bytes, bytes + size);
        Resource_Register(same->name.c_str(), same->type.c_str(), same->data.data(), same->data.size());
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    }
    return 1;
}

const char* dorvak_Tune_GetName(void)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    return name.c_str();
}

const char* dorvak_Tune_GetComment(void)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    return has_comment ? comment.c_str() : nullptr;
}

int32_t dorvak_Tune_GetInformation(int32_t* beat_num, float* beat_tempo, int32_t* beat_clock, int32_t* meas_num)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (beat_num) *beat_num = loaded ? Master_GetBeatNum() : 0;
    if (beat_tempo) *beat_tempo = loaded ? Master_GetBeatTempo() : 0.0f;
    if (beat_clock) *beat_clock = loaded ? Master_GetBeatClock() : 0;
    if (meas_num) *meas_num = loaded ? Master_GetMeasNum() : 0;
    return loaded ? 1 : 0;
}

void dorvak_Tune_SetLoop(int32_t loop)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    PlayTune_SetLoop(loop != 0);
}

int32_t dorvak_Tune_Play(int32_t start_sample, int32_t fade_in_ms)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (!loaded) return Fail("no tune");
    if (!AudioOut_IsRunning()) return Fail("no sound device");
    StopTune();
    SampleRequest request = SampleRequest_ForSong(format.channels, format.samples_per_second, format.bits_per_sample);
    request.start_sample = start_sample > 0 ? start_sample : 0;
    request.fade_in = fade_in_ms > 0 ? fade_in_ms : 0;
    play_generation++;
    if (!PlayTune_Start(&request)) return Fail("ready play");
    return 1;
}

int32_t dorvak_Tune_Stop(void)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    // Nothing playing: the sampler's position is that of an earlier tune, which means nothing now.
    if (!PlayTune_IsPlaying() && !render_prepared) return 0;
    return StopTune();
}

int32_t dorvak_Tune_Fadeout(int32_t milliseconds)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (render_prepared) {
        SampleTune_SetFade(-1, milliseconds);
        return SampleTune_GetSample();
    }
    // As PlayTune_Fadeout, with the position read inside the lock, where the feeder is not
    // moving it.
    AudioOut_Lock();
    int32_t position = 0;
    if (PlayTune_IsPlaying()) {
        SampleTune_SetFade(-1, milliseconds);
        position = SampleTune_GetSample();
    }
    AudioOut_Unlock();
    return position;
}

int32_t dorvak_Tune_IsPlaying(void) { return PlayTune_IsPlaying() ? 1 : 0; }

int32_t dorvak_Tune_Render(void* buffer, int32_t frames)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (!loaded || !buffer || frames <= 0 || PlayTune_IsPlaying()) return 0;
    if (!render_prepared) {
        SampleRequest request =
            SampleRequest_ForSong(format.channels, format.samples_per_second, format.bits_per_sample);
        if (!SampleTune_Prepare(&request, true, PlayTune_GetMuteUnplayed())) return Fail("ready play");
        render_prepared = true;
    }
    const int32_t frame_bytes = format.channels * format.bits_per_sample / 8;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = SampleLoop_RenderPlayback(out, frames);
    std::memset(out + static_cast<size_t>(done) * static_cast<size_t>(frame_bytes), format.bits_per_sample == 8 ? 128 : 0,
                static_cast<size_t>(frames - done) * static_cast<size_t>(frame_bytes));
    return done;
}

int32_t dorvak_Tune_GetLoop(int32_t* start_sample, int32_t* end_sample)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (!loaded) return Fail("no tune");
    if (loop_result == 0) {
        // Finding it renders from the start: not while the sampler is in use.
        if (PlayTune_IsPlaying() || render_prepared) return Fail("playing");
        SampleRequest request =
            SampleRequest_ForSong(format.channels, format.samples_per_second, format.bits_per_sample);
        bool found = SampleTune_Prepare(&request, true, PlayTune_GetMuteUnplayed()) && SampleLoop_Find(&loop_layout);
        SampleTune_Release();
        if (!found) return Fail("no loop");
        if (loop_layout.end > INT32_MAX) return Fail("loop too long");
        loop_result = loop_layout.exact ? 1 : 2;
    }
    if (start_sample) *start_sample = static_cast<int32_t>(loop_layout.start);
    if (end_sample) *end_sample = static_cast<int32_t>(loop_layout.end);
    return loop_result;
}

int32_t dorvak_GetQuality(int32_t* channels, int32_t* samples_per_second, int32_t* bits_per_sample,
                          int32_t* buffer_frames)
{
    std::lock_guard<std::recursive_mutex> hold(tune_lock);
    if (channels) *channels = ready ? format.channels : 0;
    if (samples_per_second) *samples_per_second = ready ? format.samples_per_second : 0;
    if (bits_per_sample) *bits_per_sample = ready ? format.bits_per_sample : 0;
    if (buffer_frames) {
        int32_t frames = 0;
        if (ready && AudioOut_IsRunning()) AudioOut_GetFormat(nullptr, nullptr, nullptr, &frames);
        *buffer_frames = frames;
    }
    return ready ? 1 : 0;
}
