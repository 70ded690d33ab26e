// The demo song and the starter material library as the build wrote them: what the song holds,
// that it renders as the composer's WAV build does without clipping and with every unit and
// every second audible, and that each starter material loads and sounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/song_file.h"
#include "engine/materials/wav.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

namespace {

// Everything here works on one global song: the fixture creates it before each test and releases
// it afterwards, and loading a file or adding and removing units changes it in place. Render turns
// whatever the song holds at that moment into a temporary WAV, reads it back and reduces it to
// Levels, which the tests hold against decibel limits. A test must therefore load or edit before
// it renders, and copy any value it wants to compare across a second load. The material test skips
// rendering and inspects the prepared tones directly.
const std::string DEMO_DIR = DORVAK_DEMO_DIR;
const std::string PROJECT = DEMO_DIR + "/demo.dvarp";
const std::string MATERIALS = DEMO_DIR + "/my_material";

// Level of 16-bit samples relative to full scale, in decibels.
double Decibels(double level) { return level > 0.0 ? 20.0 * std::log10(level / 32768.0) : -1000.0; }

// Levels are in raw 16-bit units. The zero defaults double as the result of a failed render: a
// peak of 0 becomes -1000 dB and fails the loudness checks.
struct Levels {
    int32_t frames = 0;
    int32_t clipped = 0;  // samples at full scale
    double peak = 0.0;
    std::vector<double> second_rms;  // per second of the song, both channels
};

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(Song_Create());
        PlayTune_Init();
    }
    void TearDown() override { Song_Release(); }

    bool LoadProject() { return SongFile_Read(PROJECT.c_str(), nullptr, true); }

    // Renders the song as the composer's WAV build does (16-bit stereo) and measures the file.
    Levels Render(int32_t samples_per_second)
    {
        Levels levels;
        // One file per test and process: ctest runs the tests side by side.
        const std::string path = ::testing::TempDir() + "/demo_render_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(getpid()) + ".wav";
        SampleRequest request = SampleRequest_ForSong(2, samples_per_second, 16);
        request.output_path = path;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns Levels.
        EXPECT_EQ(Build_Run(&request, nullptr), 0);
        PcmData pcm;
        EXPECT_TRUE(Pcm_ReadWav(path.c_str(), &pcm));
        // Removed before the early return below, so a file that could not be read does not stay
        // behind.
        std::filesystem::remove(path);
        if (!pcm.data) return levels;
        levels.frames = pcm.body_samples;
        double sum = 0.0;
        int32_t count = 0;
        for (int32_t i = 0; i < 2 * pcm.body_samples; i++) {
            // Low byte first; the cast to int16_t restores the sign, so bytes 00 80 give 0x8000,
            // which is -32768.
            const auto bits = static_cast<uint16_t>(pcm.data[2 * i] | pcm.data[2 * i + 1] << 8);
            const double s = static_cast<int16_t>(bits);
            if (std::fabs(s) >= 32767.0) levels.clipped++;
            levels.peak = std::fmax(levels.peak, std::fabs(s));
            sum += s * s;
            // A second closes after both channels' samples, 88200 at 44100 Hz. The last, shorter
            // one is divided by its own count, so a partial second is not understated.
            if (++count == 2 * samples_per_second || i == 2 * pcm.body_samples - 1) {
                levels.second_rms.push_back(std::sqrt(sum / count));
                sum = 0.0;
                count = 0;
            }
        }
        return levels;
    }
};

TEST_F(DemoTest, ProjectHoldsMusicOverEveryMaterialKind)
{
    ASSERT_TRUE(LoadProject()) << SongFile_LastError();
    ASSERT_NE(Song_GetName(), nullptr);
    ASSERT_NE(Song_GetComment(), nullptr);

    int32_t kinds[4] = {};
    bool velocity = false, pan = false, portamento = false;
    for (int32_t i = 0; i < Units_Count(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        EXPECT_NE(unit->name[0], '\0') << "unit " << i;
        // These two checks also guard the index into kinds on the next lines.
        ASSERT_GE(unit->material_kind, MATERIAL_PCM);
        ASSERT_LE(unit->material_kind, MATERIAL_NOISE);
        kinds[unit->material_kind]++;
        EXPECT_GT(EventList_Count(unit->lists[EVENTKIND_ON].head), 0) << unit->name;
        velocity |= unit->lists[EVENTKIND_VELOCITY].head != nullptr;
        pan |= unit->lists[EVENTKIND_PAN].head != nullptr;
        // Unlike velocity and pan, the presence of an event is not enough: one with value 0 does
        // not count.
        for (const EventRecord* e = unit->lists[EVENTKIND_PORTAMENTO].head; e; e = e->next) portamento |= e->value > 0;
    }
    EXPECT_GE(kinds[MATERIAL_VOICE], 4);
    EXPECT_GE(kinds[MATERIAL_NOISE], 4);
    EXPECT_GE(kinds[MATERIAL_PCM], 4);
    EXPECT_TRUE(velocity && pan && portamento);

    // An echo on a group that units play into.
    bool echo = false;
    for (int32_t d = 0; d < Delays_Count(); d++) {
        if (!Delay_IsActive(d)) continue;
        for (int32_t i = 0; i < Units_Count(); i++) echo |= Unit_Get(i)->group == Delay_GetRecord(d)->group;
    }
    EXPECT_TRUE(echo);

    EXPECT_GT(Master_GetRepeatMeas(), 0);
    EXPECT_GT(Master_GetLastMeas(), Master_GetRepeatMeas());
    const double seconds = Master_GetMeasuresSamples(Master_GetPlayMeas(), 44100) / 44100.0;
    EXPECT_NEAR(seconds, 30.0, 2.0);
}

TEST_F(DemoTest, TuneHoldsTheSameSong)
{
    ASSERT_TRUE(LoadProject());
    // Copied now, because the second read replaces the song they are taken from.
    const int32_t units = Units_Count();
    const int32_t events = Units_CountUsedEvents();
    const int32_t samples = Master_GetMeasuresSamples(Master_GetPlayMeas(), 44100);
    ASSERT_TRUE(SongFile_Read((DEMO_DIR + "/demo.dvtune").c_str(), nullptr, false)) << SongFile_LastError();
    EXPECT_EQ(Units_Count(), units);
    EXPECT_EQ(Units_CountUsedEvents(), events);
    EXPECT_EQ(Master_GetBeatClock(), 480 / SONGFILE_TUNE_DIVISOR);
    // The two files use different beat clocks, so the lengths are compared in samples.
    EXPECT_EQ(Master_GetMeasuresSamples(Master_GetPlayMeas(), 44100), samples);
}

TEST_F(DemoTest, RendersLoudWithoutClippingAndNoSilentSecond)
{
    ASSERT_TRUE(LoadProject());
    const Levels mix = Render(44100);
    EXPECT_EQ(mix.frames, Master_GetMeasuresSamples(Master_GetPlayMeas(), 44100));
    EXPECT_EQ(mix.clipped, 0);
    // -6 dB is a peak of about 16400 out of 32768; the -30 dB floor below is an RMS of about 1040.
    EXPECT_GT(Decibels(mix.peak), -6.0);
    for (size_t s = 0; s < mix.second_rms.size(); s++) EXPECT_GT(Decibels(mix.second_rms[s]), -30.0) << "second " << s;
}

TEST_F(DemoTest, EveryUnitIsAudibleOnItsOwn)
{
    ASSERT_TRUE(LoadProject());
    const int32_t count = Units_Count();
    for (int32_t solo = 0; solo < count; solo++) {
        // The previous pass removed all units but one, so each pass starts from a fresh load.
        ASSERT_TRUE(LoadProject());
        const std::string name = Unit_Get(solo)->name;
        // Going down from the end, a removal cannot shift the units still to be visited: with 4
        // units and solo 1, it removes 3, 2 and then 0.
        for (int32_t i = count - 1; i >= 0; i--) {
            if (i != solo) Unit_Remove(i);
        }
        // A quarter of the rate is enough to hear whether a unit sounds, at a quarter of the cost.
        const Levels alone = Render(11025);
        EXPECT_GT(Decibels(alone.peak), -24.0) << name;
        EXPECT_EQ(alone.clipped, 0) << name;
    }
}

TEST_F(DemoTest, EveryStarterMaterialLoadsAndSounds)
{
    int32_t files[4] = {};
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(MATERIALS)) paths.push_back(entry.path());
    for (const auto& path : paths) {
        const std::string ext = path.extension().string();
        bool newer = false;
        bool added = false;
        if (ext == ".dvvoice") added = Unit_AddVoice(path.c_str(), &newer);
        if (ext == ".dvnoise") added = Unit_AddNoise(path.c_str(), &newer);
        if (ext == ".wav") added = Unit_AddPcm(path.c_str());
        // A file with any other extension leaves added false and fails here, so the folder may
        // hold only these three kinds.
        ASSERT_TRUE(added) << path;
        EXPECT_FALSE(newer) << path;
        // The unit just added is the last one; units from earlier files stay in the song.
        const int32_t index = Units_Count() - 1;
        UnitRecord* unit = Unit_Get(index);
        files[unit->material_kind]++;
        // Must come before the tones are read. The loop below takes two bytes per frame, which
        // matches the one channel and 16 bits requested here.
        ASSERT_TRUE(Unit_PrepareTones(index, 1, 44100, 16)) << path;
        for (int32_t v = 0; v < unit->material.voice_count; v++) {
            const Tone& tone = unit->material.tones[v];
            int32_t loudest = 0;
            for (int32_t i = 0; i < tone.smp_body; i++) {
                const auto bits = static_cast<uint16_t>(tone.data[2 * i] | tone.data[2 * i + 1] << 8);
                loudest = std::max(loudest, std::abs(int32_t{static_cast<int16_t>(bits)}));
            }
            // Integer division makes the limit 4095, about -18 dB.
            EXPECT_GT(loudest, 32767 / 8) << path << " voice " << v;
            if (unit->material_kind == MATERIAL_VOICE) {
                // Instruments start softly and fade after the note.
                EXPECT_GT(tone.env_head, 0) << path;
                EXPECT_EQ(tone.env_tail, 1) << path;
            }
        }
    }
    // Voices have a minimum, while noises and PCM files must match exactly, so adding one of those
    // means changing its count here.
    EXPECT_GE(files[MATERIAL_VOICE], 8);
    EXPECT_EQ(files[MATERIAL_NOISE], 6);
    EXPECT_EQ(files[MATERIAL_PCM], 2);
}

}  // namespace
