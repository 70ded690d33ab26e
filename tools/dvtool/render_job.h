// The renders beyond the plain WAV build: loop-exact files with their loop marked, single units
// (stems), and OGG or FLAC output. Each prepares a private copy of the song, renders it in blocks
// with progress and cancel, and writes through a temporary file beside the target.
#pragma once

#include "engine/sampler/sample_loop.h"
#include "engine/sampler/sample_tune.h"
#include "tools/dvtool/encode_sndfile.h"

#include <cstdio>
#include <string>

struct RenderJob {
    SampleRequest request;      // format and range; only_unit for a stem; progress and context
    EncodeKind kind = ENCODE_WAV;
    int32_t quality = 5;        // OGG and FLAC: 0 to 10
    bool loop = false;          // write the looping playback with `layout`'s frames
    SampleLoop layout;
    // After a failure: errno of the file operation, 0 when the song could not be prepared; and
    // the encoder's own reason, when it gave one.
    int32_t system_error = 0;
    std::string encoder_error;
};

// Finds the loop layout of the current song for `request` (on a private copy). False when the
// song cannot be prepared or has no body to loop.
bool RenderJob_FindLoop(const SampleRequest& request, SampleLoop* layout);
// Frames the job writes: the loop layout's end, or the WAV build's count.
int64_t RenderJob_FrameCount(const RenderJob* job);
// Renders the job into `path`, or into `stream` (standard output; WAV only) when it is not null.
// Returns 0 written, 1 failed, 2 cancelled (`cancel` is polled between blocks).
int32_t RenderJob_Write(RenderJob* job, const std::string& path, FILE* stream, bool (*cancel)(void* context));
