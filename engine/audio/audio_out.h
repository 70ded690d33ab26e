// The audio output stream: plays whatever the sampler renders, or silence, with the operation
// sounds on top, through the sound device in one of two back ends — a looping buffer of two
// halves ("direct sound") or two buffers queued in turn ("wave mapper"). A feeder thread at the
// highest priority the system grants refills each half or buffer the device has consumed, under
// the audio lock, without allocating; after each refill it calls the notify callback, outside the
// lock, with the song clock and whether the song has ended.
//
// Threads: Start, Stop and GetFormat on the user-interface thread. Lock/Unlock from any thread
// but the feeder. The notify callback runs on the feeder thread; it may take the audio lock (for
// example through PlayTune_Stop) but must not call AudioOut_Stop.
#pragma once

#include <cstdint>

// Called after every refill, on the feeder thread: the clock reached and whether the song has
// ended (a fade-out reached silence, or the end position was passed).
using AudioNotifyFn = void (*)(int32_t clock, bool ended);

struct AudioConfig {
    void* window = nullptr;          // owner window; this platform's device needs none
    int32_t channels = 2;            // 1 or 2
    int32_t samples_per_second = 44100;
    int32_t bits_per_sample = 16;    // 8 or 16
    int32_t buffer_frames = 440;     // frames per half (direct sound) or per buffer (wave mapper)
    AudioNotifyFn notify = nullptr;  // or none
    int32_t use_direct_sound = 1;    // nonzero: the looping buffer; 0: the queued buffers
};

// Frames of one buffer half for a buffer time in seconds: samples per second × seconds / 2,
// truncated to an even number (at least 1 for any positive time). The buffer time is the whole buffer, both halves, so it is also the longest a new
// sound waits before the device takes it.
int32_t AudioOut_BufferFrames(int32_t samples_per_second, float buffer_seconds);

// When a refill comes too late, the buffer grows one step — twice as long, at most a second in
// all — for the rest of the run, and the debug log says so: a machine too slow for the buffer
// gets more delay instead of gaps. AudioOut_GetFormat reports the grown length.
//
// Starts the output with `slots` operation-sound slots of `tones_per_slot` tones each (the
// composer passes 8 and 2). False — with nothing left running or allocated — when already
// running, for a format outside 1–2 channels, 8/16 bits or a buffer of no frames, or when there
// is no sound device or it refuses the format.
bool AudioOut_Start(const AudioConfig* config, int32_t slots, int32_t tones_per_slot);
// Stops the output and waits for the feeder thread to end; false when not running.
bool AudioOut_Stop();
bool AudioOut_IsRunning();
// The running format (each output optional), with the buffer frames as they are now (grown after
// late refills); zeros and false when not running.
bool AudioOut_GetFormat(int32_t* channels, int32_t* samples_per_second, int32_t* bits_per_sample,
                        int32_t* buffer_frames);
// Where the device is: frames it has taken since the output started, silence included (`taken`),
// and frames it takes at a time (`chunk`); either optional. A frame reaches the ear about one
// chunk after it was taken. Zeros and false when not running. User-interface thread.
bool AudioOut_GetDevicePosition(int64_t* taken, int32_t* chunk);
// Enters the audio lock, which the feeder holds for each refill; returns whether the output runs.
// Always paired with AudioOut_Unlock, running or not.
bool AudioOut_Lock();
void AudioOut_Unlock();

// Shows a message the output must not keep to itself: `text` with `caption` ("release
// WAVEMAPPER", "fatal" when the queued-buffer device will not close). Called on the thread that
// stopped the output.
using AudioMessageFn = void (*)(const char* text, const char* caption);
// The programs give their message box here; with none (or null) such a message goes to standard
// error. The debug log gets it either way.
void AudioOut_SetMessageHandler(AudioMessageFn show);

// Refills that came too late — the device had already wanted the half or buffer — since the
// output was started (kept after a stop until the next start). Each is also written to the
// debug log.
int64_t AudioOut_GetLateRefills();
// Refills done since the output was started.
int64_t AudioOut_GetRefills();
