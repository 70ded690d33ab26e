/*
 * Checks reading and writing of WAV files against bytes assembled by hand. Wav and Chunk build a
 * file from a format and a list of chunks, and ReadBytes passes it to the reader from memory, so
 * damaged files need no disk. The writer is checked in the other direction, field by field at
 * fixed offsets, and its output is read back. The last test tries files that other programs made
 * and is skipped where they are not installed.
 */
#include "engine/materials/wav.h"

#include "tests/engine/io/io_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// WAV numbers are stored low byte first: 22050 (0x5622) becomes 22 56 00 00.
void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; i++) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void PutTag(Bytes& b, const char* tag)
{
    for (int i = 0; i < 4; i++) b.push_back(static_cast<unsigned char>(tag[i]));
}

// The defaults describe a valid mono 8-bit file, so a test case names only what it changes.
struct Format {
    uint16_t tag = 1, channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 8;
};

// "RIFF" size "WAVE", a 16-byte "fmt " chunk, then `rest` as given.
Bytes Wav(Format f, const Bytes& rest, const char* first_chunk = "fmt ")
{
    Bytes b;
    PutTag(b, "RIFF");
    // The size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk with its
    // header, then the rest.
    Put32(b, static_cast<uint32_t>(4 + 24 + rest.size()));
    PutTag(b, "WAVE");
    PutTag(b, first_chunk);
    Put32(b, 16);
    Put16(b, f.tag);
    Put16(b, f.channels);
    Put32(b, f.rate);
    Put32(b, f.rate * f.channels * f.bits / 8);
    Put16(b, static_cast<uint16_t>(f.channels * f.bits / 8));
    Put16(b, f.bits);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// The largest 32-bit value means "use the true size", so it cannot itself be claimed. No pad byte
// is added after an odd body; the caller has to append it.
Bytes Chunk(const char* tag, const Bytes& body, uint32_t claimed_size = UINT32_MAX)
{
    Bytes b;
    PutTag(b, tag);
    Put32(b, claimed_size == UINT32_MAX ? static_cast<uint32_t>(body.size()) : claimed_size);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool ReadBytes(const Bytes& bytes, PcmData* pcm)
{
    DataStream stream = MemoryStream(bytes);
    bool ok = Pcm_ReadWavStream(&stream, pcm);
    DataStream_Close(&stream);
    return ok;
}

uint32_t Le32(const Bytes& b, size_t at)
{
    // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more would
    // otherwise land in the sign bit of an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TEST(Wav, ReadsStereo16AndSkipsPaddedChunks)
{
    // An odd-sized chunk before the data is followed by its pad byte.
    Bytes bytes = Wav({1, 2, 44100, 16}, Chunk("LIST", {'a', 'b', 'c', 0}) + Chunk("junk", {7}) +
                                             Bytes{0} + Chunk("data", {1, 0, 2, 0, 3, 0, 4, 0, 9}));
    PcmData pcm;
    ASSERT_TRUE(ReadBytes(bytes, &pcm));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.bits, 16);
    EXPECT_EQ(pcm.sample_rate, 44100);
    // A stereo 16-bit frame takes 4 bytes, so the 9 bytes of data hold 2 frames with one byte left
    // over.
    EXPECT_EQ(pcm.body_samples, 2) << "a trailing part frame is read but not counted";
    EXPECT_EQ(pcm.lead_samples + pcm.trail_samples, 0);
    EXPECT_EQ(pcm.data[4], 3);
}

TEST(Wav, RefusesBadOrTruncatedFiles)
{
    const Bytes data = Chunk("data", {1, 2, 3, 4});
    // Cases with a claimed size beyond the end must fail on the bytes really present, whatever the
    // chunk header says.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"format chunk not first", Wav({}, data, "LIST")},
        {"float samples", Wav({3, 1, 22050, 8}, data)},
        {"three channels", Wav({1, 3, 22050, 8}, data)},
        {"24 bits", Wav({1, 1, 22050, 24}, data)},
        {"rate 0", Wav({1, 1, 0, 8}, data)},
        {"no data chunk", Wav({}, Chunk("LIST", {1, 2}))},
        {"data cut short", Wav({}, Chunk("data", {1, 2, 3}, 4))},
        {"4 GB of data in a small file", Wav({}, Chunk("data", {1, 2}, 0xFFFFFFF0u))},
        {"chunk size past the end", Wav({}, Chunk("LIST", {1}, 0x7FFFFFFFu) + data)},
        {"header only", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"empty", Bytes{}},
    };
    for (const auto& c : cases) {
        PcmData pcm;
        EXPECT_FALSE(ReadBytes(c.bytes, &pcm)) << c.what;
        EXPECT_EQ(pcm.data, nullptr) << c.what;
    }
}

TEST(Wav, HeaderLayoutWithOddAndEvenComments)
{
    PcmData pcm;
    ASSERT_TRUE(Pcm_Create(&pcm, 2, 22050, 16, 3));
    // A byte other than silence marks where the sample data starts in the file.
    pcm.data[0] = 0x11;
    for (const char* comment : {"dorvak export", "twelve chars"}) {
        const std::string path = TempPath("layout.wav");
        ASSERT_TRUE(Pcm_WriteWav(path.c_str(), &pcm, comment));
        Bytes b = ReadFile(path);
        // The first comment has 13 characters and is padded to 14; the second has 12 and needs no
        // padding.
        const uint32_t c = std::strlen(comment) == 13 ? 14 : 12;
        // 12 bytes of RIFF header, 26 of format, 8 of LIST header, the comment, 12 of fact and 8
        // of data header, then 3 frames of 4 bytes.
        ASSERT_EQ(b.size(), 66 + c + 12);
        EXPECT_EQ(std::memcmp(b.data(), "RIFFx", 4), 0);
        EXPECT_EQ(Le32(b, 4), b.size() - 8);
        EXPECT_EQ(Le32(b, 4), 12 + c + 58);
        EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0);
        // 18 bytes rather than 16, because a two-byte extension size, zero here, ends the format
        // chunk at offset 36.
        EXPECT_EQ(Le32(b, 16), 18u);
        EXPECT_EQ(Le32(b, 20), 1u | 2u << 16);  // PCM, two channels
        EXPECT_EQ(Le32(b, 24), 22050u);
        EXPECT_EQ(Le32(b, 28), 88200u);
        EXPECT_EQ(Le32(b, 32), 4u | 16u << 16);  // block align, bits
        EXPECT_EQ(b[36] | b[37], 0);
        EXPECT_EQ(std::memcmp(&b[38], "LIST", 4), 0);
        // The stored size includes the padding, so it is even and the next chunk follows directly.
        EXPECT_EQ(Le32(b, 42), c);
        EXPECT_EQ(std::memcmp(&b[46], comment, std::strlen(comment)), 0);
        if (c == 14) {
            EXPECT_EQ(b[46 + 13], 0);
        }
        EXPECT_EQ(std::memcmp(&b[46 + c], "fact", 4), 0);
        EXPECT_EQ(Le32(b, 50 + c), 4u);
        // The fact chunk counts frames, while the data chunk below counts bytes: 3 and 12.
        EXPECT_EQ(Le32(b, 54 + c), 3u);
        EXPECT_EQ(std::memcmp(&b[58 + c], "data", 4), 0);
        EXPECT_EQ(Le32(b, 62 + c), 12u);
        EXPECT_EQ(b[66 + c], 0x11);

        PcmData back;
        ASSERT_TRUE(Pcm_ReadWav(path.c_str(), &back));
        EXPECT_EQ(back.body_samples, 3);
        EXPECT_EQ(std::memcmp(back.data.get(), pcm.data.get(), 12), 0);
    }
}

TEST(Wav, FailedWriteLeavesTheOldFile)
{
    const std::string path = TempPath("keep.wav");
    // Known content in place beforehand shows whether a failed write touched the file.
    WriteFile(path, {'o', 'l', 'd'});
    PcmData broken;  // claims samples but has no data
    broken.channels = 1;
    broken.bits = 8;
    broken.body_samples = 10;
    EXPECT_FALSE(Pcm_WriteWav(path.c_str(), &broken, nullptr));
    EXPECT_EQ(ReadFile(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(Pcm_ReadWav((path + ".missing").c_str(), &broken));
}

TEST(Wav, ReadsSystemSoundsWrittenElsewhere)
{
    const std::filesystem::path dir = "/usr/share/sounds/alsa";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "alsa-utils sounds are not installed";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") continue;
        files++;
        PcmData pcm;
        ASSERT_TRUE(Pcm_ReadWav(entry.path().c_str(), &pcm)) << entry.path();
        EXPECT_TRUE(pcm.bits == 8 || pcm.bits == 16);
        EXPECT_GT(pcm.body_samples, 0);
        // The body is what follows the data chunk header, to the end of these files.
        const auto size = static_cast<int64_t>(std::filesystem::file_size(entry.path()));
        // 44 bytes is the smallest possible overhead: 12 for the RIFF header, 24 for the format
        // chunk and 8 for the data header.
        EXPECT_LE(Pcm_ByteSize(&pcm), size - 44);
        ASSERT_TRUE(Pcm_Convert(&pcm, 2, 22050, 8)) << entry.path();
        EXPECT_EQ(Pcm_ByteSize(&pcm), pcm.body_samples * 2);
    }
    // Without this, a directory holding no WAV files would pass with nothing checked.
    EXPECT_GT(files, 0);
}
