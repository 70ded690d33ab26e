// The WAV build's progress dialog "DLG_BUILDPROGRESS": it starts the build thread on its own copy
// of the request, moves its bar as the thread reports, offers Cancel, and tells the user how the
// build ended. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;
struct SampleRequest;

// The bar moves at most this often, however fast the build runs.
constexpr uint32_t BUILD_PROGRESS_INTERVAL_MS = 50;

// Runs the dialog until the build has ended and returns its status: 0 written ("Build Completed
// -> name" shown), 1 failed ("build" shown), 2 cancelled (nothing shown), −1 when the build could
// not start ("build" shown). The target file is replaced only by a complete build: a failed or
// cancelled one leaves any earlier file as it was. The request's callbacks are the dialog's own.
int32_t BuildDialog_Run(Window* owner, const SampleRequest* request);
