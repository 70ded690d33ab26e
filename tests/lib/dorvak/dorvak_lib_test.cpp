// libdorvak through its C interface. The tunes it loads are written here with the engine's own
// writers (the library keeps its own engine inside, invisible to this program).
#include "lib/dorvak/include/dorvak.h"

#include "engine/files/song_file.h"
#include "tests/engine/audio/audio_test_util.h"
#include "engine/song/delay.h"
#include "tests/engine/audio/audio_test_util.h"

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// These tests drive the library through its C functions, on song files that the fixture writes
// once per process into a temporary folder. Most follow one order: ready or reset the library,
// load a tune, set looping, then render or play. With a buffer of 0.0 seconds there is no device
// and the test pulls the frames itself, usually through RenderAll. With a longer buffer and
// OnPosition passed in, playing makes the library call back, and the test reads the outcome from
// the atomics below. The library is released after each test, so none inherits a loaded tune.
constexpr int32_t SONG_FRAMES = 22050;  // one measure of 4 beats at 480 beats per minute, 44100 Hz

// Starts below clock 0, so that even a first report of 0 raises it.
std::atomic<int32_t> callback_clock_max{-1};
std::atomic<int32_t> callback_ends{0};
std::atomic<bool> callback_stops{false};  // behave as the player does at the end
std::atomic<int32_t> release_refused{0};

int32_t OnPosition(int32_t clock, int32_t end)
{
    // The comparison and the store are two separate atomic steps, so the maximum is exact only
    // while one thread at a time calls back.
    if (clock > callback_clock_max) callback_clock_max = clock;
    if (end) {
        callback_ends++;
        if (callback_stops && dorvak_Tune_IsPlaying()) {
            dorvak_Tune_Stop();
            // Tearing the library down from its own thread would never return: it is refused.
            dorvak_Release();
            // GetQuality returns 0 once the library is released, so a nonzero answer here means
            // that the release above had no effect.
            if (dorvak_GetQuality(nullptr, nullptr, nullptr, nullptr)) release_refused++;
        }
    }
    return 1;
}

class DorvakLibTest : public ::testing::Test {
protected:
    // The files are shared by the whole suite and the tests only read them. The engine's song is
    // needed just for writing them and is released before any test runs.
    static void SetUpTestSuite()
    {
        // The process id keeps test programs that run at the same time out of each other's folder,
        // which TearDownTestSuite deletes whole.
        folder_ = std::filesystem::temp_directory_path() / ("dorvak_lib_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(Song_Create());
        AudioTest_BuildSong();
        ASSERT_TRUE(Song_SetName("test tune"));
        ASSERT_TRUE(Song_SetComment("a comment"));
        ASSERT_TRUE(SongFile_Save(Path("song.dvtune").c_str(), true));
        ASSERT_TRUE(SongFile_Save(Path("song.dvarp").c_str(), false));
        // The same song with a delay far longer than the engine allows (a damaged project's).
        Delay_Set(0, DELAYSCALE_BEAT, 0.000122f, 40.0f, 0);
        // Saved last, because Delay_Set changed the song in memory and the two files above must
        // keep the original delay. In beat scale a frequency of 2 is an echo every half beat, so
        // 0.000122 is one echo in about 8200 beats, some 17 minutes at 480 beats per minute.
        ASSERT_TRUE(SongFile_Save(Path("long_delay.dvarp").c_str(), false));
        Song_Release();
        std::ofstream(Path("junk.dvtune")) << "DVTUNE--20050608 but nothing after";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    // The counters are globals that outlive the fixture object. Without this reset, callback_stops
    // left true by one test would make the callback stop the tune in the next.
    void SetUp() override
    {
        AudioTest_UseDummyDriver();
        callback_clock_max = -1;
        callback_ends = 0;
        callback_stops = false;
        release_refused = 0;
    }
    // Also runs after a failed ASSERT. A library left ready would make the next test's
    // dorvak_Ready return 0. Some tests have already released it or never readied it, so a release
    // must be harmless then too.
    void TearDown() override { dorvak_Release(); }

    static std::string Path(const char* name) { return (folder_ / name).string(); }

    // Renders until the tune ends or `limit` frames; 16-bit stereo.
    static std::vector<int16_t> RenderAll(int32_t limit)
    {
        std::vector<int16_t> out;
        // Two samples for each of 1000 frames. This fits 16-bit stereo only, so tests in another
        // format call dorvak_Tune_Render themselves.
        std::vector<int16_t> chunk(2 * 1000);
        while (static_cast<int32_t>(out.size() / 2) < limit) {
            // The last request is cut to what the limit leaves: a limit of 1500 asks for 1000
            // frames and then 500.
            int32_t want = std::min(1000, limit - static_cast<int32_t>(out.size() / 2));
            int32_t got = dorvak_Tune_Render(chunk.data(), want);
            out.insert(out.end(), chunk.begin(), chunk.begin() + 2 * got);
            // A short count is the sign of the end. The 22050-frame song gives 22 full chunks and
            // then 50 frames, which stops the loop. The samples behind those 50 are not copied.
            if (got < want) break;
        }
        return out;
    }

    static std::filesystem::path folder_;
};

std::filesystem::path DorvakLibTest::folder_;

TEST_F(DorvakLibTest, ReadyChecksItsArgumentsAndReportsTheFormat)
{
    // Each row breaks exactly one argument and keeps the others valid, so a refusal can only come
    // from that one.
    struct Case {
        int32_t channels, rate, bits;
        float seconds;
        int32_t direct_sound;
    } bad[] = {{3, 44100, 16, 0.1f, 1}, {2, 48000, 16, 0.1f, 1}, {2, 44100, 24, 0.1f, 1},
               {2, 44100, 16, 0.001f, 1}, {2, 44100, 16, 1.5f, 1}, {2, 44100, 16, 0.1f, 2}};
    for (const Case& k : bad) {
        EXPECT_EQ(dorvak_Ready(nullptr, k.channels, k.rate, k.bits, k.seconds, k.direct_sound, nullptr), 0);
        EXPECT_STRNE(dorvak_Tune_GetLastError(), "");
    }
    // None of the refused calls may leave the library half ready.
    EXPECT_EQ(dorvak_GetQuality(nullptr, nullptr, nullptr, nullptr), 0);

    ASSERT_EQ(dorvak_Ready(nullptr, 2, 22050, 8, 0.1f, 1, nullptr), 1);
    EXPECT_EQ(dorvak_Ready(nullptr, 2, 22050, 8, 0.1f, 1, nullptr), 0) << "readied twice";
    int32_t channels, rate, bits, frames;
    ASSERT_EQ(dorvak_GetQuality(&channels, &rate, &bits, &frames), 1);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(bits, 8);
    // 0.1 s at 22050 Hz is 2205 frames; half of that is 1102.5, and the fraction is dropped.
    EXPECT_EQ(frames, 1102);  // halves of the whole 0.1 s buffer
    dorvak_Release();
    EXPECT_EQ(dorvak_GetQuality(&channels, &rate, &bits, &frames), 0);
    // A failed query still writes its outputs. Had it left the earlier values alone, the sum would
    // be 23162.
    EXPECT_EQ(channels + rate + bits + frames, 0);
}

TEST_F(DorvakLibTest, LoadsTunesAndProjectsAndSaysWhyNot)
{
    EXPECT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvtune").c_str()), 0) << "loaded before ready";
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.0f, 1, nullptr), 1);
    // A pipe is refused before it is opened: opening it would wait for a writer for good.
    std::filesystem::remove(Path("pipe.dvtune"));
    // mkfifo fails when the name already exists, hence the removal just before.
    ASSERT_EQ(mkfifo(Path("pipe.dvtune").c_str(), 0600), 0);
    const struct {
        const char* name;
        // Null where the exact text is not pinned down; the error must then merely not be empty.
        const char* error;  // the reader's code, and under it why
    } failures[] = {{"missing.dvtune", "open read.\nNo such file or directory"},
                    {"pipe.dvtune", "open read.\nnot a regular file (a folder, a device or a pipe)"},
                    {"junk.dvtune", nullptr}};
    for (const auto& [name, error] : failures) {
        EXPECT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path(name).c_str()), 0) << name;
        if (error) {
            EXPECT_STREQ(dorvak_Tune_GetLastError(), error);
        }
        EXPECT_STRNE(dorvak_Tune_GetLastError(), "") << name;
        // With no tune loaded the name is an empty string but the comment is a null pointer, so a
        // caller has to test the comment before reading it.
        EXPECT_STREQ(dorvak_Tune_GetName(), "");
        EXPECT_EQ(dorvak_Tune_GetComment(), nullptr);
        EXPECT_EQ(dorvak_Tune_GetInformation(nullptr, nullptr, nullptr, nullptr), 0);
    }
    EXPECT_EQ(dorvak_Tune_Load(nullptr, nullptr, nullptr), 0);
    // With a type given, the last argument is a resource name instead of a path.
    EXPECT_EQ(dorvak_Tune_Load(nullptr, "DVTUNE", "no such resource"), 0);
    // Set before any load has succeeded: the setting has to survive the loads below, or their
    // renders would not end at SONG_FRAMES.
    dorvak_Tune_SetLoop(0);

    for (const char* name : {"song.dvtune", "song.dvarp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path(name).c_str()), 1) << dorvak_Tune_GetLastError();
        // A successful load clears the text that the failures above left behind.
        EXPECT_STREQ(dorvak_Tune_GetLastError(), "");
        EXPECT_STREQ(dorvak_Tune_GetName(), "test tune");
        ASSERT_NE(dorvak_Tune_GetComment(), nullptr);
        EXPECT_STREQ(dorvak_Tune_GetComment(), "a comment");
        int32_t beat_num, beat_clock, measures;
        float tempo;
        ASSERT_EQ(dorvak_Tune_GetInformation(&beat_num, &tempo, &beat_clock, &measures), 1);
        EXPECT_EQ(beat_num, 4);
        EXPECT_EQ(tempo, 480.0f);
        EXPECT_GT(beat_clock, 0);
        EXPECT_EQ(measures, 1);
        // The limit is twice the song's length, so a render that missed the end would come out too
        // long instead of being cut to the right size.
        EXPECT_EQ(static_cast<int32_t>(RenderAll(SONG_FRAMES * 2).size() / 2), SONG_FRAMES);
    }
}

TEST_F(DorvakLibTest, RendersOnceOrLoopingAndFadesOut)
{
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.0f, 1, nullptr), 1);
    int16_t frame[2];
    EXPECT_EQ(dorvak_Tune_Render(frame, 1), 0) << "rendered without a tune";
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvtune").c_str()), 1);
    // The buffer of 0.0 seconds given to dorvak_Ready opens no device, so this tune can only be
    // rendered.
    EXPECT_EQ(dorvak_Tune_Play(0, 0), 0) << "played without a device";

    dorvak_Tune_SetLoop(0);
    std::vector<int16_t> once = RenderAll(SONG_FRAMES * 2);
    ASSERT_EQ(static_cast<int32_t>(once.size() / 2), SONG_FRAMES);
    EXPECT_NE(once[0], 0);
    // A marker that is not silence, to show that the render clears the buffer even when it returns
    // 0 frames.
    frame[0] = frame[1] = 7;
    EXPECT_EQ(dorvak_Tune_Render(frame, 1), 0) << "went on past the end";
    EXPECT_EQ(frame[0], 0) << "the rest is silence";

    // After a stop the render starts again; looping, the repeat measure (0 here) follows the end.
    EXPECT_EQ(dorvak_Tune_Stop(), SONG_FRAMES);
    dorvak_Tune_SetLoop(1);
    std::vector<int16_t> looped = RenderAll(SONG_FRAMES + 1000);
    ASSERT_EQ(static_cast<int32_t>(looped.size() / 2), SONG_FRAMES + 1000);
    EXPECT_TRUE(std::equal(once.begin(), once.end(), looped.begin()));
    // Offsets count samples, two to a frame: the first 1000 frames of the song must appear again
    // from frame 22050.
    EXPECT_TRUE(std::equal(once.begin(), once.begin() + 2000, looped.begin() + 2 * SONG_FRAMES));

    // 23050 frames were rendered and the loop went back to 0 at 22050, so the position is 1000,
    // not the running total.
    EXPECT_EQ(dorvak_Tune_Fadeout(50), 1000) << "the position after the loop";
    std::vector<int16_t> faded = RenderAll(SONG_FRAMES);
    EXPECT_GT(faded.size() / 2, 2000u);
    // 50 ms at 44100 Hz is 2205 frames. The two bounds leave room around that instead of fixing
    // the exact end.
    EXPECT_LT(faded.size() / 2, 4000u) << "a 50 ms fade-out ends the render";
}

// With nothing playing or rendering, stop and fade-out do nothing and say 0, not the position
// where an earlier render stopped.
TEST_F(DorvakLibTest, StopAndFadeoutWithNothingPlayingReturnZero)
{
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.0f, 1, nullptr), 1);
    EXPECT_EQ(dorvak_Tune_Stop(), 0);
    EXPECT_EQ(dorvak_Tune_Fadeout(100), 0);
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvtune").c_str()), 1);
    // 1000 samples, which is 500 frames: the render stops in the middle of the song, with a
    // position to report.
    ASSERT_EQ(RenderAll(500).size(), 1000u);
    EXPECT_EQ(dorvak_Tune_Stop(), 500);
    // The first stop ended the render, so the position is reported once and not again.
    EXPECT_EQ(dorvak_Tune_Stop(), 0);
    EXPECT_EQ(dorvak_Tune_Fadeout(100), 0);
}

// A game's own songs, added from memory, load by type and name; the library keeps its copy.
TEST_F(DorvakLibTest, SongsAddedAsResourcesLoadByTypeAndName)
{
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.0f, 1, nullptr), 1);
    std::ifstream in(Path("song.dvtune"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // An empty name is refused, and so is a null block on the next line, even with a size given.
    EXPECT_EQ(dorvak_Resource_Add("SONG", "", bytes.data(), static_cast<int32_t>(bytes.size())), 0);
    EXPECT_EQ(dorvak_Resource_Add("SONG", "title", nullptr, 10), 0);
    EXPECT_STRNE(dorvak_Tune_GetLastError(), "");
    ASSERT_EQ(dorvak_Resource_Add("SONG", "title", bytes.data(), static_cast<int32_t>(bytes.size())), 1);
    // Wiping the caller's bytes before the load shows that the library does not read them any
    // more.
    std::fill(bytes.begin(), bytes.end(), 0);
    // The type and name differ in case from those added, so the lookup has to ignore case.
    ASSERT_EQ(dorvak_Tune_Load(nullptr, "song", "TITLE"), 1) << dorvak_Tune_GetLastError();
    dorvak_Tune_SetLoop(0);
    EXPECT_STREQ(dorvak_Tune_GetName(), "test tune");
    EXPECT_EQ(static_cast<int32_t>(RenderAll(SONG_FRAMES * 2).size() / 2), SONG_FRAMES);
    // Adding again replaces the block.
    const char junk[] = "DVTUNE--20050608 but nothing after";
    ASSERT_EQ(dorvak_Resource_Add("SONG", "title", junk, sizeof junk), 1);
    // Fails only if the junk took the place of the good song, which loaded under this name before.
    EXPECT_EQ(dorvak_Tune_Load(nullptr, "SONG", "title"), 0);
}

// A delay longer than the engine allows is not tried: the tune plays with it silent, and the
// load says so.
TEST_F(DorvakLibTest, ADelayBeyondTheLimitIsSilentAndSaidSo)
{
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.0f, 1, nullptr), 1);
    dorvak_Tune_SetLoop(0);
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("long_delay.dvarp").c_str()), 1);
    // The load returned 1 and still left a text, so a text alone does not mean failure: the return
    // value decides.
    EXPECT_STREQ(dorvak_Tune_GetLastError(), "ready delay tone");
    std::vector<int16_t> with_delay = RenderAll(SONG_FRAMES * 2);
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvarp").c_str()), 1);
    EXPECT_STREQ(dorvak_Tune_GetLastError(), "");
    // Compares length as well as samples, so the refused delay may neither sound nor shift the
    // end.
    EXPECT_EQ(RenderAll(SONG_FRAMES * 2), with_delay);
}

TEST_F(DorvakLibTest, ResetSamplingPreparesTheTuneForTheNewFormat)
{
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.0f, 1, nullptr), 1);
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvtune").c_str()), 1);
    // The rate is the only argument at fault here.
    EXPECT_EQ(dorvak_ResetSampling(nullptr, 2, 12345, 16, 0.0f, 1, nullptr), 0);
    int32_t rate;
    dorvak_GetQuality(nullptr, &rate, nullptr, nullptr);
    EXPECT_EQ(rate, 44100) << "a refused reset changes nothing";

    // The tune is not loaded again after this: the reset itself has to prepare it for the new
    // format.
    ASSERT_EQ(dorvak_ResetSampling(nullptr, 1, 22050, 8, 0.0f, 1, nullptr), 1);
    dorvak_Tune_SetLoop(0);
    std::vector<uint8_t> out(SONG_FRAMES);
    // Half the rate gives half the frames, 11025. A mono 8-bit frame is one byte, so the buffer is
    // about twice as long as needed.
    EXPECT_EQ(dorvak_Tune_Render(out.data(), SONG_FRAMES), SONG_FRAMES / 2);
    EXPECT_NE(out[0], 128);
    // The first byte past the end. Silence in unsigned 8-bit sound is 128, and the vector started
    // at 0, so the render must have filled it in.
    EXPECT_EQ(out[SONG_FRAMES / 2], 128);
}

TEST_F(DorvakLibTest, PlaysThroughTheDeviceReportsTheEndAndStops)
{
    for (int32_t direct_sound : {1, 0}) {
        SCOPED_TRACE(direct_sound);
        // SetUp runs once per test, not once per turn of this loop, so the second mode needs its
        // own reset.
        callback_clock_max = -1;
        callback_ends = 0;
        // On the first turn nothing has been readied yet, so a reset must also work as the first
        // call. On the second it replaces the open device.
        ASSERT_EQ(dorvak_ResetSampling(nullptr, 2, 44100, 16, 0.02f, direct_sound, OnPosition), 1);
        ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvtune").c_str()), 1);
        dorvak_Tune_SetLoop(0);
        ASSERT_EQ(dorvak_Tune_Play(0, 0), 1);
        EXPECT_EQ(dorvak_Tune_IsPlaying(), 1);
        int16_t frame[2];
        EXPECT_EQ(dorvak_Tune_Render(frame, 1), 0) << "rendered while playing";
        // Nobody stops it here: the library does, once the callback has heard of the end.
        EXPECT_TRUE(AudioTest_WaitFor([] { return dorvak_Tune_IsPlaying() == 0; }));
        EXPECT_GE(callback_ends.load(), 1);
        EXPECT_GE(callback_clock_max.load(), 4 * 24 - 1);
    }
}

TEST_F(DorvakLibTest, AFadeOutEndsALoopingTune)
{
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.02f, 1, OnPosition), 1);
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvarp").c_str()), 1);
    dorvak_Tune_SetLoop(1);
    ASSERT_EQ(dorvak_Tune_Play(0, 100), 1);
    // One pass lasts 22050 / 44100 = 0.5 s, so after 0.7 s the tune must have gone round at least
    // once.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(dorvak_Tune_IsPlaying(), 1) << "a looping tune plays on";
    // Going back to the repeat measure does not count as an end for the callback.
    EXPECT_EQ(callback_ends.load(), 0);
    dorvak_Tune_Fadeout(100);
    EXPECT_TRUE(AudioTest_WaitFor([] { return dorvak_Tune_IsPlaying() == 0; }, 2.0));
    EXPECT_GE(callback_ends.load(), 1);
}

TEST_F(DorvakLibTest, TheCallbackMayStopTheTuneButNotReleaseTheLibrary)
{
    callback_stops = true;
    ASSERT_EQ(dorvak_Ready(nullptr, 2, 44100, 16, 0.01f, 0, OnPosition), 1);
    ASSERT_EQ(dorvak_Tune_Load(nullptr, nullptr, Path("song.dvtune").c_str()), 1);
    dorvak_Tune_SetLoop(0);
    // Loaded once and played three times: a stop from inside the callback must leave the tune
    // ready to play again.
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(dorvak_Tune_Play(0, 0), 1);
        EXPECT_TRUE(AudioTest_WaitFor([] { return dorvak_Tune_IsPlaying() == 0; }));
    }
    EXPECT_EQ(release_refused.load(), 3);
    // Exactly one end per play, where the other tests accept more: once the callback has stopped
    // the tune, no second end may be reported.
    EXPECT_EQ(callback_ends.load(), 3);
}

}  // namespace
