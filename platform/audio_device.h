// The sound device, in the two stream models of the sound settings:
//
// - a looping buffer of two halves ("direct sound"): the device plays the buffer round and round
//   and signals each half it has consumed; the feeder locks that half, refills it and unlocks it;
// - a queue of buffers ("wave mapper"): the feeder writes buffers, the device plays them in turn
//   and hands each one back when it has played it.
//
// The feeder thread, the audio lock and what goes into the buffers belong to the caller
// (engine/audio). A device never plays bytes that are being written: when a half or buffer is
// not ready in time the device waits for it, playing silence meanwhile, and the unlock or write
// that ends the wait reports that it came too late.
//
// Threads: open, play, stop, reset and close on the controlling thread; wait, lock, unlock and
// write on the feeder thread. Stop, reset and close wake a feeder blocked in a wait.
#pragma once

#include <cstdint>

struct AudioDeviceFormat {
    int32_t channels;            // 1 or 2, interleaved
    int32_t samples_per_second;
    int32_t bits_per_sample;     // 8 (unsigned, silence 128) or 16 (signed little-endian)
};

// Whether a device can be opened at all (a sound system is there) and takes the format. Opens
// nothing that stays open.
bool AudioDevice_Query(const AudioDeviceFormat* format);

// Frames the device takes at a time for a stream refilled in units of `refill_frames`: the
// largest power of two no larger than a quarter of the whole two-unit buffer (half a unit), at
// least 16 and at most 512. The device's own buffer thus follows the chosen buffer instead of a
// larger default of the sound system, and a refill has more than half a unit's time to come.
int32_t AudioDevice_ChunkFrames(int32_t refill_frames);

// Raises the calling thread to the highest scheduling priority the system grants it (real-time
// if allowed, otherwise the lowest nice value allowed). Returns a short description of what was
// granted, for the log (a string constant).
const char* AudioDevice_RaiseThreadPriority();

// ---- looping buffer ---------------------------------------------------------------------------

struct AudioLoop;

enum AudioLoopEvent {
    AUDIOLOOP_AT_START,  // the play position reached offset 0: the second half was consumed
    AUDIOLOOP_AT_HALF,   // the play position reached the middle: the first half was consumed
    AUDIOLOOP_STOPPED,   // playback was stopped; the feeder ends
};

// Opens the default device with a looping buffer of two halves of `half_bytes` bytes (a whole
// number of frames), filled with silence, not yet playing. Null when there is no device, the
// format is refused or memory runs out.
AudioLoop* AudioLoop_Open(const AudioDeviceFormat* format, int32_t half_bytes);
// Starts playing from offset 0, looping.
bool AudioLoop_Play(AudioLoop* loop);
// Blocks until a half has been consumed or playback stops. Each consumption is reported once, in
// the order it happened.
AudioLoopEvent AudioLoop_Wait(AudioLoop* loop);
// Locks `bytes` bytes at `offset` for writing, as one or two ranges (the second empty when the
// range does not wrap). False when the range is outside the buffer or already locked.
bool AudioLoop_Lock(AudioLoop* loop, int32_t offset, int32_t bytes, uint8_t** first, int32_t* first_bytes,
                    uint8_t** second, int32_t* second_bytes);
// Unlocks what AudioLoop_Lock gave; the device may play it from now on. Returns true when the
// device had already wanted to play it (the refill came too late).
bool AudioLoop_Unlock(AudioLoop* loop, uint8_t* first, int32_t first_bytes, uint8_t* second, int32_t second_bytes);
// Replaces the buffer by one of two halves of `half_bytes` bytes (a whole number of frames, no
// fewer than now), played from its start: first what the old buffer held and the device had not
// played yet, then silence. When that fits the first half, the second is reported consumed at
// once, for the feeder to fill while the first plays. For the feeder, to give a device that
// keeps waiting for refills a longer buffer. False (the old buffer kept) for a bad size, while a
// half is locked, or when memory runs out.
bool AudioLoop_Resize(AudioLoop* loop, int32_t half_bytes);
// Frames the device has taken since it opened, silence it played while waiting included
// (`taken`), and frames it takes at a time (`chunk`); either optional. Frame `taken` reaches the
// ear about one chunk after the device took it. Any thread.
void AudioLoop_GetPosition(AudioLoop* loop, int64_t* taken, int32_t* chunk);
// Stops playing and wakes the feeder with AUDIOLOOP_STOPPED (also every later wait).
void AudioLoop_Stop(AudioLoop* loop);
// Closes the device and frees the loop. Call after the feeder has ended. Accepts null.
void AudioLoop_Close(AudioLoop* loop);

// ---- queue of buffers -------------------------------------------------------------------------

struct AudioQueue;

enum AudioQueueEvent {
    AUDIOQUEUE_DONE,    // a written buffer has been played (or dropped by a reset)
    AUDIOQUEUE_CLOSED,  // the device was closed; the feeder ends
};

// Opens the default device for queued buffers of `buffer_frames` frames (the device's chunk
// follows it, as for the looping buffer). It starts playing at the first write. Null when there
// is no device, the format is refused or memory runs out.
AudioQueue* AudioQueue_Open(const AudioDeviceFormat* format, int32_t buffer_frames);
// Queues `bytes` bytes of `data` (owned by the caller, untouched by it until handed back) under
// the caller's number `index`. `late` (optional) tells whether the device had run dry waiting
// for it (the write came too late). False, queueing nothing, for `index` outside 0..31 or after a
// reset or close has begun.
bool AudioQueue_Write(AudioQueue* queue, int32_t index, const uint8_t* data, int32_t bytes, bool* late);
// Blocks until a buffer is handed back (its number in `index`) or the device is closed.
AudioQueueEvent AudioQueue_Wait(AudioQueue* queue, int32_t* index);
// As AudioLoop_GetPosition, for the queue.
void AudioQueue_GetPosition(AudioQueue* queue, int64_t* taken, int32_t* chunk);
// Stops playback and hands back every queued buffer at once. Later writes are refused.
bool AudioQueue_Reset(AudioQueue* queue);
// Closes the device; buffers still queued are handed back first, then the feeder gets
// AUDIOQUEUE_CLOSED. The queue stays allocated for the feeder until AudioQueue_Free.
bool AudioQueue_Close(AudioQueue* queue);
// Frees the queue. Call after the feeder has ended. Accepts null.
void AudioQueue_Free(AudioQueue* queue);

// Test hook: the next AudioQueue_Close closes the device as always but reports failure, as a
// device that will not close would (this platform's devices always close).
void AudioQueue_FailNextClose();
