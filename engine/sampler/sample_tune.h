// The tune sampler: turns the song into samples. Preparation fixes the output format and the
// range, gathers the units and delays (the song's own for live playback, private deep copies for
// the WAV build) and rewinds them; rendering then runs frame by frame: envelopes, due events, the
// mix into one frame, and the advance of every position.
//
// Threads: live preparation runs on the user-interface thread while nothing plays; rendering runs
// on the audio thread inside the audio lock (live) or on the build thread (private copies). The
// mute setting and the master volume may be changed from another thread at any time.
#pragma once

#include <cstdint>
#include <string>

struct SampleRequest;
using BuildProgressFn = void (*)(int32_t percent, void* context);
using BuildCompletionFn = void (*)(SampleRequest* request);

struct SampleRequest {
    float tempo = 120.0f;            // beats per minute
    int32_t samples_per_second = 44100;
    int32_t bits_per_sample = 16;
    int32_t channels = 2;
    int32_t start_meas = 0;
    int32_t end_meas = 1;            // where the song ends
    int32_t repeat_meas = 0;         // where a loop returns to
    int32_t start_sample = 0;        // 0, or a position to start from instead of start_meas
    int32_t beat_num = 4;
    int32_t beat_clock = 480;
    int32_t fade_in = 0;             // milliseconds; above 0 the song fades in
    int32_t only_unit = -1;          // private mode: samples this unit alone (a stem), -1 all
    // Private mode: the song's units hold tones built at this request's format (the sound
    // output's, say), whose sound the copies take instead of building their own.
    bool song_tones = false;
    // WAV build only.
    std::string output_path;
    BuildProgressFn progress = nullptr;
    BuildCompletionFn completion = nullptr;
    void* context = nullptr;         // handed to the callbacks
    int32_t status = 0;              // 1 building, 0 written, 2 cancelled (stays 1 on failure)
    int32_t system_error = 0;        // after a failure: errno of the file operation that failed,
                                     // 0 when the song could not be prepared
};

// A request for the current song: the master's timing, measure 0 to the play measure, repeat
// measure, at the given format.
SampleRequest SampleRequest_ForSong(int32_t channels, int32_t samples_per_second, int32_t bits_per_sample);

// Prepares the sampler. `live` samples the song's own units and delays (whose tones must already
// be prepared for this format); otherwise every unit and delay is deep-copied and prepared here.
// False for an invalid measure range, an unsupported format or no memory; nothing stays prepared.
bool SampleTune_Prepare(const SampleRequest* request, bool live, bool mute_unplayed);
// Frees what preparation made (private copies included). The song's records are never freed.
void SampleTune_Release();
bool SampleTune_IsPrepared();
// Every sampled unit back to its start state: cursors at the list heads, no note, defaults.
void SampleTune_Rewind();
// direction -1 fades out, +1 fades in, 0 ends a fade; over `ms` milliseconds. A fade shorter than
// 256 samples is no fade when fading in, and immediate silence when fading out.
void SampleTune_SetFade(int32_t direction, int32_t ms);
void SampleTune_SetMuteUnplayed(bool mute);
// Master volume, 0.0 to 1.0, applied to every frame.
void SampleTune_SetMasterVolume(double volume);
double SampleTune_GetMasterVolume();
// Whether reaching the end jumps back to the repeat position (block rendering only).
void SampleTune_SetLoop(bool loop);
bool SampleTune_GetLoop();

// The four steps of one frame, in this order.
void SampleTune_StepEnvelopes();
void SampleTune_DispatchEvents();
// Writes one sample per channel (1 or 2 bytes each, channels interleaved) to `frame`.
void SampleTune_MixFrame(uint8_t* frame);
// Advances by one sample; true while the position is before the end.
bool SampleTune_Advance();

// Renders `frames` frames (the four steps each) into `out`, exactly as the steps one by one
// would, without looping and without the playback offset. Returns the frames written.
int32_t SampleTune_RenderFrames(uint8_t* out, int32_t frames);
// The playback renderer for device buffers: fills both byte ranges (the second may be empty) with
// frames, applies the playback offset, and jumps to the repeat position at the end while the loop
// setting is on.
void SampleTune_RenderBlock(uint8_t* first, int32_t first_bytes, uint8_t* second, int32_t second_bytes);
// The playback offset step for one frame, shared with the operation sounds: every other frame
// raises each sample by one step (8-bit samples below 255 by 1, 16-bit below 32511 by 256).
void SampleTune_AlternateOffset(uint8_t* frame, int32_t channels, int32_t bits_per_sample);

void SampleTune_JumpToRepeat();
// After the event lists changed during playback (under the audio lock): every unit's cursors move
// to the first event after the clock already played, so no freed record is read and nothing that
// already sounded sounds again.
void SampleTune_SeekCursors();
// True when a fade-out has reached silence or the position has reached the end.
bool SampleTune_IsEnd();
// The song clock at the current position (0 when the timing is degenerate).
int32_t SampleTune_GetClock();
int32_t SampleTune_GetSample();
int32_t SampleTune_GetEndSample();
