#include "engine/audio/audio_out.h"

#include "engine/audio/op_sound.h"
#include "engine/base/log.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "tests/engine/audio/audio_test_util.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::atomic<int32_t> notified_clock_max{-1};
std::atomic<int32_t> notified_clocks{0};  // how many times the clock moved on
std::atomic<bool> notified_end{false};
std::atomic<int32_t> notify_sleep_ms{0};
std::atomic<int32_t> stall_once_ms{0};  // the next notify sleeps this long, once

void RecordNotify(int32_t clock, bool ended)
{
    if (clock > notified_clock_max) {
        notified_clock_max = clock;
        notified_clocks++;
    }
    if (ended) notified_end = true;
    if (notify_sleep_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(notify_sleep_ms.load()));
    if (int32_t stall = stall_once_ms.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(stall));
}

class AudioOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioTest_UseDummyDriver();
        ASSERT_TRUE(Song_Create());
        PlayTune_Init();
        notified_clock_max = -1;
        notified_clocks = 0;
        notified_end = false;
        notify_sleep_ms = 0;
    }
    void TearDown() override
    {
        PlayTune_Stop();
        AudioOut_Stop();
        Song_Release();
    }

    static AudioConfig Config(int32_t direct_sound, int32_t channels, int32_t bits, float seconds)
    {
        AudioConfig c;
        c.channels = channels;
        c.samples_per_second = 44100;
        c.bits_per_sample = bits;
        c.buffer_frames = AudioOut_BufferFrames(44100, seconds);
        c.notify = RecordNotify;
        c.use_direct_sound = direct_sound;
        return c;
    }
};

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

TEST_F(AudioOutTest, StoppedOutputReportsNothing)
{
    int32_t channels = 7, rate = 7, bits = 7, frames = 7;
    EXPECT_FALSE(AudioOut_GetFormat(&channels, &rate, &bits, &frames));
    EXPECT_EQ(channels + rate + bits + frames, 0);
    EXPECT_FALSE(AudioOut_Stop());
    EXPECT_FALSE(AudioOut_Lock());
    AudioOut_Unlock();
}

TEST_F(AudioOutTest, StartsEitherBackEndAndRefillsUntilStopped)
{
    for (int32_t direct_sound : {1, 0}) {
        SCOPED_TRACE(direct_sound);
        AudioConfig c = Config(direct_sound, 2, 16, 0.1f);
        ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
        EXPECT_FALSE(AudioOut_Start(&c, 8, 2));
        int32_t channels, rate, bits, frames;
        ASSERT_TRUE(AudioOut_GetFormat(&channels, &rate, &bits, &frames));
        // 0.1 s at 44100 Hz is the whole buffer: halves of 2204 frames (even), 8816 bytes in
        // 16-bit stereo.
        EXPECT_EQ(frames, 2204);
        EXPECT_EQ(frames * channels * bits / 8, 8816);
        EXPECT_TRUE(AudioTest_WaitFor([] { return AudioOut_GetRefills() >= 3; }));
        EXPECT_TRUE(AudioOut_Stop());
        int64_t refills = AudioOut_GetRefills();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(AudioOut_GetRefills(), refills);
        EXPECT_FALSE(AudioOut_IsRunning());
    }
}

TEST_F(AudioOutTest, AnOpenDeviceLeavesTheSignalsToTheProgram)
{
    AudioConfig c = Config(1, 2, 16, 0.1f);
    ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
    for (int number : {SIGINT, SIGTERM}) {
        struct sigaction action{};
        ASSERT_EQ(sigaction(number, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << number;
    }
}

TEST_F(AudioOutTest, RefusesBadFormatsAndAMissingDevice)
{
    struct Case {
        int32_t channels, bits, frames;
    } cases[] = {{3, 16, 441}, {0, 16, 441}, {2, 12, 441}, {2, 16, 0}, {1, 8, -5}};
    for (const Case& k : cases) {
        AudioConfig c = Config(1, k.channels, k.bits, 0.01f);
        c.buffer_frames = k.frames;
        EXPECT_FALSE(AudioOut_Start(&c, 8, 2)) << k.channels << " " << k.bits << " " << k.frames;
    }
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    for (int32_t direct_sound : {1, 0}) {
        AudioConfig c = Config(direct_sound, 2, 16, 0.05f);
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(AudioOut_Start(&c, 8, 2));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(AudioOut_IsRunning());
        EXPECT_FALSE(AudioOut_GetFormat(nullptr, nullptr, nullptr, nullptr));
    }
}

TEST_F(AudioOutTest, AProgramMayEndWithTheOutputRunning)
{
    EXPECT_EXIT(
        {
            AudioConfig c = Config(1, 2, 16, 0.01f);
            if (!AudioOut_Start(&c, 8, 2)) std::exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AudioOutTest, TheLockHoldsOffTheRefills)
{
    AudioConfig c = Config(1, 2, 16, 0.01f);
    ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
    ASSERT_TRUE(AudioTest_WaitFor([] { return AudioOut_GetRefills() >= 2; }));
    ASSERT_TRUE(AudioOut_Lock());
    int64_t refills = AudioOut_GetRefills();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(AudioOut_GetRefills(), refills);
    AudioOut_Unlock();
    EXPECT_TRUE(AudioTest_WaitFor([refills] { return AudioOut_GetRefills() > refills; }));
}

TEST_F(AudioOutTest, SlowRefillsAreCountedLate)
{
    for (int32_t direct_sound : {1, 0}) {
        SCOPED_TRACE(direct_sound);
        // The notify callback runs on the feeder: sleeping there for three halves makes the
        // device wait for the next refill.
        notify_sleep_ms = 30;
        AudioConfig c = Config(direct_sound, 2, 16, 0.01f);
        ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
        EXPECT_TRUE(AudioTest_WaitFor([] { return AudioOut_GetLateRefills() >= 2; }));
        ASSERT_TRUE(AudioOut_Stop());
        EXPECT_GE(AudioOut_GetLateRefills(), 2);
        notify_sleep_ms = 0;
        ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
        EXPECT_EQ(AudioOut_GetLateRefills(), 0);
        ASSERT_TRUE(AudioOut_Stop());
    }
}

// A feeder that stalls once, for twenty halves, while a held preview sounds: the device waits, the
// buffer doubles once and the log says so, and the preview goes on to the device afterwards
// without another late refill.
TEST_F(AudioOutTest, OneStallGrowsTheBufferOneStepAndTheSoundGoesOn)
{
    for (int32_t direct_sound : {1, 0}) {
        SCOPED_TRACE(direct_sound);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("dorvak_stall_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::string raw = (folder / "device.raw").string(), log = (folder / "debug.txt").string();
        int64_t taken = 0;
        {
            ScopedEnv driver("SDL_AUDIODRIVER", "disk");
            ScopedEnv file("SDL_DISKAUDIOFILE", raw.c_str());
            ASSERT_TRUE(Log_Open(1 << 20, "%s", log.c_str()));
            AudioTest_BuildSong();
            ASSERT_TRUE(AudioTest_PrepareSong(2, 44100, 16));
            AudioConfig c = Config(direct_sound, 2, 16, 0.02f);
            ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
            const UnitRecord* unit = Unit_Get(0);
            ASSERT_GE(OpSound_Start(unit->material.tones.get(), 1, 1, 1.0f, 100, -1, -1), 0);
            ASSERT_TRUE(AudioTest_WaitFor([] { return AudioOut_GetRefills() >= 4; }));
            int32_t before = 0;
            AudioOut_GetFormat(nullptr, nullptr, nullptr, &before);
            ASSERT_EQ(before, 440);
            stall_once_ms = 200;
            ASSERT_TRUE(AudioTest_WaitFor([] { return AudioOut_GetLateRefills() >= 1; }));
            const int64_t after_stall = AudioOut_GetRefills();
            ASSERT_TRUE(AudioTest_WaitFor([after_stall] { return AudioOut_GetRefills() >= after_stall + 10; }));
            ASSERT_TRUE(AudioOut_GetDevicePosition(&taken, nullptr));
            // One step per late refill (a busy machine may add one after the stall).
            int32_t frames = 0;
            AudioOut_GetFormat(nullptr, nullptr, nullptr, &frames);
            const int64_t late = AudioOut_GetLateRefills();
            ASSERT_GE(late, 1);
            EXPECT_EQ(frames, 440 << std::min<int64_t>(late, 5));
            ASSERT_TRUE(AudioOut_Stop());
            Log_Close();
        }
        std::ifstream log_in(log);
        std::string lines((std::istreambuf_iterator<char>(log_in)), std::istreambuf_iterator<char>());
        EXPECT_NE(lines.find("buffer raised to 880 frames a half (40 ms in all) for the rest of the run"),
                  std::string::npos)
            << lines;
        // The preview sounds on: the last 40 ms the device had taken, ten refills after the stall,
        // are sound.
        std::ifstream in(raw, std::ios::binary);
        std::vector<int16_t> device;
        int16_t value;
        while (in.read(reinterpret_cast<char*>(&value), sizeof(value))) device.push_back(value);
        ASSERT_GE(static_cast<int64_t>(device.size()), 2 * taken);
        int quiet = 0;
        for (int64_t i = 2 * (taken - 1764); i < 2 * taken; i++) quiet += std::abs(device[i]) < 1000;
        EXPECT_EQ(quiet, 0) << "the sound did not go on after the stall";
        std::filesystem::remove_all(folder);
    }
}

// Playback starting and stopping from this thread while the feeder renders: the hand-over of
// the sampler between the two threads (what the thread sanitizer build watches).
TEST_F(AudioOutTest, PlaybackStartsAndStopsWhileTheFeederRuns)
{
    AudioTest_BuildSong();
    ASSERT_TRUE(AudioTest_PrepareSong(2, 44100, 16));
    AudioConfig c = Config(1, 2, 16, 0.01f);
    ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
    SampleRequest request = SampleRequest_ForSong(2, 44100, 16);
    for (int i = 0; i < 20; i++) {
        ASSERT_TRUE(PlayTune_Start(&request));
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 4 * 5));
        PlayTune_Fadeout(20);
        PlayTune_Stop();
        EXPECT_FALSE(PlayTune_IsPlaying());
    }
    EXPECT_TRUE(AudioOut_Stop());
}

// End to end through the disk driver: what reached the device is silence until playback starts,
// then the song's frames exactly as the sampler renders them for playback, then silence again
// after the stop — every frame passed through the operation sounds' mix, which offsets every
// other frame once more and clamps it to the device's range even while no preview sounds.
struct DeviceCase {
    int32_t direct_sound;
    int32_t channels;
    int32_t bits;
};

class AudioOutDeviceTest : public AudioOutTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(AudioOutDeviceTest, TheDeviceGetsTheSongsFramesThenSilence)
{
    const DeviceCase k = GetParam();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("dorvak_audio_" + std::to_string(getpid()) + ".raw")).string();
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", path.c_str());
        AudioTest_BuildSong();
        ASSERT_TRUE(AudioTest_PrepareSong(k.channels, 44100, k.bits));
        PlayTune_SetLoop(false);
        AudioConfig c = Config(k.direct_sound, k.channels, k.bits, 0.2f);
        ASSERT_TRUE(AudioOut_Start(&c, 8, 2));
        ASSERT_TRUE(AudioTest_WaitFor([] { return AudioOut_GetRefills() >= 2; }));
        SampleRequest request = SampleRequest_ForSong(k.channels, 44100, k.bits);
        ASSERT_TRUE(PlayTune_Start(&request));
        // The composer's part: stop when the feeder reports the end.
        EXPECT_TRUE(AudioTest_WaitFor([] { return notified_end.load(); }));
        PlayTune_Stop();
        int64_t refills = AudioOut_GetRefills();
        ASSERT_TRUE(AudioTest_WaitFor([refills] { return AudioOut_GetRefills() >= refills + 3; }));
        ASSERT_TRUE(AudioOut_Stop());
        EXPECT_EQ(AudioOut_GetLateRefills(), 0);
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> device((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(path);

    const int32_t frame_bytes = k.channels * k.bits / 8;
    ASSERT_GT(device.size(), 0u);
    // Silence, or silence raised by the offset alone.
    auto silent = [&](size_t frame) {
        for (int32_t c = 0; c < k.channels; c++) {
            if (k.bits == 8) {
                uint8_t v = device[frame * frame_bytes + c];
                if (v != 128 && v != 129) return false;
            } else {
                int16_t v;
                std::memcpy(&v, &device[frame * frame_bytes + 2 * c], 2);
                if (v != 0 && v != 256) return false;
            }
        }
        return true;
    };
    size_t frames = device.size() / frame_bytes;
    size_t first = 0, last = frames;
    while (first < frames && silent(first)) first++;
    while (last > first && silent(last - 1)) last--;
    ASSERT_LT(first, frames) << "only silence reached the device";

    // The song frames the sampler renders, offset every other frame as playback does, then by the
    // operation sounds' mix on the same frames (a refill is an even number of frames and both
    // share the offset's counter), and clamped; which frames the offsets fall on depends on what
    // the output played before.
    Song_Release();
    ASSERT_TRUE(Song_Create());
    AudioTest_BuildSong();
    ASSERT_TRUE(AudioTest_PrepareSong(k.channels, 44100, k.bits));
    SampleRequest request = SampleRequest_ForSong(k.channels, 44100, k.bits);
    ASSERT_TRUE(SampleTune_Prepare(&request, true, true));
    const int32_t song_frames = SampleTune_GetEndSample();
    const size_t played = last - first;
    ASSERT_GE(played + 1, static_cast<size_t>(song_frames)) << "the song was cut short";
    std::vector<uint8_t> expected(played * frame_bytes);
    SampleTune_RenderFrames(expected.data(), static_cast<int32_t>(played));
    SampleTune_Release();

    int matches = 0;
    for (int parity = 0; parity < 2; parity++) {
        std::vector<uint8_t> offset = expected;
        for (size_t f = 0; f < played; f++) {
            bool raised = (f + parity) % 2 != 0;
            uint8_t* frame = &offset[f * frame_bytes];
            for (int32_t c = 0; c < k.channels; c++) {
                if (k.bits == 8) {
                    int32_t v = frame[c];
                    if (raised && v < 255) v++;
                    v += raised ? 1 : 0;
                    frame[c] = static_cast<uint8_t>(std::clamp(v, 1, 255));
                } else {
                    int16_t sample;
                    std::memcpy(&sample, frame + 2 * c, 2);
                    int32_t v = sample;
                    if (raised && v < 32511) v += 256;
                    v += raised ? 256 : 0;
                    sample = static_cast<int16_t>(std::clamp(v, -32766, 32766));
                    std::memcpy(frame + 2 * c, &sample, 2);
                }
            }
        }
        // The last frame may be the offset alone, which counts as sound; compare what both have.
        if (std::equal(offset.begin(), offset.end() - frame_bytes, device.begin() + first * frame_bytes)) matches++;
    }
    EXPECT_EQ(matches, 1) << "device frames " << first << ".." << last;
    EXPECT_GT(notified_clocks.load(), 3);
    EXPECT_GE(notified_clock_max.load(), 4 * 480 - 1);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, AudioOutDeviceTest,
                         ::testing::Values(DeviceCase{1, 2, 16}, DeviceCase{0, 2, 16}, DeviceCase{1, 1, 8},
                                           DeviceCase{0, 1, 8}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             return std::string(info.param.direct_sound ? "DirectSound" : "WaveMapper") +
                                    std::to_string(info.param.channels) + "ch" + std::to_string(info.param.bits);
                         });

}  // namespace
