#include "engine/sampler/frame_out.h"

#include <algorithm>
#include <vector>

// Bytes rendered before they are written: large enough that the per-call cost of a write is small
// beside its copy, small enough to stay in the cache the renderer just filled.
constexpr int32_t BATCH_BYTES = 128 * 1024;

namespace {
struct Batch {
    const FrameOut* out;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> ends;  // frames done at the end of each block held
    int32_t used = 0;           // bytes held
    int32_t last_percent = 0;
};
}  // namespace

static void TellProgress(Batch* b, int32_t blocks)
{
    const FrameOut* out = b->out;
    for (int32_t i = 0; i < blocks; i++) {
        int32_t percent = static_cast<int32_t>(int64_t{b->ends[static_cast<size_t>(i)]} * 100 / out->frames);
        if (percent == b->last_percent) continue;
        b->last_percent = percent;
        if (out->progress) out->progress(percent, out->context);
    }
}

// Writes what the batch holds; progress is told for the blocks that were taken whole.
static bool Flush(Batch* b)
{
    if (b->used == 0) return true;
    size_t taken = std::fwrite(b->bytes.data(), 1, static_cast<size_t>(b->used), b->out->file);
    bool ok = taken == static_cast<size_t>(b->used);
    int32_t blocks = static_cast<int32_t>(b->ends.size());
    if (!ok) {
        // Only the whole blocks that left before the failure count as written.
        const int32_t block_bytes = FRAME_OUT_BLOCK_FRAMES * b->out->frame_bytes;
        blocks = static_cast<int32_t>(taken / static_cast<size_t>(block_bytes));
    }
    TellProgress(b, blocks);
    b->used = 0;
    b->ends.clear();
    return ok;
}

int32_t FrameOut_Write(const FrameOut* out)
{
    const int32_t block_bytes = FRAME_OUT_BLOCK_FRAMES * out->frame_bytes;
    const int32_t batch_blocks = std::max(1, BATCH_BYTES / block_bytes);
    Batch batch;
    batch.out = out;
    batch.bytes.resize(static_cast<size_t>(batch_blocks) * static_cast<size_t>(block_bytes));
    batch.ends.reserve(static_cast<size_t>(batch_blocks));
    for (int32_t done = 0; done < out->frames;) {
        if (out->cancel && out->cancel(out->context)) return Flush(&batch) ? 2 : 1;
        int32_t count = std::min(FRAME_OUT_BLOCK_FRAMES, out->frames - done);
        out->render(batch.bytes.data() + batch.used, count);
        batch.used += count * out->frame_bytes;
        done += count;
        batch.ends.push_back(done);
        if (static_cast<int32_t>(batch.ends.size()) == batch_blocks && !Flush(&batch)) return 1;
    }
    if (!Flush(&batch)) return 1;
    return std::fflush(out->file) == 0 ? 0 : 1;
}
