// What the files of `dvtool render` share: its options, the progress bar, the interrupt, and the
// renders beyond the plain WAV build (render_loop.cpp, stems.cpp).
#pragma once

#include "engine/sampler/sample_tune.h"
#include "tools/dvtool/encode_sndfile.h"

#include <cstdint>
#include <string>

struct RenderOptions {
    std::string in;
    std::string out;    // empty with --stems
    std::string stems;  // the folder of --stems, or empty
    int32_t rate = 44100;
    int32_t bits = 16;
    int32_t channels = 2;
    int32_t quality = -1;  // -1: not given
    bool loop = false;
    bool quiet = false;
};

struct ProgressBar {
    int32_t shown = -1;  // the percentage on screen; -1 before the first
};

// The request's progress callback: a bar redrawn in place on standard error.
void Render_ShowProgress(int32_t percent, void* context);
// The cancel callback: true once SIGINT or SIGTERM came.
bool Render_InterruptRequested(void* context);
bool Render_Interrupted();
// Hands the progress bar to the request when standard error is a terminal (and --quiet is not
// given), and catches the interrupting signals.
void Render_Start(const RenderOptions& options, SampleRequest* request, ProgressBar* bar, bool to_stdout);
// Names a delay too long to prepare; CLI_OK when there is none.
int Render_CheckDelays(const std::string& in, const SampleRequest& request);

// The loaded song with --loop, or to OGG or FLAC: the whole command from the request on.
int Render_Job(const RenderOptions& options, const SampleRequest& request, EncodeKind kind, bool to_stdout);
// The whole of `dvtool render IN --stems DIR`.
int Stems_Command(const RenderOptions& options);
// The status and message of a finished render job (0 written, 1 failed, 2 cancelled) into `out`
// ("-": standard output).
int Render_Report(const std::string& in, const std::string& out, int32_t result, int32_t system_error,
                  const std::string& encoder_error);
