#include "engine/sampler/sample_loop.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/sample_tune_local.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Two 64-bit lanes over the bytes of one body: equal bodies give equal sums, and different ones
// practically never do.
struct BodySum {
    uint64_t a = 14695981039346656037ull;
    uint64_t b = 0x9E3779B97F4A7C15ull;
    bool operator==(const BodySum& other) const { return a == other.a && b == other.b; }
};

void AddBytes(BodySum* sum, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        sum->a = (sum->a ^ bytes[i]) * 1099511628211ull;
        sum->b = (sum->b + bytes[i] + 1) * 0xBF58476D1CE4E5B9ull;
        sum->b ^= sum->b >> 29;
    }
}

}  // namespace

void SampleLoop_Render(uint8_t* out, int32_t frames)
{
    const int32_t frame_bytes = sampler.channels * sampler.bits_per_sample / 8;
    for (int32_t done = 0; done < frames;) {
        if (sampler.smp_now >= sampler.smp_end) SampleTune_JumpToRepeat();
        int32_t count = std::min(frames - done, sampler.smp_end - sampler.smp_now);
        SampleTune_RenderFrames(out + static_cast<size_t>(done) * static_cast<size_t>(frame_bytes), count);
        done += count;
    }
}

int32_t SampleLoop_RenderPlayback(uint8_t* out, int32_t frames)
{
    const int32_t frame_bytes = sampler.channels * sampler.bits_per_sample / 8;
    int32_t done = 0;
    while (done < frames) {
        if (sampler.smp_now >= sampler.smp_end) {
            if (!SampleTune_GetLoop()) break;
            SampleTune_JumpToRepeat();
            continue;
        }
        if (SampleTune_IsEnd()) break;
        int32_t count = std::min(frames - done, sampler.smp_end - sampler.smp_now);
        SampleTune_RenderFrames(out + static_cast<size_t>(done) * static_cast<size_t>(frame_bytes), count);
        done += count;
    }
    return done;
}

// What the echoes carry into the next frame: every delay line, read from its current position,
// so that two lines holding the same history compare equal wherever their positions stand.
static std::vector<int32_t> DelayHistory()
{
    std::vector<int32_t> history;
    for (const DelayRecord* d : sampler.delays) {
        if (d->buffer_length == 0) continue;
        for (int32_t c = 0; c < sampler.channels; c++) {
            const int32_t* line = d->buffers[sampler.channels == 2 ? c : 0].get();
            if (!line) continue;
            history.insert(history.end(), line + d->position, line + d->buffer_length);
            history.insert(history.end(), line, line + d->position);
        }
    }
    return history;
}

// Renders `frames` frames, adding those from `sum_from` on into *sum.
static void RenderSummed(int32_t frames, int32_t sum_from, BodySum* sum)
{
    constexpr int32_t BLOCK = 4096;
    const int32_t frame_bytes = sampler.channels * sampler.bits_per_sample / 8;
    uint8_t block[BLOCK * 4];
    for (int32_t done = 0; done < frames;) {
        int32_t count = std::min(BLOCK, frames - done);
        SampleTune_RenderFrames(block, count);
        int32_t skip = std::clamp(sum_from - done, 0, count);
        AddBytes(sum, block + static_cast<size_t>(skip) * static_cast<size_t>(frame_bytes),
                 static_cast<size_t>(count - skip) * static_cast<size_t>(frame_bytes));
        done += count;
    }
}

bool SampleLoop_Find(SampleLoop* loop)
{
    const int32_t intro = sampler.smp_repeat - sampler.smp_start;
    const int32_t body = sampler.smp_end - sampler.smp_repeat;
    if (intro < 0 || body <= 0) return false;

    // Body j (from 1) is the pass's part from the repeat position; sums[j] its bytes.
    std::vector<BodySum> sums(2);
    RenderSummed(sampler.smp_end - sampler.smp_now, intro, &sums[1]);
    SampleTune_JumpToRepeat();
    // Units start every later pass alike; only the delay lines differ. Once they hold the same
    // history at two jumps, every body from then on is the same.
    std::vector<int32_t> before = DelayHistory();
    int32_t settled = 0;
    for (int32_t j = 2; j <= SAMPLE_LOOP_PASSES_MAX + 1 && !settled; j++) {
        sums.emplace_back();
        RenderSummed(body, 0, &sums[static_cast<size_t>(j)]);
        SampleTune_JumpToRepeat();
        std::vector<int32_t> after = DelayHistory();
        if (after == before) settled = j;
        before.swap(after);
    }
    // A body equal to the one after it can stand for it: the file keeps the earliest.
    int32_t chosen = settled ? settled : 2;
    while (chosen >= 2 && sums[static_cast<size_t>(chosen - 1)] == sums[static_cast<size_t>(chosen)]) chosen--;
    loop->start = int64_t{intro} + int64_t{chosen - 1} * body;
    loop->end = loop->start + body;
    loop->exact = settled != 0;
    return true;
}
