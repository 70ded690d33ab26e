#include "engine/sampler/envelope_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the fields the step reads and writes, as a caller outside the sampler keeps them.
struct EnvelopeState {
    int32_t playing = 1;
    int32_t env_volume = 0;
    int32_t env_count = 0;
    int32_t env_index = 0;
    int32_t env_start = 0;
    int32_t env_head = 1;
    int32_t env_body = 0;
};

}  // namespace

TEST(EnvelopeStep, AttacksHoldsReleasesThenEnds)
{
    // Attack to full level over 4 samples, release to silence over 8.
    const Point32 points[] = {{4, 128}, {8, 0}};
    EnvelopeState s;
    std::vector<int32_t> held;
    for (int i = 0; i < 7; i++) {
        Sampler_StepEnvelope(&s, points, true);
        held.push_back(s.env_volume);
    }
    EXPECT_EQ(held, (std::vector<int32_t>{0, 32, 64, 96, 128, 128, 128}));

    // The key is released the way the previews and the renderer enter a release.
    s.env_start = s.env_volume;
    s.env_count = 0;
    s.env_index = s.env_head + s.env_body;
    std::vector<int32_t> released;
    while (s.playing && released.size() < 20) {
        Sampler_StepEnvelope(&s, points, false);
        released.push_back(s.env_volume);
    }
    EXPECT_EQ(released, (std::vector<int32_t>{128, 112, 96, 80, 64, 48, 32, 16, 0}));
    EXPECT_EQ(s.playing, 0);
}
