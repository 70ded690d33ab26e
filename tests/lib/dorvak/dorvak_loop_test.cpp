// The loop-exact export against the library's own looping render: `dvtool render --loop` writes
// the intro and a loop marked in the WAV's smpl chunk; playing the file up to the loop's end and
// then the loop three times must give, sample for sample, what the library renders with loop on.
#include "lib/dorvak/include/dorvak.h"

#include "engine/files/song_file.h"
#include "engine/materials/pcm.h"
#include "engine/materials/voice.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/io/io_test_util.h"
#include "tests/engine/test_voice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

uint32_t U32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24; }

struct LoopWav {
    uint32_t loop_start = 0, loop_last = 0;  // the smpl chunk's loop
    bool has_loop = false;
    std::vector<int16_t> samples;  // 16-bit stereo
};

LoopWav ReadLoopWav(const std::string& path)
{
    LoopWav wav;
    Bytes b = ReadFile(path);
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        uint32_t size = U32(b, at + 4);
        if (id == "smpl" && size >= 60) {
            wav.has_loop = U32(b, at + 8 + 28) == 1;
            wav.loop_start = U32(b, at + 8 + 44);
            wav.loop_last = U32(b, at + 8 + 48);
        }
        if (id == "data") {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), &b[at + 8], wav.samples.size() * 2);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

class DorvakLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("dorvak_loop_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(Song_Create());
    }
    void TearDown() override
    {
        dorvak_Release();
        Song_Release();
        std::filesystem::remove_all(folder_);
    }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    std::filesystem::path folder_;

    // Three measures at 120 bpm, repeat measure 1: a voice lead with a long release and a PCM
    // hit in group 0, where `delay_rate` (0: none) echoes every half beat. `cross` holds a note
    // over the repeat measure, so that the first pass of the body differs from the later ones.
    void MakeSong(float delay_rate, bool cross)
    {
        Master_Set(4, 120.0f, 480);
        if (delay_rate > 0) {
            ASSERT_TRUE(Delay_Add(DELAYSCALE_BEAT, 2.0f, delay_rate, 0));
        }
        ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
        UnitRecord* lead = Unit_Get(0);
        lead->correct = 1.0f;
        lead->material.basic_key = 0x4500;
        ASSERT_TRUE(Unit_SetVoiceCount(lead, 1));
        Voice* v = &lead->material.voices[0];
        TestVoice_Init(v, 0x4500, 100, 64, PLAY_LOOP);
        TestVoice_SetOvertone(v, {{1, 128}, {2, 50}});
        TestVoice_SetEnvelope(v, 44100, {{0, 0}, {441, 128}, {8820, 0}});
        Unit_AddEvent(lead, EVENTKIND_ON, 0, 400);
        Unit_AddEvent(lead, EVENTKIND_ON, 2400, 600);
        Unit_AddEvent(lead, EVENTKIND_KEY, 2400, 0x6400);
        if (cross) Unit_AddEvent(lead, EVENTKIND_ON, 1700, 500);

        ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
        UnitRecord* hit = Unit_Get(1);
        hit->correct = 1.0f;
        hit->material.basic_key = 0x4500;
        ASSERT_TRUE(Unit_SetVoiceCount(hit, 1));
        Voice_InitPcm(&hit->material.voices[0]);
        PcmData* pcm = &hit->material.voices[0].pcm;
        ASSERT_TRUE(Pcm_Create(pcm, 1, 22050, 16, 1500));
        for (int32_t i = 0; i < 1500; i++) {
            auto s = static_cast<int16_t>((i % 40) * 900 - 18000);
            std::memcpy(&pcm->data[2 * i], &s, 2);
        }
        for (int32_t clock = 1920; clock < 5760; clock += 960) Unit_AddEvent(hit, EVENTKIND_ON, clock, 240);
        Master_SetMeasNum(3);
        Master_SetRepeatMeas(1);
        ASSERT_TRUE(SongFile_Save(Path("song.dvarp").c_str(), false));
    }

    // Exports the song with dvtool, loads it into the library and checks the file's loop against
    // the library's; returns the loop's start.
    int32_t CheckExport(int32_t expected_result)
    {
        std::string command = std::string("'") + DVTOOL_PATH + "' render '" + Path("song.dvarp") + "' '" +
                              Path("loop.wav") + "' --loop 2>'" + Path("err.txt") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        LoopWav wav = ReadLoopWav(Path("loop.wav"));
        EXPECT_TRUE(wav.has_loop);

        EXPECT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.0f, 1, nullptr), 1);
        EXPECT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvarp").c_str()), 1) << dorvak_Tune_GetLastError();
        int32_t start = -1, end = -1;
        EXPECT_EQ(dorvak_Tune_GetLoop(&start, &end), expected_result);
        EXPECT_EQ(static_cast<uint32_t>(start), wav.loop_start);
        EXPECT_EQ(static_cast<uint32_t>(end - 1), wav.loop_last);
        EXPECT_EQ(wav.samples.size(), static_cast<size_t>(end) * 2);
        if (end <= start || wav.samples.size() != static_cast<size_t>(end) * 2) return start;

        // The intro, then the loop three times, against the library's looping render.
        std::vector<int16_t> played(wav.samples.begin(), wav.samples.end());
        for (int pass = 0; pass < 3; pass++)
            played.insert(played.end(), wav.samples.begin() + 2 * start, wav.samples.begin() + 2 * end);
        std::vector<int16_t> rendered(played.size());
        dorvak_Tune_SetLoop(1);
        EXPECT_EQ(dorvak_Tune_Render(rendered.data(), static_cast<int32_t>(rendered.size() / 2)),
                  static_cast<int32_t>(rendered.size() / 2));
        size_t first_difference = 0;
        while (first_difference < played.size() && played[first_difference] == rendered[first_difference])
            first_difference++;
        if (expected_result == 1) EXPECT_EQ(first_difference, played.size()) << "frame " << first_difference / 2;
        else EXPECT_GE(first_difference, static_cast<size_t>(end) * 2);  // the file itself is what the player plays
        // Asked again, while the tune renders, the kept answer comes back.
        int32_t again_start = 0, again_end = 0;
        EXPECT_EQ(dorvak_Tune_GetLoop(&again_start, &again_end), expected_result);
        EXPECT_EQ(again_start, start);
        EXPECT_EQ(again_end, end);
        return start;
    }
};

TEST_F(DorvakLoopTest, TheExportPlaysAsTheLibraryLoopsWhenTheFirstPassDiffers)
{
    MakeSong(30.0f, true);
    int32_t start = CheckExport(1);
    // The first body holds the note over the repeat measure and its echoes: the loop is a later
    // pass, after a whole first pass.
    EXPECT_GE(start, 3 * 88200);
}

TEST_F(DorvakLoopTest, TheDemoLoopsExactly)
{
    std::filesystem::copy_file(std::string(DORVAK_DEMO_DIR) + "/demo.dvarp", Path("song.dvarp"));
    // 16 measures at 128 bpm (1323000 frames), repeat measure 4: what the intro carries into the
    // first pass of the body makes it differ from the later ones, so the loop is the second pass.
    EXPECT_EQ(CheckExport(1), 1323000);
}

TEST_F(DorvakLoopTest, AFirstPassLikeTheOthersLoopsFromTheRepeatMeasure)
{
    MakeSong(0.0f, false);
    EXPECT_EQ(CheckExport(1), 88200);
}

TEST_F(DorvakLoopTest, EchoesThatNeverSettleGiveTheSecondPassAndSaySo)
{
    MakeSong(100.0f, true);
    EXPECT_EQ(CheckExport(2), 3 * 88200);
    EXPECT_NE(ReadFile(Path("err.txt")).size(), 0u);
}

TEST_F(DorvakLoopTest, NoLoopWithoutATuneOrWhileItRenders)
{
    int32_t start = 7, end = 7;
    EXPECT_EQ(dorvak_Tune_GetLoop(&start, &end), 0);
    MakeSong(0.0f, false);
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 22050, 8, 0.0f, 1, nullptr), 1);
    EXPECT_EQ(dorvak_Tune_GetLoop(&start, &end), 0);
    EXPECT_STREQ(dorvak_Tune_GetLastError(), "no tune");
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvarp").c_str()), 1);
    std::vector<uint8_t> frames(2 * 100);
    dorvak_Tune_Render(frames.data(), 100);
    EXPECT_EQ(dorvak_Tune_GetLoop(&start, &end), 0);
    EXPECT_STREQ(dorvak_Tune_GetLastError(), "playing");
    dorvak_Tune_Stop();
    // At 22050 Hz a measure is 44100 frames.
    EXPECT_EQ(dorvak_Tune_GetLoop(&start, &end), 1);
    EXPECT_EQ(start, 44100);
    EXPECT_EQ(end, 3 * 44100);
}

}  // namespace
