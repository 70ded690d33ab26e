// dvtool render: a project or tune to a WAV file, exactly as the composer's WAV build writes it.

#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/input.h"
#include "tools/dvtool/output.h"

#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/delay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char* const RENDER_HELP =
    "Usage: dvtool render IN OUT.wav [--rate 11025|22050|44100] [--bits 8|16]\n"
    "                     [--channels 1|2] [--quiet]\n"
    "\n"
    "Renders a project (.dvarp) or tune (.dvtune) to a WAV file, exactly as the composer's\n"
    "WAV build does: from the start of the song to its play end (the last measure when one is\n"
    "set, otherwise the end of the song), once, without looping and without fading. The kind\n"
    "of IN is told by its contents, not by its name.\n"
    "\n"
    "OUT is written through a temporary file beside it and replaces it only when the whole\n"
    "song was written; a failed or interrupted render leaves an existing OUT as it was.\n"
    "OUT may be - to write the WAV to standard output (not to a terminal); it may not be IN.\n"
    "A delay longer than the engine allows (about 6 minutes at 44100 Hz) is named and the\n"
    "render refused.\n"
    "\n"
    "Options:\n"
    "  --rate N       samples per second: 11025, 22050 or 44100 (default 44100)\n"
    "  --bits N       bits per sample: 8 or 16 (default 16)\n"
    "  --channels N   1 (mono) or 2 (stereo) (default 2)\n"
    "  --quiet        no progress bar (it is shown only when standard error is a terminal)\n"
    "  --help         show this help\n"
    "\n"
    "Exit status: 0 written, 1 the song could not be read or rendered, 2 bad command line,\n"
    "130 interrupted.\n";

static const char* const COMMAND = "render";

namespace {
struct RenderOptions {
    std::string in;
    std::string out;
    int32_t rate = 44100;
    int32_t bits = 16;
    int32_t channels = 2;
    bool quiet = false;
};

struct ProgressBar {
    int32_t shown = -1;  // the percentage on screen; -1 before the first
};
}  // namespace

static volatile std::sig_atomic_t interrupted = 0;

static void OnInterrupt(int) { interrupted = 1; }
static bool InterruptRequested(void*) { return interrupted != 0; }

// The request's progress callback: a bar redrawn in place on standard error.
static void ShowProgress(int32_t percent, void* context)
{
    auto* bar = static_cast<ProgressBar*>(context);
    // The build reports 0 again once it is done; the bar never runs backwards.
    if (percent <= bar->shown) return;
    bar->shown = std::min(percent, 100);
    constexpr int32_t WIDTH = 40;
    char cells[WIDTH + 1];
    int32_t filled = bar->shown * WIDTH / 100;
    for (int32_t i = 0; i < WIDTH; i++) cells[i] = i < filled ? '#' : '.';
    cells[WIDTH] = '\0';
    std::fprintf(stderr, "\rrendering [%s] %3d%%", cells, static_cast<int>(bar->shown));
    std::fflush(stderr);
}

static int ParseOptions(int argc, char** argv, RenderOptions* options, bool* help_shown)
{
    static const int32_t rates[] = {11025, 22050, 44100};
    static const int32_t bits[] = {8, 16};
    static const int32_t channels[] = {1, 2};
    const CliOption choices[] = {
        {"--rate", nullptr, nullptr, &options->rate, rates, 3},
        {"--bits", nullptr, nullptr, &options->bits, bits, 2},
        {"--channels", nullptr, nullptr, &options->channels, channels, 2},
        {"--quiet", "-q", &options->quiet, nullptr, nullptr, 0},
    };
    std::vector<std::string> operands;
    int status = Cli_Parse(argc, argv, COMMAND, RENDER_HELP, choices, 4, &operands, 2,
                           "an input file and an output file", help_shown);
    if (status != CLI_OK || *help_shown) return status;
    options->in = operands[0];
    options->out = operands[1];
    return CLI_OK;
}

// A delay the engine would refuse to prepare makes the build fail without saying which: it is
// named here, with the length it would have.
static int CheckDelays(const std::string& in, const SampleRequest& r)
{
    for (int32_t i = 0; i < Delays_Count(); i++) {
        double length = Delay_Length(Delay_GetRecord(i), r.samples_per_second, r.beat_num, r.tempo);
        if (length <= DELAY_LENGTH_MAX) continue;
        const double rate = r.samples_per_second;
        if (!(length < 1e300))
            return Cli_Fail(COMMAND, "cannot render '%s': delay %d has no length (its frequency or the tempo is 0)",
                            in.c_str(), static_cast<int>(i));
        return Cli_Fail(COMMAND,
                        "cannot render '%s': delay %d would last %.1f seconds; a delay may last at most %.1f seconds "
                        "at %d Hz",
                        in.c_str(), static_cast<int>(i), length / rate, DELAY_LENGTH_MAX / rate,
                        static_cast<int>(r.samples_per_second));
    }
    return CLI_OK;
}

int Render_Command(int argc, char** argv)
{
    RenderOptions options;
    bool help_shown;
    int status = ParseOptions(argc, argv, &options, &help_shown);
    if (status != CLI_OK || help_shown) return status;
    bool to_stdout;
    status = Output_Check(COMMAND, options.in, options.out, &to_stdout);
    if (status != CLI_OK) return status;

    InputKind kind;
    status = Input_Require(COMMAND, options.in.c_str(), Input_IsSong, "a project or tune", &kind);
    if (status != CLI_OK) return status;
    std::string error;
    if (!Input_LoadSong(options.in.c_str(), kind, &error))
        return Cli_Fail(COMMAND, "cannot read '%s': %s", options.in.c_str(), error.c_str());

    SampleRequest request = SampleRequest_ForSong(options.channels, options.rate, options.bits);
    status = CheckDelays(options.in, request);
    if (status != CLI_OK) return status;
    int64_t data_bytes = int64_t{Build_FrameCount(&request)} * options.channels * options.bits / 8;
    if (data_bytes + static_cast<int64_t>(std::strlen(BUILD_WAV_TEXT)) + 58 > INT32_MAX)
        return Cli_Fail(COMMAND, "'%s' lasts too long for a WAV file at this format", options.in.c_str());

    ProgressBar bar;
    if (!options.quiet && isatty(STDERR_FILENO)) {
        request.progress = ShowProgress;
        request.context = &bar;
    }
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away shows as a failed write, not as a silent death.
    if (to_stdout) std::signal(SIGPIPE, SIG_IGN);

    int32_t result;
    if (to_stdout) {
        // Standard output cannot be replaced through a temporary file: written in place.
        result = Build_RunStream(&request, stdout, InterruptRequested, nullptr);
    } else {
        request.output_path = options.out;
        result = Build_Run(&request, InterruptRequested);
    }
    if (bar.shown >= 0) std::fputc('\n', stderr);

    // A signal can also break a write to a pipe; it still counts as an interruption.
    if (result == 2 || (result != 0 && interrupted)) {
        std::fprintf(stderr, "dvtool %s: interrupted; %s\n", COMMAND,
                     to_stdout ? "the output is incomplete" : "nothing was written");
        return CLI_CANCELLED;
    }
    if (result == 0) return CLI_OK;
    if (request.system_error == 0)
        return Cli_Fail(COMMAND, "cannot render '%s': the song could not be prepared", options.in.c_str());
    if (to_stdout) return Cli_Fail(COMMAND, "cannot write to standard output: %s", std::strerror(request.system_error));
    return Cli_Fail(COMMAND, "cannot write '%s': %s", options.out.c_str(), std::strerror(request.system_error));
}
