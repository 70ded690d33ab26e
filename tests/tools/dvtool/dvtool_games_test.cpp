// dvtool for game musicians, end to end: stems that add up to the mix, and OGG and FLAC output
// read back with libsndfile.
#include "engine/files/song_file.h"
#include "engine/materials/pcm.h"
#include "engine/materials/voice.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/io/io_test_util.h"
#include "tests/engine/test_voice.h"
#include "tests/tools/dvtool/dvtool_shell.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

uint32_t U32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24; }

// The samples of a WAV written by dvtool (16-bit), found by walking its chunks.
std::vector<int16_t> WavSamples(const std::string& path)
{
    Bytes b = ReadFile(path);
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = U32(b, at + 4);
        if (std::memcmp(&b[at], "data", 4) == 0) {
            std::vector<int16_t> samples(size / 2);
            std::memcpy(samples.data(), &b[at + 8], samples.size() * 2);
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

struct Decoded {
    SF_INFO info = {};
    std::vector<int16_t> samples;
};

Decoded Decode(const std::string& path)
{
    Decoded d;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &d.info);
    if (!f) return d;
    d.samples.resize(static_cast<size_t>(d.info.frames * d.info.channels));
    sf_readf_short(f, d.samples.data(), d.info.frames);
    sf_close(f);
    return d;
}

class DvtoolGamesTest : public DvtoolShellTest {
protected:
    static UnitRecord* AddUnit(int32_t kind, int32_t group, const char* name)
    {
        if (!Unit_AddEmpty(kind, group)) return nullptr;
        UnitRecord* unit = Unit_Get(Units_Count() - 1);
        std::snprintf(unit->name, sizeof unit->name, "%s", name);
        unit->correct = 1.0f;
        unit->material.basic_key = 0x4500;
        return Unit_SetVoiceCount(unit, 1) ? unit : nullptr;
    }

    // Two voice units and a PCM unit over two groups, with a delay on each group: echoes that
    // feed back, so that the stems must carry each unit's own echoes.
    void MakeSong()
    {
        Master_Set(4, 140.0f, 480);
        ASSERT_TRUE(Delay_Add(DELAYSCALE_BEAT, 2.0f, 45.0f, 0));
        ASSERT_TRUE(Delay_Add(DELAYSCALE_SECOND, 5.0f, 60.0f, 1));
        const char* names[] = {"lead", "../up and away", "\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9"};
        for (int32_t i = 0; i < 2; i++) {
            UnitRecord* u = AddUnit(MATERIAL_VOICE, i, names[i]);
            ASSERT_TRUE(u);
            Voice* v = &u->material.voices[0];
            TestVoice_Init(v, 0x4500, 90, 30 + 60 * i, PLAY_LOOP | PLAY_SMOOTH);
            TestVoice_SetOvertone(v, {{1, 128}, {3 + i, 40}});
            TestVoice_SetEnvelope(v, 44100, {{0, 0}, {300, 128}, {5000, 0}});
            for (int32_t clock = 240 * i; clock < 3840; clock += 720) Unit_AddEvent(u, EVENTKIND_ON, clock, 360);
            Unit_AddEvent(u, EVENTKIND_VELOCITY, 0, 70 + 30 * i);
        }
        UnitRecord* pcm = AddUnit(MATERIAL_PCM, 1, names[2]);
        ASSERT_TRUE(pcm);
        Voice_InitPcm(&pcm->material.voices[0]);
        PcmData* data = &pcm->material.voices[0].pcm;
        ASSERT_TRUE(Pcm_Create(data, 1, 22050, 16, 2000));
        for (int32_t i = 0; i < 2000; i++) {
            auto s = static_cast<int16_t>((i % 33) * 700 - 11000);
            std::memcpy(&data->data[2 * i], &s, 2);
        }
        for (int32_t clock = 480; clock < 3840; clock += 960) Unit_AddEvent(pcm, EVENTKIND_ON, clock, 300);
        Master_SetMeasNum(2);
        Master_SetRepeatMeas(1);
        ASSERT_TRUE(SongFile_Save(Path("song.dvarp").c_str(), false));
    }

    // Every stem in `folder` has the mix's length, and their sum is the mix wherever the mix does
    // not clip, to within `tolerance`. Returns the number of stems.
    static size_t CheckStems(const std::string& folder, int32_t tolerance)
    {
        std::vector<int16_t> mix = WavSamples(folder + "/mix.wav");
        EXPECT_GT(mix.size(), 0u);
        std::vector<int64_t> sum(mix.size(), 0);
        size_t stems = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename() == "mix.wav") continue;
            std::vector<int16_t> stem = WavSamples(entry.path().string());
            EXPECT_EQ(stem.size(), mix.size()) << entry.path();
            if (stem.size() != mix.size()) continue;
            for (size_t i = 0; i < mix.size(); i++) sum[i] += stem[i];
            stems++;
        }
        int64_t worst = 0;
        size_t loud = 0;
        for (size_t i = 0; i < mix.size(); i++) {
            if (mix[i] >= 32767 || mix[i] <= -32767) continue;
            worst = std::max(worst, std::abs(sum[i] - mix[i]));
            loud += mix[i] != 0;
        }
        EXPECT_LE(worst, tolerance);
        EXPECT_GT(loud, mix.size() / 4);
        return stems;
    }

};

TEST_F(DvtoolGamesTest, StemsAddUpToTheMixWithEachUnitsOwnEchoes)
{
    MakeSong();
    ASSERT_EQ(Run({"render", Path("song.dvarp"), "--stems", Path("stems")}), 0);
    // Names from the song never reach outside the folder.
    for (const char* name : {"00-lead.wav", "01-___up_and_away.wav", "02-\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9.wav",
                             "mix.wav"})
        EXPECT_TRUE(std::filesystem::exists(Path("stems/") + name)) << name;
    // Each echo of a group is rounded once per unit in the stems and once in the mix: the sum
    // may differ from the mix by a step per unit.
    EXPECT_EQ(CheckStems(Path("stems"), 3), 3u);
    // The mix is the plain render, byte for byte.
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("plain.wav")}), 0);
    EXPECT_EQ(ReadFile(Path("stems/mix.wav")), ReadFile(Path("plain.wav")));

    // Looping stems follow the mix's loop and stay aligned.
    ASSERT_EQ(Run({"render", Path("song.dvarp"), "--stems", Path("loop"), "--loop"}), 0);
    EXPECT_EQ(CheckStems(Path("loop"), 3), 3u);
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("loop.wav"), "--loop"}), 0);
    EXPECT_EQ(ReadFile(Path("loop/mix.wav")), ReadFile(Path("loop.wav")));
}

TEST_F(DvtoolGamesTest, StemsOfTheDemo)
{
    ASSERT_EQ(Run({"render", std::string(DORVAK_DEMO_DIR) + "/demo.dvarp", "--stems", Path("demo"), "--rate",
                   "22050"}),
              0);
    EXPECT_EQ(CheckStems(Path("demo"), 17), 17u);
}

TEST_F(DvtoolGamesTest, StemCommandLinesAndFoldersThatCannotBeUsed)
{
    MakeSong();
    std::string err;
    EXPECT_EQ(Run({"render", Path("song.dvarp"), Path("out.wav"), "--stems", Path("s")}, &err), 2);
    EXPECT_NE(err.find("give no output file"), std::string::npos) << err;
    EXPECT_EQ(Run({"render", Path("song.dvarp"), "--stems"}, &err), 2);
    EXPECT_EQ(Run({"render", Path("song.dvarp")}, &err), 2);
    EXPECT_NE(err.find("needs an input file and an output file"), std::string::npos) << err;
    WriteFile(Path("file"), {'x'});
    EXPECT_EQ(Run({"render", Path("song.dvarp"), "--stems", Path("file")}, &err), 1);
    EXPECT_NE(err.find("not a directory"), std::string::npos) << err;
    EXPECT_EQ(Run({"render", Path("song.dvarp"), "--stems", Path("missing/deeper")}, &err), 1);
    EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
    // The input inside the folder, under a stem's name, is never overwritten.
    std::filesystem::create_directories(Path("in"));
    std::filesystem::copy_file(Path("song.dvarp"), Path("in/mix.wav"));
    EXPECT_EQ(Run({"render", Path("in/mix.wav"), "--stems", Path("in")}, &err), 1);
    EXPECT_NE(err.find("it is the input file"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(Path("in/mix.wav")), ReadFile(Path("song.dvarp")));
}

TEST_F(DvtoolGamesTest, OggAndFlacByTheExtensionWithQuality)
{
    MakeSong();
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("song.wav")}), 0);
    std::vector<int16_t> wav = WavSamples(Path("song.wav"));
    const int64_t frames = static_cast<int64_t>(wav.size() / 2);

    // FLAC is lossless: the same samples as the WAV, at any compression.
    for (const char* quality : {"0", "10"}) {
        ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("song.FLAC"), "--quality", quality}), 0);
        Decoded flac = Decode(Path("song.FLAC"));
        EXPECT_EQ(flac.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
        EXPECT_EQ(flac.samples, wav);
    }
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("mono8.flac"), "--bits", "8", "--channels", "1"}), 0);
    Decoded mono = Decode(Path("mono8.flac"));
    EXPECT_EQ(mono.info.channels, 1);
    EXPECT_EQ(mono.info.frames, frames);

    // Vorbis is lossy: the length and the sound's energy survive; a lower quality is smaller.
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("low.ogg"), "--quality", "0"}), 0);
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("high.ogg"), "--quality", "10"}), 0);
    Decoded ogg = Decode(Path("high.ogg"));
    EXPECT_EQ(ogg.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_EQ(ogg.info.samplerate, 44100);
    ASSERT_EQ(ogg.info.frames, frames);
    double signal = 0, error = 0;
    for (size_t i = 0; i < wav.size(); i++) {
        signal += static_cast<double>(wav[i]) * wav[i];
        error += (static_cast<double>(wav[i]) - ogg.samples[i]) * (static_cast<double>(wav[i]) - ogg.samples[i]);
    }
    EXPECT_LT(error, signal / 100);  // better than 20 dB
    EXPECT_LT(std::filesystem::file_size(Path("low.ogg")), std::filesystem::file_size(Path("high.ogg")));

    // A loop cannot be marked in them: the loop's frames are named instead.
    std::string err;
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("loop.flac"), "--loop"}, &err), 0);
    EXPECT_NE(err.find("loop from frame"), std::string::npos) << err;
    // --quality means nothing for a WAV; "-" is a WAV whatever follows.
    EXPECT_EQ(Run({"render", Path("song.dvarp"), Path("x.wav"), "--quality", "5"}), 2);
    EXPECT_EQ(Run({"render", Path("song.dvarp"), Path("x.ogg"), "--quality", "11"}), 2);
    EXPECT_FALSE(std::filesystem::exists(Path("x.ogg")));
}

TEST_F(DvtoolGamesTest, AFailedEncodeKeepsTheOldFileAndSaysWhy)
{
    MakeSong();
    WriteFile(Path("keep.flac"), {'o', 'l', 'd'});
    std::string command = std::string("ulimit -f 1; '") + DVTOOL_PATH + "' render '" + Path("song.dvarp") + "' '" +
                          Path("keep.flac") + "' 2>'" + Path("err.txt") + "'";
    int status = std::system(("trap '' XFSZ; " + command).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    Bytes err = ReadFile(Path("err.txt"));
    std::string text(err.begin(), err.end());
    EXPECT_NE(text.find("cannot write '" + Path("keep.flac") + "'"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(Path("keep.flac")), (Bytes{'o', 'l', 'd'}));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
