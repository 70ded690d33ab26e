/*
 * Drives the sampler for live playback and for rendering a song to WAV, the latter on the calling
 * thread or on one background thread. Playback and the background build each have an atomic state:
 * playback is marked as playing once the sampler is prepared and as stopped after its release, and
 * a build goes from idle to running, perhaps to cancel, and back to idle. Changes to a playing
 * tune are made under the audio lock hooks, since the audio thread moves the same sampler. Both
 * build paths prepare the sampler, write through WriteFrames and then release it.
 */
#include "engine/sampler/play_tune.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include "engine/base/log.h"
#include "engine/base/safe_save.h"
#include "engine/materials/wav.h"
#include "engine/sampler/frame_out.h"

enum PlayState { PLAY_STOPPED, PLAY_PLAYING, PLAY_STOPPING };
enum BuildState { BUILD_IDLE, BUILD_RUNNING, BUILD_CANCEL };

static std::atomic<int> play_state{PLAY_STOPPED};
// Kept here as well as in the sampler, because PlayTune_Start passes it to SampleTune_Prepare.
// Builds pass false instead.
static bool mute_unplayed = true;
static AudioLockHooks audio_lock = {nullptr, nullptr, nullptr};

static std::atomic<int> build_state{BUILD_IDLE};
static std::thread build_thread;
static SampleRequest build_request;

void PlayTune_SetAudioLock(const AudioLockHooks* hooks)
{
    audio_lock = hooks ? *hooks : AudioLockHooks{nullptr, nullptr, nullptr};
}

void PlayTune_Init()
{
    play_state = PLAY_STOPPED;
    SampleTune_SetLoop(true);
    PlayTune_SetMuteUnplayed(true);
    SampleTune_SetMasterVolume(1.0);
}

void PlayTune_SetLoop(bool loop) { SampleTune_SetLoop(loop); }
bool PlayTune_GetLoop() { return SampleTune_GetLoop(); }

void PlayTune_SetMuteUnplayed(bool mute)
{
    mute_unplayed = mute;
    SampleTune_SetMuteUnplayed(mute);
}

bool PlayTune_GetMuteUnplayed() { return mute_unplayed; }
void PlayTune_SetVolume(double volume) { SampleTune_SetMasterVolume(volume); }

bool PlayTune_Start(const SampleRequest* request)
{
    Log_Write("PlayTune_Start();");
    if (play_state != PLAY_STOPPED) return false;
    if (!SampleTune_Prepare(request, true, mute_unplayed)) return false;
    // Set only after the sampler is prepared, so a failed start leaves the state stopped and can
    // be tried again.
    play_state = PLAY_PLAYING;
    return true;
}

int32_t PlayTune_Stop()
{
    Log_Write("PlayTune_Stop();");
    if (play_state == PLAY_PLAYING) {
        // In this state PlayTune_IsPlaying still says true and PlayTune_Start refuses, so the
        // sampler is not prepared again during its release.
        play_state = PLAY_STOPPING;
        // The answer is kept so that unlock matches lock even if audio starts or stops in between.
        // Without an is_running hook no lock is taken.
        bool locked = audio_lock.is_running && audio_lock.is_running();
        if (locked) audio_lock.lock();
        Log_Write("PlayTune_Stop( enter critical );");
        SampleTune_Release();
        if (locked) audio_lock.unlock();
        Log_Write("PlayTune_Stop( leave critical );");
        play_state = PLAY_STOPPED;
        Log_Write("PlayTune_Stop( return TRUE );");
    }
    return SampleTune_GetSample();
}

bool PlayTune_IsPlaying() { return play_state != PLAY_STOPPED; }

// Runs the edit and returns its result. During playback the cursors are sought again before the
// lock is let go, so rendering does not go on with positions from before the edit. Otherwise the
// edit runs without lock or seek.
int32_t PlayTune_EditEvents(int32_t (*edit)(void* context), void* context)
{
    if (play_state != PLAY_PLAYING) return edit(context);
    bool locked = audio_lock.is_running && audio_lock.is_running();
    if (locked) audio_lock.lock();
    int32_t result = edit(context);
    SampleTune_SeekCursors();
    if (locked) audio_lock.unlock();
    return result;
}

int32_t PlayTune_Fadeout(int32_t ms)
{
    // The position moves on the audio thread: read it inside the same lock.
    bool locked = audio_lock.is_running && audio_lock.is_running();
    if (locked) audio_lock.lock();
    if (play_state == PLAY_PLAYING) SampleTune_SetFade(-1, ms);
    int32_t position = SampleTune_GetSample();
    if (locked) audio_lock.unlock();
    return position;
}

// ---- WAV build --------------------------------------------------------------------------------

int32_t Build_FrameCount(const SampleRequest* r)
{
    // Two measures of 4 beats at tempo 120 and 44100 Hz give 44100 * 60 * 8 / 120 = 176400 frames.
    if (r->tempo == 0.0f) return 0;
    double frames = r->samples_per_second * 60.0 * (static_cast<double>(r->end_meas - r->start_meas) * r->beat_num) /
                    r->tempo;
    // Written as a negation so that NaN gives 0 too, like an end at or before the start. The clamp
    // below is needed because converting an out-of-range double to an integer is undefined.
    if (!(frames > 0.0)) return 0;
    return frames >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(frames);
}

static void Progress(const SampleRequest* r, int32_t percent)
{
    if (r->progress) r->progress(percent, r->context);
}

static void RenderBlock(uint8_t* out, int32_t frames) { SampleTune_RenderFrames(out, frames); }

// Writes the header and every frame of the prepared sampler to `file`. Returns 0 when all was
// written, 2 when cancelled, 1 when a write failed.
static int32_t WriteFrames(SampleRequest* r, FILE* file, bool (*cancel)(void* context))
{
    int32_t frames = Build_FrameCount(r);
    if (!Wav_WriteHeader(file, r->channels, r->samples_per_second, r->bits_per_sample, frames, BUILD_WAV_TEXT,
                         nullptr)) {
        return 1;
    }
    FrameOut out{file, frames, r->channels * r->bits_per_sample / 8, RenderBlock, cancel, r->progress,
                 r->context};
    return FrameOut_Write(&out);
}

// Leaves `out` open for the caller. A failed prepare returns status 1 with write_failed false and
// system_error 0, which tells it apart from a failed write.
int32_t Build_RunStream(SampleRequest* r, FILE* out, bool (*cancel)(void* context), bool* write_failed)
{
    r->status = 1;
    r->system_error = 0;
    if (write_failed) *write_failed = false;
    Progress(r, 0);
    if (SampleTune_Prepare(r, false, false)) {
        // Cleared so that an old error is not reported for this write. A header refused for its
        // size need not set errno, hence the EIO fallback below.
        errno = 0;
        int32_t result = WriteFrames(r, out, cancel);
        if (result != 1) r->status = result;
        else if (write_failed) *write_failed = true;
        if (result == 1) r->system_error = errno ? errno : EIO;
    }
    SampleTune_Release();
    Progress(r, 0);
    return r->status;
}

namespace {
struct BuildJob {
    SampleRequest* request;
    bool (*cancel)(void* context);
    int32_t result;
};
}  // namespace

static bool WriteBuild(const char* temp_path, void* context)
{
    auto* job = static_cast<BuildJob*>(context);
    FILE* file = std::fopen(temp_path, "wb");
    if (!file) return false;
    job->result = WriteFrames(job->request, file, job->cancel);
    // A failed close spoils a finished file but does not hide a cancel, which stays 2. Both make
    // the callback return false, so SafeSave_Write does not replace the target.
    if (std::fclose(file) != 0 && job->result == 0) job->result = 1;
    return job->result == 0;
}

int32_t Build_Run(SampleRequest* r, bool (*cancel)(void* context))
{
    r->status = 1;
    r->system_error = 0;
    Progress(r, 0);
    // The result starts at 1 so that a temporary file that cannot be opened counts as a failure.
    BuildJob job{r, cancel, 1};
    if (SampleTune_Prepare(r, false, false)) {
        if (SafeSave_Write(r->output_path.c_str(), WriteBuild, &job)) r->status = 0;
        else if (job.result == 2) r->status = 2;
        else r->system_error = errno;
    }
    SampleTune_Release();
    Progress(r, 0);
    return r->status;
}

static bool BuildCancelRequested(void*) { return build_state == BUILD_CANCEL; }

static void BuildThread()
{
#ifdef __linux__
    // The build yields to everything else, the user interface first.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
    Build_Run(&build_request, BuildCancelRequested);
    if (build_request.completion) build_request.completion(&build_request);
    // Set last: until the completion callback returns, Build_Start refuses and cannot overwrite
    // the request in use. The callback must not call Build_Wait, as a thread cannot join itself.
    build_state = BUILD_IDLE;
}

bool Build_Start(const SampleRequest* request)
{
    if (build_state != BUILD_IDLE) return false;
    // A finished thread stays joinable, and assigning over a joinable std::thread ends the
    // process.
    if (build_thread.joinable()) build_thread.join();
    build_request = *request;
    build_state = BUILD_RUNNING;
    try {
        build_thread = std::thread(BuildThread);
    } catch (const std::system_error&) {
        build_state = BUILD_IDLE;
        return false;
    }
    return true;
}

bool Build_Cancel()
{
    // Only a running build can be cancelled. A plain store could land after the thread has set
    // idle and leave the state at cancel, blocking every later start. The build itself stops at
    // its next check, before a block of frames.
    int expected = BUILD_RUNNING;
    return build_state.compare_exchange_strong(expected, BUILD_CANCEL);
}

bool Build_IsCancelled() { return build_state == BUILD_CANCEL; }
bool Build_IsRunning() { return build_state != BUILD_IDLE; }

void Build_Wait()
{
    if (build_thread.joinable()) build_thread.join();
}
