#include "engine/audio/audio_out.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/audio/op_sound.h"
#include "engine/base/log.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "platform/audio_device.h"

// The refill's byte ranges of one buffer: one or two, as a device lock may wrap.
struct RefillRanges {
    uint8_t* first;
    int32_t first_bytes;
    uint8_t* second;
    int32_t second_bytes;
};

static std::mutex audio_lock;
static std::atomic<bool> running{false};
static AudioConfig config;
// The half or buffer as it is now: it starts as configured and grows when refills come late.
// Written by the feeder (and Start); read by GetFormat from any thread.
static std::atomic<int32_t> buffer_frames{0};
static int32_t buffer_bytes = 0;   // feeder thread (and Start)
static int32_t frame_bytes = 0;
static int32_t queue_buffer_bytes[2] = {0, 0};  // size of each queued buffer; feeder thread
static std::thread feeder;
static AudioLoop* loop_device = nullptr;
static AudioQueue* queue_device = nullptr;
static std::unique_ptr<uint8_t[]> queue_buffers[2];
static std::atomic<int64_t> late_refills{0};
static std::atomic<int64_t> refills{0};
// What the notify callback reports while no song plays: the last values seen while one did.
// Feeder thread only.
static int32_t last_clock = 0;
static bool last_ended = false;
static std::atomic<AudioMessageFn> message_handler{nullptr};

void AudioOut_SetMessageHandler(AudioMessageFn show) { message_handler = show; }

static void ShowMessage(const char* text, const char* caption)
{
    Log_Write("%s: %s", caption, text);
    if (AudioMessageFn show = message_handler.load()) show(text, caption);
    else std::fprintf(stderr, "%s: %s\n", caption, text);
}

int32_t AudioOut_BufferFrames(int32_t samples_per_second, float buffer_seconds)
{
    // The buffer time is the whole buffer, both halves: what a new sound waits for at most.
    double frames = static_cast<double>(samples_per_second) * buffer_seconds / 2.0;
    if (!(frames >= 2.0)) return frames > 0.0 ? 1 : 0;
    // Even, so that every refill starts on the same phase of the alternating offset that the song
    // and the operation sounds both apply.
    return (frames >= 1 << 24 ? 1 << 24 : static_cast<int32_t>(frames)) & ~1;
}

static bool IsRunning() { return running; }
static void LockHook() { audio_lock.lock(); }
static void UnlockHook() { audio_lock.unlock(); }

static void Fill(const RefillRanges& r, uint8_t value)
{
    if (r.first_bytes > 0) std::memset(r.first, value, static_cast<size_t>(r.first_bytes));
    if (r.second_bytes > 0) std::memset(r.second, value, static_cast<size_t>(r.second_bytes));
}

// One refill, inside the audio lock: the song while one plays, otherwise silence. Leaves the
// clock and the end for the notify callback in `clock` and `ended`.
static void Refill(const RefillRanges& r, int32_t* clock, bool* ended)
{
    // The play state is checked first: while it says stopped the user-interface thread may be
    // preparing the sampler without the lock, and the sampler must not be read.
    if (PlayTune_IsPlaying() && SampleTune_IsPrepared()) {
        SampleTune_RenderBlock(r.first, r.first_bytes, r.second, r.second_bytes);
        last_clock = SampleTune_GetClock();
        last_ended = SampleTune_IsEnd();
    } else {
        Fill(r, config.bits_per_sample == 8 ? 128 : 0);
    }
    OpSound_Mix(r.first, r.first_bytes, r.second, r.second_bytes);
    *clock = last_clock;
    *ended = last_ended;
    refills++;
}

static void CountLate()
{
    int64_t count = ++late_refills;
    Log_Write("AudioOut: late refill %lld", static_cast<long long>(count));
}

// The next step of the buffer after a late refill: twice as long, up to a second in all; 0 when
// it cannot grow.
static int32_t GrownFrames()
{
    int32_t now = buffer_frames;
    int32_t most = AudioOut_BufferFrames(config.samples_per_second, 1.0f);
    if (now >= most) return 0;
    return now > most / 2 ? most : 2 * now;
}

// A machine too slow for the buffer gets more delay rather than gaps: the next step, kept for
// the rest of the run.
static void LogGrowth()
{
    int32_t frames = buffer_frames;
    Log_Write("AudioOut: refills came late; buffer raised to %d frames a half (%d ms in all) for the rest of the run",
              frames, static_cast<int>((int64_t{frames} * 2000 + config.samples_per_second / 2) / config.samples_per_second));
}

static void GrowLoop()
{
    int32_t frames = GrownFrames();
    if (frames == 0 || !AudioLoop_Resize(loop_device, frames * frame_bytes)) return;
    buffer_bytes = frames * frame_bytes;
    buffer_frames = frames;
    LogGrowth();
}

static void GrowQueue()
{
    int32_t frames = GrownFrames();
    if (frames == 0) return;
    // Each buffer takes the new length when the device hands it back.
    buffer_bytes = frames * frame_bytes;
    buffer_frames = frames;
    LogGrowth();
}

// Gives the handed-back buffer `index` the current length. Outside the lock: it may allocate.
static void FitQueueBuffer(int32_t index)
{
    if (queue_buffer_bytes[index] == buffer_bytes) return;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[static_cast<size_t>(buffer_bytes)]);
    if (!grown) return;  // it keeps its old length
    queue_buffers[index] = std::move(grown);
    queue_buffer_bytes[index] = buffer_bytes;
}

static void Notify(int32_t clock, bool ended)
{
    if (config.notify) config.notify(clock, ended);
}

static void LoopFeeder()
{
    const char* priority = AudioDevice_RaiseThreadPriority();
    Log_Write("AudioOut: feeder priority %s", priority);
    for (;;) {
        AudioLoopEvent event = AudioLoop_Wait(loop_device);
        if (event == AUDIOLOOP_STOPPED) break;
        // Reaching the middle means the first half was played: refill it; reaching the start,
        // the second.
        int32_t offset = event == AUDIOLOOP_AT_HALF ? 0 : buffer_bytes;
        bool refilled = false, late = false;
        int32_t clock = 0;
        bool ended = false;
        {
            std::lock_guard<std::mutex> hold(audio_lock);
            RefillRanges r;
            if (running && AudioLoop_Lock(loop_device, offset, buffer_bytes, &r.first, &r.first_bytes, &r.second,
                                          &r.second_bytes)) {
                Refill(r, &clock, &ended);
                late = AudioLoop_Unlock(loop_device, r.first, r.first_bytes, r.second, r.second_bytes);
                refilled = true;
            }
        }
        if (late) {
            CountLate();
            GrowLoop();
        }
        if (refilled) Notify(clock, ended);
    }
}

static void QueueFeeder()
{
    const char* priority = AudioDevice_RaiseThreadPriority();
    Log_Write("AudioOut: feeder priority %s", priority);
    int32_t index;
    while (AudioQueue_Wait(queue_device, &index) == AUDIOQUEUE_DONE) {
        bool refilled = false, late = false;
        int32_t clock = 0;
        bool ended = false;
        if (index >= 0 && index < 2) FitQueueBuffer(index);
        {
            std::lock_guard<std::mutex> hold(audio_lock);
            if (running && index >= 0 && index < 2) {
                int32_t bytes = queue_buffer_bytes[index];
                RefillRanges r = {queue_buffers[index].get(), bytes, nullptr, 0};
                Refill(r, &clock, &ended);
                refilled = AudioQueue_Write(queue_device, index, r.first, bytes, &late);
            }
        }
        if (late) {
            CountLate();
            GrowQueue();
        }
        if (refilled) Notify(clock, ended);
    }
}

// Frees whatever a start made; accepts a half-made start. The feeder must have ended.
static void ReleaseDevice()
{
    AudioLoop_Close(loop_device);
    loop_device = nullptr;
    AudioQueue_Free(queue_device);
    queue_device = nullptr;
    for (auto& buffer : queue_buffers) buffer.reset();
    queue_buffer_bytes[0] = queue_buffer_bytes[1] = 0;
}

static bool StartLoop(const AudioDeviceFormat* format)
{
    loop_device = AudioLoop_Open(format, buffer_bytes);
    if (!loop_device) return false;
    try {
        feeder = std::thread(LoopFeeder);
    } catch (const std::system_error&) {
        return false;
    }
    if (AudioLoop_Play(loop_device)) return true;
    AudioLoop_Stop(loop_device);
    feeder.join();
    return false;
}

static bool StartQueue(const AudioDeviceFormat* format)
{
    if (!AudioDevice_Query(format)) return false;
    uint8_t silence = format->bits_per_sample == 8 ? 128 : 0;
    for (int32_t i = 0; i < 2; i++) {
        queue_buffers[i].reset(new (std::nothrow) uint8_t[static_cast<size_t>(buffer_bytes)]);
        if (!queue_buffers[i]) return false;
        std::memset(queue_buffers[i].get(), silence, static_cast<size_t>(buffer_bytes));
        queue_buffer_bytes[i] = buffer_bytes;
    }
    queue_device = AudioQueue_Open(format, config.buffer_frames);
    if (!queue_device) return false;
    try {
        feeder = std::thread(QueueFeeder);
    } catch (const std::system_error&) {
        AudioQueue_Close(queue_device);
        return false;
    }
    bool written = true;
    for (int32_t i = 0; i < 2; i++) written = written && AudioQueue_Write(queue_device, i, queue_buffers[i].get(), buffer_bytes, nullptr);
    if (written) return true;
    AudioQueue_Reset(queue_device);
    AudioQueue_Close(queue_device);
    feeder.join();
    return false;
}

// A program that ends with the output running must not end in the destructor of a running
// thread: the output is stopped before the module's objects go.
static void StopAtExit()
{
    if (running) AudioOut_Stop();
}

bool AudioOut_Start(const AudioConfig* c, int32_t slots, int32_t tones_per_slot)
{
    if (running || !c) return false;
    if ((c->channels != 1 && c->channels != 2) || (c->bits_per_sample != 8 && c->bits_per_sample != 16) ||
        c->samples_per_second <= 0 || c->buffer_frames <= 0 || c->buffer_frames > 1 << 24 || slots < 0 ||
        tones_per_slot < 0)
        return false;
    config = *c;
    frame_bytes = c->channels * c->bits_per_sample / 8;
    buffer_bytes = c->buffer_frames * frame_bytes;
    buffer_frames = c->buffer_frames;
    late_refills = 0;
    refills = 0;
    last_clock = 0;
    last_ended = false;
    if (!OpSound_Create(slots, tones_per_slot, c->channels, c->samples_per_second, c->bits_per_sample)) {
        config = AudioConfig();
        return false;
    }

    // Running before the device starts, so that the very first refills render.
    running = true;
    AudioDeviceFormat format = {c->channels, c->samples_per_second, c->bits_per_sample};
    bool started = c->use_direct_sound ? StartLoop(&format) : StartQueue(&format);
    if (!started) {
        running = false;
        if (feeder.joinable()) feeder.join();
        ReleaseDevice();
        OpSound_Release();
        config = AudioConfig();
        return false;
    }
    static const bool stop_at_exit = std::atexit(StopAtExit) == 0;
    (void)stop_at_exit;
    static const AudioLockHooks hooks = {IsRunning, LockHook, UnlockHook};
    PlayTune_SetAudioLock(&hooks);
    return true;
}

bool AudioOut_Stop()
{
    if (!running) return false;
    {
        // Cleared inside the lock: once it is dropped no refill is under way or will start.
        std::lock_guard<std::mutex> hold(audio_lock);
        running = false;
    }
    if (loop_device) {
        AudioLoop_Stop(loop_device);
        feeder.join();
    } else {
        // The feeder ends when the closed device says so.
        // The stop completes either way; the box says the device may be left in a bad state.
        bool reset = AudioQueue_Reset(queue_device);
        bool closed = AudioQueue_Close(queue_device);
        feeder.join();
        if (!reset || !closed) ShowMessage("release WAVEMAPPER", "fatal");
    }
    ReleaseDevice();
    OpSound_Release();
    PlayTune_SetAudioLock(nullptr);
    Log_Write("AudioOut: stopped after %lld refills, %lld late", static_cast<long long>(refills.load()),
              static_cast<long long>(late_refills.load()));
    config = AudioConfig();
    return true;
}

bool AudioOut_IsRunning() { return running; }

bool AudioOut_GetFormat(int32_t* channels, int32_t* samples_per_second, int32_t* bits_per_sample,
                        int32_t* frames)
{
    bool on = running;
    if (channels) *channels = on ? config.channels : 0;
    if (samples_per_second) *samples_per_second = on ? config.samples_per_second : 0;
    if (bits_per_sample) *bits_per_sample = on ? config.bits_per_sample : 0;
    if (frames) *frames = on ? buffer_frames.load() : 0;
    return on;
}

bool AudioOut_GetDevicePosition(int64_t* taken, int32_t* chunk)
{
    bool on = running && (loop_device || queue_device);
    if (taken) *taken = 0;
    if (chunk) *chunk = 0;
    if (!on) return false;
    if (loop_device) AudioLoop_GetPosition(loop_device, taken, chunk);
    else AudioQueue_GetPosition(queue_device, taken, chunk);
    return true;
}

bool AudioOut_Lock()
{
    audio_lock.lock();
    return running;
}

void AudioOut_Unlock() { audio_lock.unlock(); }

int64_t AudioOut_GetLateRefills() { return late_refills; }
int64_t AudioOut_GetRefills() { return refills; }
