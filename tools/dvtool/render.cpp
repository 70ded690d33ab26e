// dvtool render: a project or tune to a WAV file, exactly as the composer's WAV build writes it.

#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/input.h"
#include "tools/dvtool/output.h"
#include "tools/dvtool/render_local.h"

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
    "Usage: dvtool render IN OUT.wav|OUT.ogg|OUT.flac [--loop] [--quality 0-10]\n"
    "       dvtool render IN --stems DIR [--loop]\n"
    "                     [--rate 11025|22050|44100] [--bits 8|16] [--channels 1|2] [--quiet]\n"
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
    "OUT ending in .ogg or .flac is written as OGG Vorbis or FLAC; any other name is a WAV.\n"
    "\n"
    "--loop writes the song as a looping playback plays it: the intro, then the loop body\n"
    "from the repeat measure to the play end, marked as a loop in the WAV's smpl chunk, so\n"
    "that a game that loops it plays exactly what dorvak's player plays. When the first\n"
    "pass of the body sounds different from the later ones (a note held over the repeat\n"
    "measure, echoes of the previous pass), the file holds the passes before the one that\n"
    "repeats, and the loop starts later.\n"
    "\n"
    "--stems DIR writes one WAV per unit (DIR/NN-name.wav, NN the unit number) and the mix\n"
    "(DIR/mix.wav), all of one length; each unit's echoes are its own. DIR is made when\n"
    "missing.\n"
    "\n"
    "Options:\n"
    "  --rate N       samples per second: 11025, 22050 or 44100 (default 44100)\n"
    "  --bits N       bits per sample: 8 or 16 (default 16)\n"
    "  --channels N   1 (mono) or 2 (stereo) (default 2)\n"
    "  --loop         write the looping playback with its loop marked (see above)\n"
    "  --stems DIR    write each unit and the mix into DIR\n"
    "  --quality N    OGG: 0 (smallest) to 10 (best sound); FLAC: 0 (fastest) to 10\n"
    "                 (smallest file) (default 5)\n"
    "  --quiet        no progress bar (it is shown only when standard error is a terminal)\n"
    "  --help         show this help\n"
    "\n"
    "Exit status: 0 written, 1 the song could not be read or rendered, 2 bad command line,\n"
    "130 interrupted.\n";

static const char* const COMMAND = "render";

// Written by the signal handler and polled by the render through Render_InterruptRequested. A
// volatile sig_atomic_t is what a handler may portably write, so the handler does nothing but set
// it. It is not cleared here again, so an interrupt that came once holds until the process ends.
static volatile std::sig_atomic_t interrupted = 0;

static void OnInterrupt(int) { interrupted = 1; }
bool Render_InterruptRequested(void*) { return interrupted != 0; }

// The context must be the ProgressBar given to Render_Start. Its `shown` starts at -1, so the
// first report of 0 already draws an empty bar, and a repeated percentage draws nothing.
void Render_ShowProgress(int32_t percent, void* context)
{
    auto* bar = static_cast<ProgressBar*>(context);
    // The build reports 0 again once it is done; the bar never runs backwards.
    if (percent <= bar->shown) return;
    // The cap keeps `filled` within WIDTH even if a caller reports more than 100.
    bar->shown = std::min(percent, 100);
    constexpr int32_t WIDTH = 40;
    char cells[WIDTH + 1];
    // Integer division rounds down: 57 percent gives 57 * 40 / 100 = 22 cells, and the last cell
    // fills only at 100.
    int32_t filled = bar->shown * WIDTH / 100;
    for (int32_t i = 0; i < WIDTH; i++) cells[i] = i < filled ? '#' : '.';
    cells[WIDTH] = '\0';
    // The carriage return goes back to the start of the line without ending it. %3d keeps the
    // length constant, so each redraw covers the previous one completely; the callers print the
    // newline when the render is over.
    std::fprintf(stderr, "\rrendering [%s] %3d%%", cells, static_cast<int>(bar->shown));
    std::fflush(stderr);
}

// Fills `options` from the command line and then checks the rules that span several options, which
// the table alone cannot express. The defaults set in RenderOptions stay for whatever is not
// given.
static int ParseOptions(int argc, char** argv, RenderOptions* options, bool* help_shown)
{
    static const int32_t rates[] = {11025, 22050, 44100};
    static const int32_t bits[] = {8, 16};
    static const int32_t channels[] = {1, 2};
    static const int32_t qualities[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The rows point straight into `options`, so parsing stores the values there. A value table
    // and the count beside it belong together, as do the rows and the 7 passed to Cli_ParseRange:
    // adding a rate or an option means changing both.
    const CliOption choices[] = {
        {"--rate", nullptr, nullptr, &options->rate, rates, 3},
        {"--bits", nullptr, nullptr, &options->bits, bits, 2},
        {"--channels", nullptr, nullptr, &options->channels, channels, 2},
        {"--quiet", "-q", &options->quiet, nullptr, nullptr, 0},
        {"--loop", nullptr, &options->loop, nullptr, nullptr, 0},
        {"--quality", nullptr, nullptr, &options->quality, qualities, 11},
        {"--stems", nullptr, nullptr, nullptr, nullptr, 0, &options->stems},
    };
    std::vector<std::string> operands;
    // One or two operands are accepted here because the right number depends on --stems: one with
    // it, two without. The checks below settle which.
    int status = Cli_ParseRange(argc, argv, COMMAND, RENDER_HELP, choices, 7, &operands, 1, 2,
                                "an input file and an output file", help_shown);
    // After --help the operands may be missing, so this must return before operands[0] is read.
    if (status != CLI_OK || *help_shown) return status;
    if (!options->stems.empty() && operands.size() == 2)
        return Cli_Usage(COMMAND, "--stems writes into its folder; give no output file");
    if (options->stems.empty() && operands.size() == 1) return Cli_Usage(COMMAND, "needs an input file and an output file");
    options->in = operands[0];
    if (operands.size() == 2) options->out = operands[1];
    // Quality starts at -1, so 0 or more means that the user gave it. It is refused with --stems
    // and for a WAV name instead of being silently ignored.
    if (options->quality >= 0 && (!options->stems.empty() || Encode_KindOf(options->out) == ENCODE_WAV))
        return Cli_Usage(COMMAND, "--quality applies to OGG and FLAC output only");
    return CLI_OK;
}

// A delay the engine would refuse to prepare makes the build fail without saying which: it is
// named here, with the length it would have.
static int CheckDelays(const std::string& in, const SampleRequest& r)
{
    // Stops at the first delay that is too long, so one message appears even when several are.
    // Lengths are in samples: 26,460,000 at 44100 Hz would be named as 600.0 seconds.
    for (int32_t i = 0; i < Delays_Count(); i++) {
        double length = Delay_Length(Delay_GetRecord(i), r.samples_per_second, r.beat_num, r.tempo);
        // A NaN compares false here and so goes on to the refusal instead of passing as short
        // enough.
        if (length <= DELAY_LENGTH_MAX) continue;
        const double rate = r.samples_per_second;
        // Written as a negation so that NaN is caught together with infinity; neither could be
        // printed as a number of seconds.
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

// The steps run from cheap to costly: options, output, kind of input, loading, delays, length. The
// signals are caught and the bar is set up only after all of these have passed, so a refusal
// prints just its message. A plain WAV is built here; --stems, --loop, OGG and FLAC branch off to
// their own functions on the way.
int Render_Command(int argc, char** argv)
{
    RenderOptions options;
    bool help_shown;
    int status = ParseOptions(argc, argv, &options, &help_shown);
    if (status != CLI_OK || help_shown) return status;
    // Must come before Output_Check, since `out` is empty with --stems.
    if (!options.stems.empty()) return Stems_Command(options);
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
    // Standard output has no name to take a kind from, so it is a WAV.
    EncodeKind encode = to_stdout ? ENCODE_WAV : Encode_KindOf(options.out);
    if (options.loop || encode != ENCODE_WAV) return Render_Job(options, request, encode, to_stdout);
    // Counted in 64 bits, because the product can pass INT32_MAX, which is the very case tested
    // next. At 44100 Hz, stereo and 16 bits a second takes 176,400 bytes, so the limit is reached
    // after about 3 hours and 22 minutes.
    int64_t data_bytes = int64_t{Build_FrameCount(&request)} * options.channels * options.bits / 8;
    if (data_bytes + static_cast<int64_t>(std::strlen(BUILD_WAV_TEXT)) + 58 > INT32_MAX)
        return Cli_Fail(COMMAND, "'%s' lasts too long for a WAV file at this format", options.in.c_str());

    // The request keeps a pointer to this bar, so it has to outlive the run below.
    ProgressBar bar;
    Render_Start(options, &request, &bar, to_stdout);

    int32_t result;
    if (to_stdout) {
        // Standard output cannot be replaced through a temporary file: written in place.
        result = Build_RunStream(&request, stdout, Render_InterruptRequested, nullptr);
    } else {
        request.output_path = options.out;
        result = Build_Run(&request, Render_InterruptRequested);
    }
    // Ends the line the bar was drawn on, so that a message starts on a fresh one. `shown` is
    // still -1 when no bar was drawn.
    if (bar.shown >= 0) std::fputc('\n', stderr);

    return Render_Report(options.in, options.out, result, request.system_error, "");
}

// Call it once the request is final and before the render starts. The bar goes into the very
// request passed here, so a caller that renders from a copy must pass that copy. Without a bar the
// request's progress fields are left as they are.
void Render_Start(const RenderOptions& options, SampleRequest* request, ProgressBar* bar, bool to_stdout)
{
    if (!options.quiet && isatty(STDERR_FILENO)) {
        request->progress = Render_ShowProgress;
        request->context = bar;
    }
    // Zeroed, so sa_flags lacks SA_RESTART: a blocked write is broken off by the signal instead of
    // resumed, and the render gets to see the flag.
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away shows as a failed write, not as a silent death.
    if (to_stdout) std::signal(SIGPIPE, SIG_IGN);
}

bool Render_Interrupted() { return interrupted != 0; }

// Lets the other render files use the check, which is static here.
int Render_CheckDelays(const std::string& in, const SampleRequest& request) { return CheckDelays(in, request); }
