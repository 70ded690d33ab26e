/*
 * Checks how songs are written to and read from project files and tune files. A test either fills
 * the process-wide song through the engine's own calls and writes it out, or assembles a file
 * image by hand with Image and has it read. Afterwards it compares the song, the bytes or the
 * error texts. The fixture creates the song before each test and releases it afterwards, so the
 * helpers work on that shared song and need the fixture around them. A refused file must leave an
 * empty song behind, not a half-loaded one.
 */
#include "engine/files/song_file.h"

#include "engine/io/read_file.h"
#include "engine/io/varint.h"
#include "engine/materials/owned_array.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/overdrive.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/test_voice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "/dorvak-songfile-" + name; }

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds file images chunk by chunk.
struct Image {
    // The finished image. Raw appends here directly, which suits version strings, end marks and
    // chunk headers with deliberately false sizes.
    Bytes bytes;
    // Fields of the chunk being built. They reach the image only when Chunk is called; tests may
    // also use them alone as a byte pattern to search for.
    Bytes body;

    Image& Raw(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Image& I16(int v) { return Put(&body, v, 2); }
    Image& I32(int64_t v) { return Put(&body, v, 4); }
    // Stores the float's bit pattern, not its rounded value: 1.0f is 0x3F800000 and becomes the
    // bytes 00 00 80 3F.
    Image& F32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return I32(bits);
    }
    // Seven bits per byte, lowest first, with the top bit set while more bytes follow. 480 gives
    // E0 03: 480 & 0x7F is 0x60 plus the marker, and 480 >> 7 is 3. The do loop makes zero still
    // produce one byte.
    Image& Var(uint32_t v)
    {
        do {
            body.push_back(static_cast<unsigned char>((v & 0x7F) | (v > 0x7F ? 0x80 : 0)));
            v >>= 7;
        } while (v);
        return *this;
    }
    // Pads with zero bytes up to width, or cuts the text there without a terminator.
    Image& Text(const std::string& text, size_t width)
    {
        std::string padded = text;
        padded.resize(width, '\0');
        body.insert(body.end(), padded.begin(), padded.end());
        return *this;
    }
    // Emits the code, the body's size and the body collected since the last chunk.
    Image& Chunk(const std::string& code)
    {
        Raw(code);
        Put(&bytes, static_cast<int64_t>(body.size()), 4);
        bytes.insert(bytes.end(), body.begin(), body.end());
        body.clear();
        return *this;
    }
    // The smallest master chunk these images use: two 16-bit fields, a record count of 3, then
    // records of kind, clock delta and value. Kind 7 carries the beat clock, kind 8 the tempo and
    // kind 9 the value 4.
    Image& Master(int beat_clock = 480)
    {
        I16(3).I16(0).I32(3).Var(7).Var(0).Var(static_cast<uint32_t>(beat_clock));
        uint32_t tempo;
        float f = 120.0f;
        // The tempo travels as its float bits inside a varint. 120.0f is 0x42F00000, which takes
        // five bytes.
        std::memcpy(&tempo, &f, 4);
        return Var(8).Var(0).Var(tempo).Var(9).Var(0).Var(4).Chunk("evenMAST");
    }
    // The end mark has the shape of a chunk of size zero. It bypasses body, so fields not yet
    // closed with Chunk would be missing from the image.
    Image& End() { return Raw("dorvakND").Raw(std::string(4, '\0')); }

private:
    // Lowest byte first, keeping only width bytes: 480 in two bytes is E0 01.
    Image& Put(Bytes* to, int64_t v, int width)
    {
        for (int i = 0; i < width; i++) to->push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
};

// Reads an image from memory, without a file on disk. The stream is closed whether or not the read
// succeeded, and the read's own result is returned.
bool ReadImage(const Bytes& bytes, bool as_project)
{
    DataStream stream;
    EXPECT_TRUE(DataStream_OpenMemory(bytes.data(), static_cast<int64_t>(bytes.size()), &stream));
    bool ok = SongFile_ReadStream(&stream, as_project);
    DataStream_Close(&stream);
    return ok;
}

class SongFileTest : public ::testing::Test {
protected:
    // If creation fails, the assertion keeps the test body from running without a song.
    void SetUp() override { ASSERT_TRUE(Song_Create()); }
    void TearDown() override { Song_Release(); }

    // The state a refused file must leave behind: no units, events or delay, and the default name
    // and beat clock.
    void ExpectEmptySong()
    {
        EXPECT_EQ(Units_Count(), 0);
        EXPECT_EQ(Units_CountUsedEvents(), 0);
        EXPECT_STREQ(Song_GetName(), "no name");
        EXPECT_EQ(Master_GetBeatClock(), 480);
        EXPECT_FALSE(Delay_IsActive(0));
    }
};

// A song that uses everything the format stores.
void BuildFullSong()
{
    // The fractions used here, such as 97.5, 1.5 and 1.25, are exact in binary, so the tests can
    // compare them with plain equality after a round trip.
    Master_Set(3, 97.5f, 480);
    Master_SetMeasNum(12);
    Master_SetRepeatMeas(2);
    Master_SetLastMeas(6);
    Song_SetName("full song");
    Song_SetComment("every chunk\r\nand a second line");
    Delay_Add(DELAYSCALE_MEASURE, 1.5f, 40.0f, 2);
    Delay_Add(DELAYSCALE_SECOND, 8.0f, 25.0f, 1);
    const double gate[2] = {80.0, 100.0};
    Overdrive_Add(1, gate, 2.5);

    // PCM unit: 6 stereo 16-bit frames.
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
    UnitRecord* pcm = Unit_Get(0);
    // Exactly 16 characters, so the name field needs a seventeenth byte for the terminator. It
    // checks that a name filling its stored width comes back whole.
    std::strcpy(pcm->name, "sixteen-chars-ab");
    pcm->correct = 1.25f;
    pcm->material.basic_key = 0x4200;
    ASSERT_TRUE(Unit_SetVoiceCount(pcm, 1));
    Voice* pv = &pcm->material.voices[0];
    Voice_InitPcm(pv);
    pv->basic_key = 0x4200;
    pv->play_flags = PLAY_LOOP | PLAY_SMOOTH;
    ASSERT_TRUE(Pcm_Create(&pv->pcm, 2, 22050, 16, 6));
    // 6 frames of 2 channels at 2 bytes each make 24 bytes. The largest value is 23 * 11 = 253, so
    // no value wraps and the bytes all differ.
    for (int i = 0; i < 24; i++) pv->pcm.data[i] = static_cast<uint8_t>(i * 11);

    // Voice unit: a coordinate wave with an envelope and an overtone wave.
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 1));
    UnitRecord* voice = Unit_Get(1);
    std::strcpy(voice->name, "lead");
    voice->correct = 0.5f;
    voice->material.basic_key = 0x4800;
    ASSERT_TRUE(Unit_SetVoiceCount(voice, 2));
    Voice* a = &voice->material.voices[0];
    TestVoice_Init(a, 0x4500, 100, 30, PLAY_LOOP);
    // The second point has a negative height, which shows whether the sign survives the file.
    TestVoice_SetCoord(a, 64, {{0, 100}, {32, -100}});
    TestVoice_SetEnvelope(a, 1000, {{10, 128}, {200, 0}});
    Voice* b = &voice->material.voices[1];
    TestVoice_Init(b, 0x4500, 64, 64, 0);
    b->tuning = 2.0f;
    TestVoice_SetOvertone(b, {{3, 128}});

    // Noise unit.
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_NOISE, 3));
    UnitRecord* noise = Unit_Get(2);
    noise->material.basic_key = 0x4500;
    noise->correct = 1.0f;
    ASSERT_TRUE(Unit_SetVoiceCount(noise, 1));
    Voice* nv = &noise->material.voices[0];
    Voice_InitNoise(nv);
    // A reference into the voice, so the lines below fill the song itself and not a copy.
    NoiseDesign& d = nv->noise;
    d.length_44k = 4410;
    d.unit_count = 1;
    d.units = OwnedArray_New<NoiseUnit>(1);
    d.units[0].enabled = 1;
    d.units[0].tone_osc = {SHAPE_RANDOM, 1000.0f, 80.0f, 0.0f, 0};
    // The count and the array length must agree, as with unit_count above: two points are
    // announced and two are allocated and set.
    d.units[0].env_count = 2;
    d.units[0].env_points = OwnedArray_New<Point32>(2);
    d.units[0].env_points[0] = {0, 100};
    d.units[0].env_points[1] = {100, 0};

    // Events of every kind, including the kinds nothing plays.
    for (int u = 0; u < 3; u++) {
        UnitRecord* unit = Unit_Get(u);
        for (int kind = 0; kind < EVENTKIND_NUM; kind++) {
            // The clocks are multiples of 20, so the tune's division leaves no remainder. For the
            // first event of kind 1, 960 + 20 gives 980, which becomes 49.
            Unit_AddEvent(unit, kind, 960 + 20 * kind, kind == EVENTKIND_ON ? 240 : 100 + kind);
            Unit_AddEvent(unit, kind, 4000 + 40 * u, kind == EVENTKIND_PORTAMENTO ? 480 : 7);
        }
    }
}

// Copies of plain values, so a snapshot stays valid after the song's event lists are gone. The
// defaulted comparison lets whole vectors be compared at once.
struct EventSnapshot {
    int unit, kind, clock, value;
    bool operator==(const EventSnapshot&) const = default;
};

// Goes by unit, then kind, then list order, so comparing two results also checks the order within
// each list. The unit and kind come from the record itself, which catches a record filed in the
// wrong list.
std::vector<EventSnapshot> AllEvents()
{
    std::vector<EventSnapshot> out;
    for (int u = 0; u < Units_Count(); u++) {
        for (int kind = 0; kind < EVENTKIND_NUM; kind++) {
            for (const EventRecord* e = Unit_Get(u)->lists[kind].head; e; e = e->next) {
                out.push_back({e->unit, e->kind, e->clock, e->value});
            }
        }
    }
    return out;
}

TEST_F(SongFileTest, EmptySongWritesMasterNameAndEnd)
{
    std::string path = TempPath("empty.dvarp");
    ASSERT_TRUE(SongFile_Write(path.c_str(), false));
    Bytes bytes = ReadFile(path);
    Image expected;
    // Compared byte for byte, so a chunk for delays, units or a comment that the empty song does
    // not have would fail the test.
    expected.Raw("DVARRANGE-050608").Master().Text("no name", 7).Chunk("textNAME").End();
    EXPECT_EQ(bytes, expected.bytes);
}

TEST_F(SongFileTest, ProjectRoundTripKeepsEverything)
{
    BuildFullSong();
    std::vector<EventSnapshot> events = AllEvents();
    std::string path = TempPath("full.dvarp");
    ASSERT_TRUE(SongFile_Write(path.c_str(), false)) << SongFile_LastError();
    // Kept in memory because the same path is written again at the end.
    Bytes first = ReadFile(path);

    // Emptying the song first means that what is found below can only have come from the file.
    Song_Reset();
    ASSERT_TRUE(SongFile_Read(path.c_str(), nullptr, true)) << SongFile_LastError();

    MasterRecord m = Master_GetRecord();
    EXPECT_EQ(m.beat_num, 3);
    EXPECT_EQ(m.beat_tempo, 97.5f);
    EXPECT_EQ(m.repeat_meas, 2);
    EXPECT_EQ(m.last_meas, 6);
    EXPECT_STREQ(Song_GetName(), "full song");
    EXPECT_STREQ(Song_GetComment(), "every chunk\r\nand a second line");
    int32_t scale, group;
    float frequency, rate;
    // Index 1 is the delay added second, so this also checks that delays keep their order.
    Delay_Get(1, &scale, &frequency, &rate, &group);
    EXPECT_EQ(scale, DELAYSCALE_SECOND);
    EXPECT_EQ(frequency, 8.0f);
    EXPECT_EQ(rate, 25.0f);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(Overdrive_GetRecord(0)->gate[0], 80.0);
    EXPECT_EQ(Overdrive_GetRecord(0)->amp, 2.5);

    ASSERT_EQ(Units_Count(), 3);
    const UnitRecord* pcm = Unit_Get(0);
    EXPECT_STREQ(pcm->name, "sixteen-chars-ab");
    EXPECT_EQ(pcm->correct, 1.25f);
    EXPECT_EQ(pcm->material.basic_key, 0x4200);
    EXPECT_EQ(pcm->material.voices[0].play_flags, PLAY_LOOP | PLAY_SMOOTH);
    EXPECT_EQ(pcm->material.voices[0].pcm.body_samples, 6);
    EXPECT_EQ(pcm->material.voices[0].pcm.data[23], static_cast<uint8_t>(23 * 11));
    const UnitRecord* voice = Unit_Get(1);
    EXPECT_EQ(voice->material_kind, MATERIAL_VOICE);
    EXPECT_EQ(voice->group, 1);
    EXPECT_EQ(voice->correct, 0.5f);
    EXPECT_EQ(voice->material.voice_count, 2);
    EXPECT_EQ(voice->material.voices[0].wave_points[1].y, -100);
    EXPECT_EQ(voice->material.voices[0].env_points[1].x, 200);
    EXPECT_EQ(voice->material.voices[1].tuning, 2.0f);
    const UnitRecord* noise = Unit_Get(2);
    EXPECT_EQ(noise->group, 3);
    EXPECT_EQ(noise->material.voices[0].noise.length_44k, 4410);
    EXPECT_EQ(noise->material.voices[0].noise.units[0].tone_osc.shape, SHAPE_RANDOM);

    EXPECT_EQ(AllEvents(), events);
    EXPECT_EQ(Master_GetMeasNum(), 6);  // not stored: the last measure sets it

    // Writing what was read gives the same bytes.
    ASSERT_TRUE(SongFile_Write(path.c_str(), false));
    EXPECT_EQ(ReadFile(path), first);
}

// The tune format uses 24 clocks per beat where the song has 480, so clocks and note lengths
// shrink by a factor of 20.
TEST_F(SongFileTest, TuneDividesClocksAndDropsUnitNames)
{
    BuildFullSong();
    std::string path = TempPath("full.dvtune");
    ASSERT_TRUE(SongFile_Write(path.c_str(), true)) << SongFile_LastError();
    Bytes bytes = ReadFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "DVTUNE--20050608");
    // std::search returns the end when nothing matches, so this says that no unit name chunk is
    // present.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), "assiUNIT", "assiUNIT" + 8), bytes.end());

    // The last argument asks for a project. The version string decides, so an intact tune is
    // refused here and accepted when asked for as a tune.
    EXPECT_FALSE(SongFile_Read(path.c_str(), nullptr, true));
    EXPECT_STREQ(SongFile_LastError(), "unknown version.");
    ASSERT_TRUE(SongFile_Read(path.c_str(), nullptr, false)) << SongFile_LastError();
    EXPECT_EQ(Master_GetBeatClock(), 24);
    EXPECT_EQ(Master_GetRepeatMeas(), 2);
    EXPECT_EQ(Master_GetLastMeas(), 6);
    EXPECT_EQ(Unit_Get(0)->name[0], '\0');
    const EventRecord* note = Unit_Get(0)->lists[EVENTKIND_ON].head;
    EXPECT_EQ(note->clock, 49);   // 980 / 20
    EXPECT_EQ(note->value, 12);   // 240 / 20
    const EventRecord* glide = Unit_Get(1)->lists[EVENTKIND_PORTAMENTO].head->next;
    // Unit 1 has this kind at 960 + 20 * 6 = 1080 and at 4000 + 40 = 4040. Distances between
    // events are divided, giving 54 + 148 = 202.
    EXPECT_EQ(glide->clock, 1080 / 20 + (4040 - 1080) / 20);
    EXPECT_EQ(glide->value, 24);
}

TEST_F(SongFileTest, MasterStoresRepeatAndLastAsClockDistances)
{
    Master_SetMeasNum(8);
    Master_SetRepeatMeas(2);
    Master_SetLastMeas(6);
    std::string path = TempPath("master.dvarp");
    ASSERT_TRUE(SongFile_Write(path.c_str(), false));
    Bytes bytes = ReadFile(path);
    // Records 10 and 11 follow the 3 fixed ones: kind, clock delta, value.
    Image tail;
    // With 4 beats of 480 clocks, measure 2 starts at 2 * 4 * 480 = 3840. Measure 6 starts at
    // 11520, stored as the distance from the record before it: 11520 - 3840 = 7680.
    tail.Var(10).Var(3840).Var(0).Var(11).Var(7680).Var(0);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), tail.body.begin(), tail.body.end()), bytes.end());

    // A song without events keeps its loop and end measures when read back.
    ASSERT_TRUE(SongFile_Read(path.c_str(), nullptr, true));
    EXPECT_EQ(Master_GetRepeatMeas(), 2);
    EXPECT_EQ(Master_GetLastMeas(), 6);
}

TEST_F(SongFileTest, BadFilesFailWithTheirMessageAndLeaveAnEmptySong)
{
    // A valid start with one PCM unit, so that a material or name chunk added after it has a unit
    // to belong to and fails only for its own fault.
    auto with_unit = [] {
        Image i;
        i.Raw("DVARRANGE-050608").Master().I16(1).I16(0).Chunk("dvrkUNIT");
        return i;
    };
    struct Case {
        const char* what;
        Image image;
        const char* message;
        const char* reason = nullptr;  // the words beside the message, where they are particular
    };
    std::vector<Case> cases;
    // The master chunk is well formed apart from its beat clock, which must be 480 in a project.
    cases.push_back({"clock 960", Image().Raw("DVARRANGE-050608").Master(960).End(), "special"});
    {
        Image i = Image().Raw("DVARRANGE-050608").Master();
        // Chunk empties the body each time, so these are three separate chunks. Two delays are
        // accepted, as the full song shows; the third is refused.
        for (int d = 0; d < 3; d++) i.I16(0).I16(0).F32(50).F32(1).Chunk("effeDELA");
        cases.push_back({"third delay", i.End(), "it's new format"});
    }
    cases.push_back({"events without unit",
                     Image().Raw("DVARRANGE-050608").Master().I16(0).I16(1).I16(2).I16(0).I32(1).Var(0).Var(9)
                         .Chunk("evenUNIT").End(),
                     "read event."});
    // No end mark is needed here, since reading must already stop at the code it does not know.
    cases.push_back({"unknown code", Image().Raw("DVARRANGE-050608").Master().Chunk("abcdefgh"), "unknown[abcdefgh]"});
    cases.push_back({"anti", Image().Raw("DVARRANGE-050608").Chunk("antiOPER"), "anti operation."});
    // Only 9 of the version's 16 bytes are there.
    cases.push_back({"short version", Image().Raw("DVARRANGE"), "read."});
    cases.push_back({"truncated", Image().Raw("DVARRANGE-050608").Master(), "read file.", "the file ends early"});
    // The fields are unit, key, flags, channels, bits, rate, tuning, data size and data. Each PCM
    // case below spoils one of them; here it is the channel count of 0.
    cases.push_back({"pcm without channels",
                     with_unit().I16(0).I16(0x4500).I32(0).I16(0).I16(16).I32(44100).F32(1).I32(4).I32(0)
                         .Chunk("matePCM ").End(),
                     "read pcm."});
    cases.push_back({"pcm of 4 bits",
                     with_unit().I16(0).I16(0x4500).I32(0).I16(1).I16(4).I32(44100).F32(1).I32(4).I32(0)
                         .Chunk("matePCM ").End(),
                     "read pcm."});
    // The claimed size is 0x7FFFFFF0 with no sample bytes behind it, so the read must end with the
    // early-end reason.
    cases.push_back({"pcm claiming 4 GB",
                     with_unit().I16(0).I16(0x4500).I32(0).I16(2).I16(16).I32(44100).F32(1).I32(0x7FFFFFF0)
                         .Chunk("matePCM ").End(),
                     "read pcm.", "the file ends early"});
    cases.push_back({"pcm flag 8",
                     with_unit().I16(0).I16(0x4500).I32(8).I16(1).I16(8).I32(44100).F32(1).I32(0)
                         .Chunk("matePCM ").End(),
                     "it's new format"});
    cases.push_back({"pcm for a voice unit",
                     Image().Raw("DVARRANGE-050608").Master().I16(2).I16(0).Chunk("dvrkUNIT").I16(0).I16(0x4500)
                         .I32(0).I16(1).I16(8).I32(44100).F32(1).I32(0).Chunk("matePCM ").End(),
                     "read pcm."});
    // The header is written by hand because Chunk would fill in the true size. The four bytes are
    // 0x7FFFFFF0, lowest byte first.
    cases.push_back({"name claiming 2 GB", Image().Raw("DVARRANGE-050608").Raw("textNAME").Raw("\xf0\xff\xff\x7f"),
                     "read name.", "a name or comment longer than the format allows"});
    {
        // One byte past the name's bound, with the bytes there: refused all the same.
        Image i = Image().Raw("DVARRANGE-050608").Text(std::string(SONG_NAME_MAX_BYTES + 1, 'n'),
                                                       SONG_NAME_MAX_BYTES + 1);
        cases.push_back({"name one byte too long", i.Chunk("textNAME").End(), "read name.",
                         "a name or comment longer than the format allows"});
    }
    cases.push_back({"unit kind 4", Image().Raw("DVARRANGE-050608").I16(4).I16(0).Chunk("dvrkUNIT").End(),
                     "it's new format", "it holds values only a newer version knows"});
    // Two 16-bit fields and 15 characters make 19 bytes, one fewer than a 16-byte name would give.
    cases.push_back({"unit name of 19 bytes",
                     with_unit().I16(0).I16(0).Text("abc", 15).Chunk("assiUNIT").End(), "it's new format"});
    // The master records used elsewhere have kinds 7 to 11, so 12 is the first one past them.
    cases.push_back({"master kind 12",
                     Image().Raw("DVARRANGE-050608").I16(3).I16(0).I32(1).Var(12).Var(0).Var(0).Chunk("evenMAST"),
                     "it's new format"});
    // The count promises 5 records but the chunk holds one.
    cases.push_back({"master records missing",
                     Image().Raw("DVARRANGE-050608").I16(3).I16(0).I32(5).Var(7).Var(0).Var(480).Chunk("evenMAST"),
                     "read master."});

    for (Case& c : cases) {
        // Gives the song a name of its own before each case. ExpectEmptySong then proves that the
        // failed read cleared the song, not merely that it left an empty one alone.
        Song_SetName("before");
        EXPECT_FALSE(ReadImage(c.image.bytes, true)) << c.what;
        EXPECT_STREQ(SongFile_LastError(), c.message) << c.what;
        if (c.reason) {
            EXPECT_STREQ(ReadFile_Reason(), c.reason) << c.what;
        }
        ExpectEmptySong();
    }

    EXPECT_FALSE(SongFile_Read(TempPath("missing.dvarp").c_str(), nullptr, true));
    EXPECT_STREQ(SongFile_LastError(), "open read.");
    EXPECT_STREQ(ReadFile_Reason(), strerror(ENOENT));
}

// A name chunk claiming 2 GB in a file that really is that long (sparse, so it costs no disk):
// refused by the format's bound before anything is allocated or read.
TEST_F(SongFileTest, AHugeTextInAHugeFileIsRefusedBeforeItIsRead)
{
    const std::string path = TempPath("huge_name.dvarp");
    {
        std::ofstream file(path, std::ios::binary);
        // 16 bytes of version, 8 of chunk code and 4 of size make 28.
        file.write("DVARRANGE-050608textNAME\xf0\xff\xff\x7f", 28);
    }
    // Extends the file so that the claimed bytes really exist after the header; an early end
    // therefore cannot be what stops the read. The sum is 2147483660, beyond a 32-bit int, hence
    // int64_t.
    ASSERT_EQ(truncate(path.c_str(), int64_t{0x7FFFFFF0} + 28), 0);
    EXPECT_FALSE(SongFile_Read(path.c_str(), nullptr, true));
    EXPECT_STREQ(SongFile_LastError(), "read name.");
    // The problem code tells the length bound apart from other failures that share the same
    // message.
    EXPECT_EQ(ReadFile_GetProblem(), READ_PROBLEM_TEXT_TOO_LONG);
    std::remove(path.c_str());
}

TEST_F(SongFileTest, OldProjectLayoutLoads)
{
    Image i;
    i.Raw("DVARRANGE-050227");
    // The 29-character name is cut to its 16-byte field, leaving "an old song name" with no
    // terminator in the file. The reader has to add one.
    i.Text("an old song name that is long", 16).F32(140.0f).I16(480).I16(3).Text("", 12).Chunk("PROJECT=");
    i.Text("old unit", 16).I16(1).I16(2).Chunk("UNIT====");
    i.I16(0).I16(0x4500).I32(PLAY_SMOOTH).I16(1).I16(8).I32(11025).F32(1).I32(3).Text("\x10\x80\xf0", 3)
        .Chunk("matePCM=");
    // Two pairs of distance and length. In this layout the distance counts from the end of the
    // previous note: the first starts at 0 and lasts 480, so the second, at distance 0, starts at
    // 480.
    i.I16(0).I16(EVENTKIND_ON).I16(2).I16(77).I32(2).Var(0).Var(480).Var(0).Var(480).Chunk("EVENT===");
    // Unlike End, this mark is not followed by a size field, and the read must still succeed.
    i.Raw("END=====");
    ASSERT_TRUE(ReadImage(i.bytes, true)) << SongFile_LastError();
    EXPECT_STREQ(Song_GetName(), "an old song name");
    EXPECT_EQ(Master_GetBeatNum(), 3);
    EXPECT_EQ(Master_GetBeatTempo(), 140.0f);
    ASSERT_EQ(Units_Count(), 1);
    EXPECT_STREQ(Unit_Get(0)->name, "old unit");
    EXPECT_EQ(Unit_Get(0)->group, 2);
    EXPECT_EQ(Unit_Get(0)->material.voices[0].pcm.data[2], 0xf0);
    const EventRecord* first = Unit_Get(0)->lists[EVENTKIND_ON].head;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->clock, 0);
    EXPECT_EQ(first->next->clock, 480);

    Image bad;
    // Differs from the accepted unit above in its kind, 2 instead of 1, which this layout refuses.
    bad.Raw("DVARRANGE-050227").Text("u", 16).I16(2).I16(0).Chunk("UNIT====").Raw("END=====");
    EXPECT_FALSE(ReadImage(bad.bytes, true));
    EXPECT_STREQ(SongFile_LastError(), "read unit(old).");
}

TEST_F(SongFileTest, UnitsWithoutMaterialAreSavedAsTheyWereLoaded)
{
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_NOISE, 1));
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 2));
    // The event sits on the second unit, so reading must keep both bare units in place for it to
    // find its owner.
    Unit_AddEvent(Unit_Get(1), EVENTKIND_ON, 0, 480);
    std::string path = TempPath("bare.dvarp");
    ASSERT_TRUE(SongFile_Write(path.c_str(), false)) << SongFile_LastError();
    ASSERT_TRUE(SongFile_Read(path.c_str(), nullptr, true)) << SongFile_LastError();
    ASSERT_EQ(Units_Count(), 2);
    EXPECT_EQ(Unit_Get(1)->material.voice_count, 0);
    EXPECT_EQ(Unit_Get(1)->group, 2);
    EXPECT_EQ(Units_CountUsedEvents(), 1);
}

TEST_F(SongFileTest, FailedSaveKeepsThePreviousFile)
{
    std::string path = TempPath("keep.dvarp");
    const Bytes previous = {'o', 'l', 'd', 0, 1, 2};
    WriteFile(path, previous);
    // A PCM voice without sample data cannot be written.
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
    // The unit gets a voice, but Pcm_Create is never called for it. Writing therefore fails
    // partway through, after the song has begun to be written.
    ASSERT_TRUE(Unit_SetVoiceCount(Unit_Get(0), 1));
    EXPECT_FALSE(SongFile_Save(path.c_str(), false));
    EXPECT_STREQ(SongFile_LastError(), "write pcm");
    EXPECT_EQ(ReadFile(path), previous);

    // Removing the unit removes the cause, so the same path can now be saved and read back.
    Units_Clear();
    ASSERT_TRUE(SongFile_Save(path.c_str(), false));
    EXPECT_TRUE(SongFile_Read(path.c_str(), nullptr, true));

    // With the folder missing the failure comes at opening, so the message differs from the one
    // for unwritable content.
    EXPECT_FALSE(SongFile_Save(TempPath("no-such-folder/x.dvarp").c_str(), false));
    EXPECT_STREQ(SongFile_LastError(), "open file");
}

}  // namespace
