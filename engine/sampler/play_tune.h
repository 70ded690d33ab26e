// Playback control and the WAV build. Playback hands the song's own units to the audio thread,
// which renders them block by block under the audio lock; the WAV build renders a private copy of
// the song on a thread of its own into a WAV file, with progress and cancel.
//
// PlayTune_* and Build_Start/Build_Cancel run on the user-interface thread.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/sampler/sample_tune.h"

// The audio output registers its lock here, so that stopping never releases the sampler while a
// block is being rendered. Without a registered output nothing renders and no lock is needed.
struct AudioLockHooks {
    bool (*is_running)();
    void (*lock)();
    void (*unlock)();
};
void PlayTune_SetAudioLock(const AudioLockHooks* hooks);  // null removes them

// Stopped, loop on, mute-unplayed on, master volume 1.0.
void PlayTune_Init();
void PlayTune_SetLoop(bool loop);
bool PlayTune_GetLoop();
// Also applies at once to a song already playing.
void PlayTune_SetMuteUnplayed(bool mute);
bool PlayTune_GetMuteUnplayed();
// Master volume, clamped to 0.0 .. 1.0.
void PlayTune_SetVolume(double volume);
// Prepares live playback of the song; false when already playing or preparation fails.
bool PlayTune_Start(const SampleRequest* request);
// Stops playback (releasing the sampler inside the audio lock); returns the position reached.
int32_t PlayTune_Stop();
bool PlayTune_IsPlaying();
// Runs `edit` (which changes event lists) so that a playing song sees the change safely: inside
// the audio lock, followed by SampleTune_SeekCursors. While stopped it simply runs it. Returns
// what `edit` returns.
int32_t PlayTune_EditEvents(int32_t (*edit)(void* context), void* context);
// While playing, starts a fade-out over `ms` milliseconds; returns the current position.
int32_t PlayTune_Fadeout(int32_t ms);

// Starts the build thread on a copy of `request` (status, callbacks and path included). False
// while a build runs or when no thread can be made. The file is written through a temporary file
// beside the path and replaces it only when the whole song was written.
bool Build_Start(const SampleRequest* request);
// While a build runs, asks it to stop; true when a build was running.
bool Build_Cancel();
bool Build_IsCancelled();
bool Build_IsRunning();
// Waits for the build thread to end (programs call it at exit; tools to wait for the result).
void Build_Wait();
// Renders the request into its WAV file on the calling thread, as the build thread does, and
// returns the status: 0 written, 1 failed, 2 cancelled (`cancel`, if given, is polled between
// blocks of frames). The file is replaced only when the whole song was written.
int32_t Build_Run(SampleRequest* request, bool (*cancel)(void* context));
// The same into a file already open for writing (standard output, say), which is written in
// place: a failure or cancel leaves what was written so far. *write_failed (optional) tells a
// failed write from a failed preparation.
int32_t Build_RunStream(SampleRequest* request, FILE* out, bool (*cancel)(void* context), bool* write_failed);
// Frames a build of the request writes: the samples in (end − start) measures.
int32_t Build_FrameCount(const SampleRequest* request);

// The text the build writes into every WAV header.
constexpr const char* BUILD_WAV_TEXT = "dorvakArrange_0300";
