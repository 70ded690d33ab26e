#include "engine/sampler/frame_out.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The stand-in renderer numbers its frames: byte i of the whole output is (i * 7 + i / 251) mod 256,
// so that a block out of place or written twice shows.
struct Recorder {
    int32_t frame_bytes = 4;
    int64_t next_byte = 0;
    std::vector<int32_t> blocks;    // frames asked per render call
    std::vector<int32_t> percents;  // progress told, in order
    int32_t cancel_after = -1;      // blocks rendered before cancel answers yes
};
Recorder* recorder = nullptr;

uint8_t ByteAt(int64_t i) { return static_cast<uint8_t>(i * 7 + i / 251); }

void Render(uint8_t* out, int32_t frames)
{
    recorder->blocks.push_back(frames);
    for (int64_t i = 0; i < int64_t{frames} * recorder->frame_bytes; i++) out[i] = ByteAt(recorder->next_byte++);
}

bool Cancel(void* context)
{
    auto* r = static_cast<Recorder*>(context);
    return r->cancel_after >= 0 && static_cast<int32_t>(r->blocks.size()) >= r->cancel_after;
}

void Progress(int32_t percent, void* context) { static_cast<Recorder*>(context)->percents.push_back(percent); }

// What rendering and writing one block at a time tells: each new whole percent at a block's end.
std::vector<int32_t> PercentsPerBlock(int32_t frames, int32_t blocks)
{
    std::vector<int32_t> told;
    int32_t last = 0;
    for (int32_t b = 1; b <= blocks; b++) {
        int32_t done = std::min(b * FRAME_OUT_BLOCK_FRAMES, frames);
        int32_t percent = static_cast<int32_t>(int64_t{done} * 100 / frames);
        if (percent != last) told.push_back(last = percent);
    }
    return told;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

class FrameOutTest : public ::testing::Test {
protected:
    void SetUp() override { recorder = &rec_; }
    void TearDown() override { recorder = nullptr; }

    // Writes a 3-byte header then the frames; returns the result, the file's bytes in `bytes`.
    int32_t Write(FILE* file, int32_t frames)
    {
        std::fputs("HDR", file);
        FrameOut out{file, frames, rec_.frame_bytes, Render, Cancel, Progress, &rec_};
        return FrameOut_Write(&out);
    }

    Recorder rec_;
    // Each test its own file: the test programs run side by side.
    std::string path_ = ::testing::TempDir() + "/dorvak-frame-out-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
};

TEST_F(FrameOutTest, EveryFrameIsWrittenOnceInOrderWithTheProgressOfOneBlockAtATime)
{
    struct Case {
        int32_t frame_bytes, frames;
    } cases[] = {
        {4, 1}, {4, FRAME_OUT_BLOCK_FRAMES}, {4, 100003}, {2, 300000}, {1, 4095}, {1, 8 * FRAME_OUT_BLOCK_FRAMES * 4 + 1},
    };
    for (const Case& c : cases) {
        rec_ = Recorder{};
        rec_.frame_bytes = c.frame_bytes;
        FILE* file = std::fopen(path_.c_str(), "wb");
        ASSERT_TRUE(file);
        EXPECT_EQ(Write(file, c.frames), 0);
        std::fclose(file);

        std::vector<uint8_t> bytes = ReadAll(path_);
        const int64_t data = int64_t{c.frames} * c.frame_bytes;
        ASSERT_EQ(static_cast<int64_t>(bytes.size()), 3 + data) << c.frames;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "HDR");
        int64_t wrong = 0;
        for (int64_t i = 0; i < data; i++) wrong += bytes[static_cast<size_t>(3 + i)] != ByteAt(i);
        EXPECT_EQ(wrong, 0) << c.frames;

        const int32_t blocks = (c.frames + FRAME_OUT_BLOCK_FRAMES - 1) / FRAME_OUT_BLOCK_FRAMES;
        ASSERT_EQ(static_cast<int32_t>(rec_.blocks.size()), blocks);
        for (int32_t b = 0; b < blocks; b++)
            EXPECT_EQ(rec_.blocks[b], std::min(FRAME_OUT_BLOCK_FRAMES, c.frames - b * FRAME_OUT_BLOCK_FRAMES));
        EXPECT_EQ(rec_.percents, PercentsPerBlock(c.frames, blocks)) << c.frames;
    }
}

// A stream keeps what was rendered before the cancel: the blocks already rendered are written,
// and no block more is rendered.
TEST_F(FrameOutTest, ACancelWritesTheBlocksRenderedBefore)
{
    const int32_t frames = 40 * FRAME_OUT_BLOCK_FRAMES;
    for (int32_t after : {0, 3, 11}) {
        rec_ = Recorder{};
        rec_.cancel_after = after;
        FILE* file = std::fopen(path_.c_str(), "wb");
        ASSERT_TRUE(file);
        EXPECT_EQ(Write(file, frames), 2);
        std::fclose(file);
        EXPECT_EQ(static_cast<int32_t>(rec_.blocks.size()), after);
        EXPECT_EQ(ReadAll(path_).size(), 3u + static_cast<size_t>(after) * FRAME_OUT_BLOCK_FRAMES * 4) << after;
        EXPECT_EQ(rec_.percents, PercentsPerBlock(frames, after)) << after;
    }
}

// A write that fails stops the render with the system's reason, and the progress never claims
// more than what left.
TEST_F(FrameOutTest, AFailedWriteStopsWithTheSystemsReason)
{
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_TRUE(full);
    errno = 0;
    EXPECT_EQ(Write(full, 20 * FRAME_OUT_BLOCK_FRAMES), 1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(rec_.percents.empty());
    std::fclose(full);

    // Room for part of the second batch only.
    rec_ = Recorder{};
    std::vector<char> room(200000);
    FILE* small = fmemopen(room.data(), room.size(), "wb");
    ASSERT_TRUE(small);
    const int32_t frames = 100 * FRAME_OUT_BLOCK_FRAMES;
    EXPECT_EQ(Write(small, frames), 1);
    ASSERT_FALSE(rec_.percents.empty());
    EXPECT_LE(int64_t{rec_.percents.back()} * frames * 4 / 100, static_cast<int64_t>(room.size()));
    EXPECT_LT(static_cast<int32_t>(rec_.blocks.size()), 100);
    std::fclose(small);
}

}  // namespace
