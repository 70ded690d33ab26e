// The sound device on SDL2's audio subsystem. Both stream models run on SDL's pull callback: it
// copies from the looping buffer or from the head of the queue into SDL's stream. The callback
// and the feeder meet only under the model's own mutex, held just long to copy one device chunk
// or to change a flag; SDL functions are never called with that mutex held, because SDL holds its
// device lock while it runs the callback.
#include "platform/audio_device.h"

#include <SDL2/SDL.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

// Frames SDL asks for per callback, at most and at least: small, so that a late half or buffer is
// noticed early and a stop takes effect at once.
constexpr int32_t DEVICE_CHUNK_FRAMES_MAX = 512;
constexpr int32_t DEVICE_CHUNK_FRAMES_MIN = 16;

static bool FormatValid(const AudioDeviceFormat* f)
{
    return f && (f->channels == 1 || f->channels == 2) && (f->bits_per_sample == 8 || f->bits_per_sample == 16) &&
           f->samples_per_second >= 1000 && f->samples_per_second <= 192000;
}

static uint8_t SilenceByte(const AudioDeviceFormat* f) { return f->bits_per_sample == 8 ? 128 : 0; }

// Sound alone must not take over the process's signals: SDL would catch SIGINT and SIGTERM for an
// event queue that nothing here reads, and a program or game using the engine could no longer be
// stopped from a terminal. A value set in the environment still wins.
static bool InitAudio()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// Opens the default output device for the exact format (SDL converts if the hardware differs),
// paused. 0 on failure, with the audio subsystem left as it was.
int32_t AudioDevice_ChunkFrames(int32_t refill_frames)
{
    int32_t samples = DEVICE_CHUNK_FRAMES_MIN;
    while (samples * 2 <= std::min(refill_frames / 2, DEVICE_CHUNK_FRAMES_MAX)) samples *= 2;
    return samples;
}

static SDL_AudioDeviceID OpenDevice(const AudioDeviceFormat* f, int32_t chunk_frames, SDL_AudioCallback callback,
                                    void* user)
{
    if (!FormatValid(f)) return 0;
    if (!InitAudio()) return 0;
    SDL_AudioSpec want{};
    want.freq = f->samples_per_second;
    want.format = f->bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(f->channels);
    // Exactly this chunk (no changes allowed below): a larger one would add its length to every
    // sound's way to the ear.
    want.samples = static_cast<Uint16>(chunk_frames);
    want.callback = callback;
    want.userdata = user;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

static void CloseDevice(SDL_AudioDeviceID device)
{
    if (device == 0) return;
    SDL_CloseAudioDevice(device);  // waits for a running callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice_Query(const AudioDeviceFormat* format)
{
    if (!FormatValid(format)) return false;
    if (!InitAudio()) return false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

const char* AudioDevice_RaiseThreadPriority()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    if (param.sched_priority > 0 && pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return "real-time";
    // Without the right to real-time scheduling, the lowest nice value the limits allow.
    auto thread = static_cast<id_t>(syscall(SYS_gettid));
    for (int nice = -20; nice < 0; nice++) {
        if (setpriority(PRIO_PROCESS, thread, nice) == 0) return "raised";
    }
    return "normal";
}

// ---- looping buffer ---------------------------------------------------------------------------

struct AudioLoop {
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<uint8_t[]> buffer;
    int32_t half_bytes = 0;
    uint8_t silence = 0;
    int32_t frame_bytes = 1;
    int32_t chunk_frames = 0;
    std::atomic<int64_t> taken{0};  // frames the callbacks gave the device

    std::mutex mutex;
    std::condition_variable wake;
    // Under `mutex`:
    int32_t position = 0;              // next byte the device plays
    bool ready[2] = {true, true};      // the half holds bytes not yet played
    bool locked[2] = {false, false};   // the feeder is writing the half
    bool wanted[2] = {false, false};   // the device reached the half before it was ready
    uint32_t consumed[2] = {0, 0};     // order number of an unreported consumption; 0 none
    uint32_t order = 0;
    bool stopped = false;
};

static void LoopCallback(void* user, Uint8* stream, int length)
{
    auto* loop = static_cast<AudioLoop*>(user);
    int32_t done = 0;
    {
        std::lock_guard<std::mutex> hold(loop->mutex);
        while (done < length && !loop->stopped) {
            int32_t half = loop->position / loop->half_bytes;
            if (!loop->ready[half]) {
                // The refill is late: play silence and wait for it rather than replay old bytes.
                loop->wanted[half] = true;
                break;
            }
            int32_t end = (half + 1) * loop->half_bytes;
            int32_t count = std::min(length - done, end - loop->position);
            std::memcpy(stream + done, loop->buffer.get() + loop->position, static_cast<size_t>(count));
            done += count;
            loop->position += count;
            if (loop->position == end) {
                loop->ready[half] = false;
                loop->consumed[half] = ++loop->order;
                if (loop->position == 2 * loop->half_bytes) loop->position = 0;
                loop->wake.notify_all();
            }
        }
    }
    std::memset(stream + done, loop->silence, static_cast<size_t>(length - done));
    loop->taken += length / loop->frame_bytes;
}

AudioLoop* AudioLoop_Open(const AudioDeviceFormat* format, int32_t half_bytes)
{
    if (!FormatValid(format) || half_bytes <= 0 || half_bytes > (1 << 28)) return nullptr;
    int32_t frame_bytes = format->channels * format->bits_per_sample / 8;
    if (half_bytes % frame_bytes != 0) return nullptr;
    std::unique_ptr<AudioLoop> loop(new (std::nothrow) AudioLoop());
    if (!loop) return nullptr;
    loop->buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(half_bytes) * 2]);
    if (!loop->buffer) return nullptr;
    loop->half_bytes = half_bytes;
    loop->silence = SilenceByte(format);
    loop->frame_bytes = frame_bytes;
    loop->chunk_frames = AudioDevice_ChunkFrames(half_bytes / frame_bytes);
    std::memset(loop->buffer.get(), loop->silence, static_cast<size_t>(half_bytes) * 2);
    loop->device = OpenDevice(format, loop->chunk_frames, LoopCallback, loop.get());
    if (loop->device == 0) return nullptr;
    return loop.release();
}

bool AudioLoop_Play(AudioLoop* loop)
{
    if (!loop) return false;
    SDL_PauseAudioDevice(loop->device, 0);
    return SDL_GetAudioDeviceStatus(loop->device) == SDL_AUDIO_PLAYING;
}

AudioLoopEvent AudioLoop_Wait(AudioLoop* loop)
{
    std::unique_lock<std::mutex> hold(loop->mutex);
    loop->wake.wait(hold, [loop] { return loop->stopped || loop->consumed[0] || loop->consumed[1]; });
    if (loop->stopped) return AUDIOLOOP_STOPPED;
    int half = loop->consumed[0] && (!loop->consumed[1] || loop->consumed[0] < loop->consumed[1]) ? 0 : 1;
    loop->consumed[half] = 0;
    return half == 0 ? AUDIOLOOP_AT_HALF : AUDIOLOOP_AT_START;
}

// The halves a byte range touches, as a two-bit mask.
static int HalvesOf(const AudioLoop* loop, int32_t offset, int32_t bytes)
{
    int mask = 0;
    int32_t total = 2 * loop->half_bytes;
    for (int32_t at = offset; at < offset + bytes; at = (at / loop->half_bytes + 1) * loop->half_bytes)
        mask |= 1 << ((at % total) / loop->half_bytes);
    return mask;
}

bool AudioLoop_Lock(AudioLoop* loop, int32_t offset, int32_t bytes, uint8_t** first, int32_t* first_bytes,
                    uint8_t** second, int32_t* second_bytes)
{
    int32_t total = 2 * loop->half_bytes;
    if (offset < 0 || offset >= total || bytes <= 0 || bytes > total) return false;
    int mask = HalvesOf(loop, offset, bytes);
    {
        std::lock_guard<std::mutex> hold(loop->mutex);
        for (int h = 0; h < 2; h++) {
            if ((mask >> h & 1) && loop->locked[h]) return false;
        }
        for (int h = 0; h < 2; h++) {
            if (!(mask >> h & 1)) continue;
            loop->locked[h] = true;
            loop->ready[h] = false;
        }
    }
    *first = loop->buffer.get() + offset;
    *first_bytes = std::min(bytes, total - offset);
    *second = bytes > *first_bytes ? loop->buffer.get() : nullptr;
    *second_bytes = bytes - *first_bytes;
    return true;
}

bool AudioLoop_Unlock(AudioLoop* loop, uint8_t* first, int32_t first_bytes, uint8_t*, int32_t second_bytes)
{
    int32_t offset = static_cast<int32_t>(first - loop->buffer.get());
    int mask = HalvesOf(loop, offset, first_bytes + second_bytes);
    bool late = false;
    std::lock_guard<std::mutex> hold(loop->mutex);
    for (int h = 0; h < 2; h++) {
        if (!(mask >> h & 1)) continue;
        late |= loop->wanted[h];
        loop->wanted[h] = false;
        loop->locked[h] = false;
        loop->ready[h] = true;
    }
    return late;
}

bool AudioLoop_Resize(AudioLoop* loop, int32_t half_bytes)
{
    if (!loop || half_bytes < loop->half_bytes || half_bytes > (1 << 28) || half_bytes % loop->frame_bytes != 0)
        return false;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(half_bytes) * 2]);
    if (!buffer) return false;
    std::memset(buffer.get(), loop->silence, static_cast<size_t>(half_bytes) * 2);
    std::lock_guard<std::mutex> hold(loop->mutex);
    if (loop->locked[0] || loop->locked[1]) return false;
    // What the device has yet to play goes first, in order, so that nothing is lost; the new
    // buffer is at least as long as the old one.
    int32_t kept = 0;
    for (int32_t at = loop->position, n = 0; n < 2; n++) {
        int32_t half = at / loop->half_bytes;
        if (!loop->ready[half]) break;
        int32_t end = (half + 1) * loop->half_bytes;
        std::memcpy(buffer.get() + kept, loop->buffer.get() + at, static_cast<size_t>(end - at));
        kept += end - at;
        at = end % (2 * loop->half_bytes);
    }
    loop->buffer.swap(buffer);
    loop->half_bytes = half_bytes;
    loop->position = 0;
    for (int h = 0; h < 2; h++) {
        loop->ready[h] = true;
        loop->wanted[h] = false;
        loop->consumed[h] = 0;
    }
    // A second half of nothing but silence is handed to the feeder at once, to be filled while
    // the first plays: the gap stays as short as the first half's padding.
    if (kept <= half_bytes) {
        loop->ready[1] = false;
        loop->consumed[1] = ++loop->order;
        loop->wake.notify_all();
    }
    return true;
}

void AudioLoop_GetPosition(AudioLoop* loop, int64_t* taken, int32_t* chunk)
{
    if (taken) *taken = loop ? loop->taken.load() : 0;
    if (chunk) *chunk = loop ? loop->chunk_frames : 0;
}

void AudioLoop_Stop(AudioLoop* loop)
{
    if (!loop) return;
    {
        std::lock_guard<std::mutex> hold(loop->mutex);
        loop->stopped = true;
        loop->wake.notify_all();
    }
    SDL_PauseAudioDevice(loop->device, 1);
}

void AudioLoop_Close(AudioLoop* loop)
{
    if (!loop) return;
    CloseDevice(loop->device);
    delete loop;
}

// ---- queue of buffers -------------------------------------------------------------------------

constexpr int32_t QUEUE_MAX = 32;

struct AudioQueue {
    SDL_AudioDeviceID device = 0;
    uint8_t silence = 0;
    int32_t frame_bytes = 1;
    int32_t chunk_frames = 0;
    std::atomic<int64_t> taken{0};  // frames the callbacks gave the device

    std::mutex mutex;
    std::condition_variable wake;
    // Under `mutex`. Both rings hold at most QUEUE_MAX entries: the callback never allocates.
    struct Entry {
        int32_t index;
        const uint8_t* data;
        int32_t bytes;
    };
    Entry queued[QUEUE_MAX] = {};
    int32_t queued_first = 0, queued_count = 0;
    int32_t played_at = 0;     // bytes of the first queued buffer already played
    int32_t done[QUEUE_MAX] = {};
    int32_t done_first = 0, done_count = 0;
    bool started = false;      // a buffer has been written
    bool starved = false;      // the device ran dry since the last write
    bool refusing = false;     // reset or closed: no more writes
    bool closed = false;
};

// Moves the first queued buffer to the handed-back ones. Under the mutex.
static void HandBack(AudioQueue* queue)
{
    int32_t index = queue->queued[queue->queued_first].index;
    queue->queued_first = (queue->queued_first + 1) % QUEUE_MAX;
    queue->queued_count--;
    queue->played_at = 0;
    queue->done[(queue->done_first + queue->done_count) % QUEUE_MAX] = index;
    queue->done_count++;
    queue->wake.notify_all();
}

static void QueueCallback(void* user, Uint8* stream, int length)
{
    auto* queue = static_cast<AudioQueue*>(user);
    int32_t done = 0;
    {
        std::lock_guard<std::mutex> hold(queue->mutex);
        while (done < length) {
            if (queue->queued_count == 0) {
                if (queue->started && !queue->refusing) queue->starved = true;
                break;
            }
            const AudioQueue::Entry& head = queue->queued[queue->queued_first];
            int32_t count = std::min(length - done, head.bytes - queue->played_at);
            std::memcpy(stream + done, head.data + queue->played_at, static_cast<size_t>(count));
            done += count;
            queue->played_at += count;
            if (queue->played_at == head.bytes) HandBack(queue);
        }
    }
    std::memset(stream + done, queue->silence, static_cast<size_t>(length - done));
    queue->taken += length / queue->frame_bytes;
}

AudioQueue* AudioQueue_Open(const AudioDeviceFormat* format, int32_t buffer_frames)
{
    std::unique_ptr<AudioQueue> queue(new (std::nothrow) AudioQueue());
    if (!queue || !FormatValid(format) || buffer_frames <= 0) return nullptr;
    queue->silence = SilenceByte(format);
    queue->frame_bytes = format->channels * format->bits_per_sample / 8;
    queue->chunk_frames = AudioDevice_ChunkFrames(buffer_frames);
    queue->device = OpenDevice(format, queue->chunk_frames, QueueCallback, queue.get());
    if (queue->device == 0) return nullptr;
    // The device plays silence until the first write; only then can it run dry.
    SDL_PauseAudioDevice(queue->device, 0);
    return queue.release();
}

bool AudioQueue_Write(AudioQueue* queue, int32_t index, const uint8_t* data, int32_t bytes, bool* late)
{
    if (late) *late = false;
    if (index < 0 || index >= QUEUE_MAX || !data || bytes <= 0) return false;
    std::lock_guard<std::mutex> hold(queue->mutex);
    if (queue->refusing || queue->queued_count == QUEUE_MAX) return false;
    queue->queued[(queue->queued_first + queue->queued_count) % QUEUE_MAX] = {index, data, bytes};
    queue->queued_count++;
    if (late) *late = queue->starved;
    queue->starved = false;
    queue->started = true;
    return true;
}

AudioQueueEvent AudioQueue_Wait(AudioQueue* queue, int32_t* index)
{
    std::unique_lock<std::mutex> hold(queue->mutex);
    queue->wake.wait(hold, [queue] { return queue->done_count > 0 || queue->closed; });
    if (queue->done_count == 0) return AUDIOQUEUE_CLOSED;
    *index = queue->done[queue->done_first];
    queue->done_first = (queue->done_first + 1) % QUEUE_MAX;
    queue->done_count--;
    return AUDIOQUEUE_DONE;
}

void AudioQueue_GetPosition(AudioQueue* queue, int64_t* taken, int32_t* chunk)
{
    if (taken) *taken = queue ? queue->taken.load() : 0;
    if (chunk) *chunk = queue ? queue->chunk_frames : 0;
}

bool AudioQueue_Reset(AudioQueue* queue)
{
    if (!queue) return false;
    std::lock_guard<std::mutex> hold(queue->mutex);
    queue->refusing = true;
    while (queue->queued_count > 0) HandBack(queue);
    return true;
}

static std::atomic<bool> fail_next_close{false};

void AudioQueue_FailNextClose() { fail_next_close = true; }

bool AudioQueue_Close(AudioQueue* queue)
{
    if (!queue) return false;
    CloseDevice(queue->device);
    queue->device = 0;
    std::lock_guard<std::mutex> hold(queue->mutex);
    queue->refusing = true;
    while (queue->queued_count > 0) HandBack(queue);
    queue->closed = true;
    queue->wake.notify_all();
    return !fail_next_close.exchange(false);
}

void AudioQueue_Free(AudioQueue* queue) { delete queue; }
