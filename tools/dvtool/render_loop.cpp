// dvtool render --loop, and OGG or FLAC output: the render jobs of render_job.h on the command
// line.
#include "tools/dvtool/cli.h"
#include "tools/dvtool/render_job.h"
#include "tools/dvtool/render_local.h"

#include "engine/sampler/play_tune.h"

#include <cstdio>
#include <cstring>

// Names the command in the messages of this file.
static const char* const COMMAND = "render";

// An interrupt is tested first, then success, then the reasons for a failure. Even after a signal,
// a result of 0 stays a success, since the whole output was written.
int Render_Report(const std::string& in, const std::string& out, int32_t result, int32_t system_error,
                  const std::string& encoder_error)
{
    const bool to_stdout = out == "-";
    // A signal can also break a write to a pipe; it still counts as an interruption.
    if (result == 2 || (result != 0 && Render_Interrupted())) {
        std::fprintf(stderr, "dvtool %s: interrupted; %s\n", COMMAND,
                     to_stdout ? "the output is incomplete" : "nothing was written");
        return CLI_CANCELLED;
    }
    if (result == 0) return CLI_OK;
    // The system's reason says it best; the encoder's own words only when there is none.
    std::string reason = system_error != 0 ? std::strerror(system_error) : encoder_error;
    // No reason from either side is how RenderJob_Write reports that preparing failed, so the
    // message names the input instead of the output.
    if (reason.empty()) return Cli_Fail(COMMAND, "cannot render '%s': the song could not be prepared", in.c_str());
    if (to_stdout) return Cli_Fail(COMMAND, "cannot write to standard output: %s", reason.c_str());
    return Cli_Fail(COMMAND, "cannot write '%s': %s", out.c_str(), reason.c_str());
}

// Frames that fit a WAV file of this format.
static bool FitsWav(int64_t frames, const SampleRequest& r)
{
    // With 64-bit frames the product cannot wrap for counts within INT32_MAX: ten seconds at 44100
    // Hz, stereo and 16 bits make 1,764,000 bytes.
    int64_t data_bytes = frames * r.channels * r.bits_per_sample / 8;
    return data_bytes + static_cast<int64_t>(std::strlen(BUILD_WAV_TEXT)) + 58 + 68 <= INT32_MAX;
}

// Expects a loaded song whose delays were already checked, as Render_Command does. The refusals
// come first, then the notes, then the render, so a note is printed only for a render that goes
// ahead.
int Render_Job(const RenderOptions& options, const SampleRequest& request, EncodeKind kind, bool to_stdout)
{
    RenderJob job;
    job.request = request;
    job.kind = kind;
    job.quality = options.quality >= 0 ? options.quality : 5;
    job.loop = options.loop;
    // Has to precede the frame count, which for a loop is the end of the layout found here.
    if (job.loop && !RenderJob_FindLoop(request, &job.layout))
        return Cli_Fail(COMMAND, "cannot render '%s': the song has no loop to play (no length from the repeat measure "
                        "to the play end)", options.in.c_str());
    int64_t frames = RenderJob_FrameCount(&job);
    // The first limit holds for OGG and FLAC too, because WriteFrames counts in 32 bits: about
    // 13.5 hours at 44100 Hz. A WAV meets its size limit in bytes long before that at the higher
    // formats.
    if (frames > INT32_MAX || (kind == ENCODE_WAV && !FitsWav(frames, request)))
        return Cli_Fail(COMMAND, "'%s' lasts too long for a %s file at this format", options.in.c_str(),
                        Encode_KindName(kind));
    if (job.loop && !job.layout.exact) {
        // Notes go to standard error, since standard output may be carrying the WAV itself.
        std::fprintf(stderr,
                     "dvtool %s: note: the echoes of '%s' never settle (a delay feeds back too much); the loop is the "
                     "second pass and matches the player's first two passes only\n",
                     COMMAND, options.in.c_str());
    }
    if (job.loop && kind != ENCODE_WAV) {
        std::fprintf(stderr, "dvtool %s: note: %s files cannot mark a loop; loop from frame %lld to frame %lld\n",
                     COMMAND, Encode_KindName(kind), static_cast<long long>(job.layout.start),
                     static_cast<long long>(job.layout.end));
    }

    ProgressBar bar;
    // The bar is attached to the job's own copy of the request, the one that RenderJob_Write
    // renders from.
    Render_Start(options, &job.request, &bar, to_stdout);
    int32_t result = RenderJob_Write(&job, options.out, to_stdout ? stdout : nullptr, Render_InterruptRequested);
    if (bar.shown >= 0) std::fputc('\n', stderr);
    return Render_Report(options.in, options.out, result, job.system_error, job.encoder_error);
}
