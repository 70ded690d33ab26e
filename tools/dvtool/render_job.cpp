/*
 * Renders a prepared song block by block into a WAV stream or an encoder, and keeps the reason
 * when that fails. RenderJob_Write prepares the sampler, lets WriteFrames pull the frames, and
 * releases the sampler on success, failure and cancel alike. A named file goes through
 * SafeSave_Write, which calls WriteFile with a temporary path; a stream is written directly. For a
 * loop, RenderJob_FindLoop must have filled the job's layout first, because the frame count and
 * the WAV header are read from it.
 */
#include "tools/dvtool/render_job.h"

#include "engine/base/safe_save.h"
#include "engine/materials/wav.h"
#include "engine/sampler/frame_out.h"
#include "engine/sampler/play_tune.h"

#include <algorithm>
#include <cerrno>
#include <vector>

// The && keeps SampleLoop_Find from running on a sampler that was not prepared. The sampler is
// released either way, so RenderJob_Write has to prepare it again.
bool RenderJob_FindLoop(const SampleRequest& request, SampleLoop* layout)
{
    bool found = SampleTune_Prepare(&request, false, false) && SampleLoop_Find(layout);
    SampleTune_Release();
    return found;
}

int64_t RenderJob_FrameCount(const RenderJob* job)
{
    return job->loop ? job->layout.end : Build_FrameCount(&job->request);
}

namespace {
// One of `stream` and `encode` is set by the time WriteFrames runs; a non-null `stream` selects
// the WAV branch.
struct Target {
    RenderJob* job;
    FILE* stream;        // WAV
    EncodeFile* encode;  // OGG, FLAC
    bool (*cancel)(void* context);
};
}  // namespace

static void Progress(const RenderJob* job, int32_t percent)
{
    if (job->request.progress) job->request.progress(percent, job->request.context);
}

static void RenderSongBlock(uint8_t* out, int32_t frames) { SampleTune_RenderFrames(out, frames); }
static void RenderLoopBlock(uint8_t* out, int32_t frames) { SampleLoop_Render(out, frames); }

// Renders every frame of the prepared sampler into the target. 0 written, 1 failed, 2 cancelled.
static int32_t WriteFrames(Target* t)
{
    RenderJob* job = t->job;
    const SampleRequest& r = job->request;
    // The narrowing relies on the caller having refused counts above INT32_MAX, as Render_Job
    // does.
    const auto frames = static_cast<int32_t>(RenderJob_FrameCount(job));
    const int32_t frame_bytes = r.channels * r.bits_per_sample / 8;
    void (*render)(uint8_t* out, int32_t frames) = job->loop ? RenderLoopBlock : RenderSongBlock;
    if (t->stream) {
        bool header = job->loop ? Wav_WriteLoopHeader(t->stream, r.channels, r.samples_per_second, r.bits_per_sample,
                                                      frames, BUILD_WAV_TEXT, static_cast<int32_t>(job->layout.start),
                                                      static_cast<int32_t>(job->layout.end))
                                : Wav_WriteHeader(t->stream, r.channels, r.samples_per_second, r.bits_per_sample,
                                                  frames, BUILD_WAV_TEXT, nullptr);
        if (!header) return 1;
        FrameOut out{t->stream, frames, frame_bytes, render, t->cancel, r.progress, r.context};
        return FrameOut_Write(&out);
    }
    // Sized for a full block; the last one may fill only part of it. Stereo at 16 bits makes 2 *
    // 16 / 8 = 4 bytes a frame.
    std::vector<uint8_t> block(static_cast<size_t>(FRAME_OUT_BLOCK_FRAMES * frame_bytes));
    int32_t last_percent = 0;
    for (int32_t done = 0; done < frames;) {
        if (t->cancel && t->cancel(r.context)) return 2;
        int32_t count = std::min(FRAME_OUT_BLOCK_FRAMES, frames - done);
        render(block.data(), count);
        if (!Encode_Write(t->encode, block.data(), count, &job->encoder_error)) return 1;
        done += count;
        // Widened first: in 32 bits, done * 100 would overflow beyond 21,474,836 frames, about 8
        // minutes at 44100 Hz.
        int32_t percent = static_cast<int32_t>(int64_t{done} * 100 / frames);
        if (percent != last_percent) Progress(job, last_percent = percent);
    }
    return 0;
}

namespace {
struct FileJob {
    Target target;
    // Starts as failed, so an open that fails before any frame is written is not taken for a
    // success or a cancel.
    int32_t result = 1;
};
}  // namespace

static bool WriteFile(const char* temp_path, void* context)
{
    auto* f = static_cast<FileJob*>(context);
    RenderJob* job = f->target.job;
    const SampleRequest& r = job->request;
    errno = 0;
    if (job->kind == ENCODE_WAV) {
        f->target.stream = std::fopen(temp_path, "wb");
        if (!f->target.stream) return false;
        f->result = WriteFrames(&f->target);
        // fclose writes out what is still buffered, so a full disk may show only here. A cancel
        // (2) keeps its own result.
        if (std::fclose(f->target.stream) != 0 && f->result == 0) f->result = 1;
        return f->result == 0;
    }
    f->target.encode = Encode_Open(temp_path, job->kind, r.channels, r.samples_per_second, r.bits_per_sample,
                                   job->quality, &job->encoder_error);
    if (!f->target.encode) return false;
    f->result = WriteFrames(&f->target);
    // Closing the encoder may change errno, so the reason of the failed write is kept across it
    // and put back below.
    int saved = errno;
    std::string close_error;
    if (!Encode_Close(f->target.encode, &close_error) && f->result == 0) {
        f->result = 1;
        job->encoder_error = close_error;
    }
    if (saved) errno = saved;
    return f->result == 0;
}

// The error fields tell the failures apart: when the song cannot be prepared, both stay empty, and
// Render_Report words its message by that.
int32_t RenderJob_Write(RenderJob* job, const std::string& path, FILE* stream, bool (*cancel)(void* context))
{
    job->system_error = 0;
    job->encoder_error.clear();
    Progress(job, 0);
    int32_t status = 1;
    if (SampleTune_Prepare(&job->request, false, false)) {
        if (stream) {
            Target target{job, stream, nullptr, cancel};
            errno = 0;
            status = WriteFrames(&target);
            // EIO stands in when no errno was set, since 0 would read as a song that could not be
            // prepared.
            if (status == 1) job->system_error = errno ? errno : EIO;
        } else {
            FileJob f{{job, nullptr, nullptr, cancel}};
            if (SafeSave_Write(path.c_str(), WriteFile, &f)) status = 0;
            else if (f.result == 2) status = 2;
            else job->system_error = errno;
        }
    }
    SampleTune_Release();
    Progress(job, 0);
    return status;
}
