/*
 * Checks the noise builder on small designs whose samples can be worked out by hand, then the
 * binary format and the deep copy of a design. Helpers make a design from a list of tone
 * oscillators, build it into 16-bit samples, and pass it through the writer and reader as bytes.
 * Building clamps the design in place, so several tests look at the design afterwards and not only
 * at the sound. The file tests tell damaged data from data of a newer format, and expect a refused
 * read to leave the design empty.
 */
#include "engine/materials/noise.h"
#include "engine/materials/noise_build.h"

#include "engine/io/varint.h"
#include "engine/materials/owned_array.h"
#include "tests/engine/io/io_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

NoiseOscillator Osc(int32_t shape, float frequency, float volume, float offset = 0.0f, int32_t reversed = 0)
{
    return {shape, frequency, volume, offset, reversed};
}

// A design of `units`, each enabled, with the envelope points given (shared by all).
NoiseDesign Design(int32_t length, std::initializer_list<NoiseOscillator> tones,
                   std::initializer_list<Point32> env = {{0, 100}})
{
    NoiseDesign d;
    d.length_44k = length;
    d.unit_count = static_cast<int32_t>(tones.size());
    d.units = OwnedArray_New<NoiseUnit>(d.unit_count);
    int32_t u = 0;
    for (const NoiseOscillator& tone : tones) {
        NoiseUnit& unit = d.units[u++];
        // Only the tone is set; pan and the other two oscillators keep their defaults, and tests
        // that need them fill them in afterwards.
        unit.enabled = 1;
        unit.tone_osc = tone;
        unit.env_count = static_cast<int32_t>(env.size());
        // Each unit owns its own copy of the points. The default single point {0, 100} has no
        // length, so the level is full from the first frame.
        unit.env_points = OwnedArray_New<Point32>(unit.env_count);
        std::copy(env.begin(), env.end(), unit.env_points.get());
    }
    return d;
}

std::vector<int16_t> Build16(NoiseDesign* d, int32_t channels, int32_t rate)
{
    std::unique_ptr<uint8_t[]> out;
    EXPECT_TRUE(Noise_Build(&out, d, channels, rate, 16));
    // Counted after the build, since that may have shortened `length_44k`; the count then matches
    // the frames produced.
    std::vector<int16_t> samples(static_cast<size_t>(Noise_FrameCount(d->length_44k, rate) * channels));
    for (size_t i = 0; i < samples.size(); i++) {
        // Samples are stored low byte first.
        samples[i] = static_cast<int16_t>(out[2 * i] | out[2 * i + 1] << 8);
    }
    return samples;
}

Bytes Write(const NoiseDesign& d)
{
    int32_t counter = 0;
    bool ok = false;
    Bytes bytes = WrittenBytes([&](FILE* f) { return Noise_Write(f, &counter, &d); }, &ok);
    EXPECT_TRUE(ok);
    // The counter has to agree with the bytes that really reached the file.
    EXPECT_EQ(counter, static_cast<int32_t>(bytes.size()));
    return bytes;
}

bool Read(const Bytes& bytes, NoiseDesign* d, bool* newer)
{
    DataStream stream = MemoryStream(bytes);
    bool ok = Noise_Read(&stream, d, newer);
    DataStream_Close(&stream);
    return ok;
}

// "DVNOISE-", version, length varint, then the rest.
Bytes Header(int32_t version, Bytes rest)
{
    Bytes b = {'D', 'V', 'N', 'O', 'I', 'S', 'E', '-'};
    // The version takes four bytes, lowest first. The length after it is below 128, so its varint
    // is a single byte.
    for (int i = 0; i < 4; i++) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(version) >> (8 * i)));
    b.push_back(100);  // length 100
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

}  // namespace

TEST(NoiseBuild, RandomGeneratorStartsFromItsFixedState)
{
    int16_t values[4];
    Noise_RandomSequence(values, 4);
    // Compared as unsigned, because 0xCCCC is negative in 16 signed bits.
    EXPECT_EQ(static_cast<uint16_t>(values[0]), 0xCCCC);
    EXPECT_EQ(static_cast<uint16_t>(values[1]), 0x1011);
    // Next: A = 0x1011, B = 0xCCCC: sum 0xDCDD, swapped 0xDDDC.
    EXPECT_EQ(static_cast<uint16_t>(values[2]), 0xDDDC);
}

TEST(NoiseBuild, FrameCountsForEachFormat)
{
    const struct {
        int32_t channels, rate, bits, frames, bytes;
    } cases[] = {
        {1, 22050, 16, 22050, 44100},
        {2, 11025, 8, 11025, 22050},
        {2, 44100, 16, 44100, 176400},
        {1, 30000, 8, 44100, 44100},  // 44100 / 30000 truncates to 1
    };
    for (const auto& c : cases) {
        NoiseDesign d = Design(44100, {Osc(SHAPE_SINE, 440, 100)});
        // Lengths are in frames at 44100 and are divided by the whole number 44100 / rate: 2 for
        // 22050, and 4 for 11025, which gives 11025 frames.
        EXPECT_EQ(Noise_FrameCount(d.length_44k, c.rate), c.frames);
        std::unique_ptr<uint8_t[]> out;
        ASSERT_TRUE(Noise_Build(&out, &d, c.channels, c.rate, c.bits));
        EXPECT_NE(out, nullptr);
    }
    NoiseDesign d = Design(44100, {Osc(SHAPE_SINE, 440, 100)});
    std::unique_ptr<uint8_t[]> out;
    // 44100 / 48000 truncates to 0 and a rate of 0 cannot be divided by, so neither gives a usable
    // step. Three channels and 12 bits are refused as well.
    EXPECT_FALSE(Noise_Build(&out, &d, 1, 48000, 16));
    EXPECT_FALSE(Noise_Build(&out, &d, 1, 0, 16));
    EXPECT_FALSE(Noise_Build(&out, &d, 3, 22050, 16));
    EXPECT_FALSE(Noise_Build(&out, &d, 1, 22050, 12));
}

TEST(NoiseBuild, PanScalesTheOtherChannel)
{
    // A full square at volume 100 with no level oscillator gives 32767 x 32767 / 65534 = 16383.5.
    const struct {
        int32_t pan, left, right;
    } cases[] = {{0, 16383, 16383}, {-50, 16383, 8191}, {100, 0, 16383}, {-100, 16383, 0}};
    // The square starts high, so the first frame shows the gains directly. Results truncate:
    // 16383.5 gives 16383, and half of it, 8191.75, gives 8191.
    for (const auto& c : cases) {
        NoiseDesign d = Design(10, {Osc(SHAPE_SQUARE, 100, 100)});
        d.units[0].pan = c.pan;
        std::vector<int16_t> s = Build16(&d, 2, 44100);
        EXPECT_EQ(s[0], c.left) << c.pan;
        EXPECT_EQ(s[1], c.right) << c.pan;
    }
}

TEST(NoiseBuild, EnvelopeFallsLinearlyAndNoEnvelopeIsSilent)
{
    // Frequency 0 holds the square on its first entry, so only the envelope changes the output.
    // 1000 ms is 44100 frames; the 100 frames after that show that the last level, 0, is held.
    NoiseDesign d = Design(44100 + 100, {Osc(SHAPE_SQUARE, 0, 100)}, {{0, 100}, {1000, 0}});
    std::vector<int16_t> s = Build16(&d, 1, 44100);
    EXPECT_EQ(s[0], 16383);
    EXPECT_EQ(s[22050], 8191);  // half way: 16383.5 x 0.5
    EXPECT_EQ(s[44100], 0);
    EXPECT_EQ(s[44150], 0);

    // Without points the level stays at its starting value of 0.
    NoiseDesign quiet = Design(1000, {Osc(SHAPE_SQUARE, 100, 100)}, {});
    for (int16_t v : Build16(&quiet, 1, 44100)) ASSERT_EQ(v, 0);
}

TEST(NoiseBuild, OscillatorFrequencyIsCyclesPerSecond)
{
    // 441 Hz at 44100: 4.41 table positions per sample, a cycle every 100 samples.
    NoiseDesign d = Design(1000, {Osc(SHAPE_SAW, 441, 100)});
    std::vector<int16_t> s = Build16(&d, 1, 44100);
    EXPECT_EQ(s[0], 16383);
    EXPECT_GT(s[0], s[50]);
    for (int i = 0; i < 400; i++) ASSERT_EQ(s[static_cast<size_t>(i)], s[static_cast<size_t>(i + 100)]) << i;

    // 100 Hz at 22050: 2 positions per sample, a cycle every 220.5 samples.
    NoiseDesign slow = Design(4410, {Osc(SHAPE_SQUARE, 100, 100)});
    std::vector<int16_t> q = Build16(&slow, 1, 22050);
    // The square is high below position 220, so the change of sign falls between these two frames.
    EXPECT_GT(q[109], 0);  // position 218
    EXPECT_LT(q[110], 0);  // position 220
}

TEST(NoiseBuild, OutOfRangeValuesAreClampedNotIndexed)
{
    // Negative and too-large values from a file, and phases that land exactly on the table's end.
    NoiseDesign d = Design(NOISE_LENGTH_MAX + 5000,
                           {Osc(-3, -10, -5, -50, 0), Osc(SHAPE_SAW, 100, 100, 100, 0),
                            Osc(SHAPE_SAW, 100, 100, 100, 1), Osc(SHAPE_RANDOM, 441, 300, 100)},
                           {{-5, -5}, {20000, 500}});
    // A negative frequency, and a volume far beyond the limit that would otherwise throw the pitch
    // out of any table.
    d.units[1].pitch_osc = Osc(SHAPE_SINE, -1, 1e9f, 0);
    d.units[2].level_osc = Osc(SHAPE_SAW_HARMONIC, 44100, 100, 100, 1);
    d.units[3].pitch_osc = Osc(SHAPE_RANDOM, 50000, 200, 100);
    std::unique_ptr<uint8_t[]> out;
    ASSERT_TRUE(Noise_Build(&out, &d, 2, 44100, 8));
    // The limits are written back into the design, so they can be read here: shape -3 becomes
    // SHAPE_NONE, an envelope x of 20000 becomes 10000 and a y of 500 becomes 100, volume 300
    // becomes 200, and frequency 50000 becomes 44100.
    EXPECT_EQ(d.length_44k, NOISE_LENGTH_MAX);
    const NoiseOscillator& first = d.units[0].tone_osc;
    EXPECT_EQ(first.shape, SHAPE_NONE);
    EXPECT_EQ(first.frequency, 0.0f);
    EXPECT_EQ(first.volume, 0.0f);
    EXPECT_EQ(first.offset, 0.0f);
    EXPECT_EQ(d.units[0].env_points[0].x, 0);
    EXPECT_EQ(d.units[0].env_points[1].x, 10000);
    EXPECT_EQ(d.units[0].env_points[1].y, 100);
    EXPECT_EQ(d.units[3].tone_osc.volume, 200.0f);
    EXPECT_EQ(d.units[3].pitch_osc.frequency, 44100.0f);
}

TEST(NoiseBuild, SameDesignSameBytes)
{
    NoiseDesign a = Design(5000, {Osc(SHAPE_RANDOM, 300, 100, 25), Osc(SHAPE_SINE, 220, 50)});
    a.units[0].pitch_osc = Osc(SHAPE_SINE, 3, 100);
    a.units[1].level_osc = Osc(SHAPE_SQUARE_HARMONIC, 7, 80);
    NoiseDesign b;
    // Copied before either is built, because building may change a design. The random shape in
    // unit 0 also shows that a second build does not carry on from where the first one left the
    // sequence.
    ASSERT_TRUE(NoiseDesign_Copy(&b, &a));
    EXPECT_EQ(Build16(&a, 2, 44100), Build16(&b, 2, 44100));
}

TEST(NoiseFile, WriteSkipsDisabledUnitsAndReadsBack)
{
    NoiseDesign d = Design(22050, {Osc(SHAPE_SINE, 123.45f, 80, 12.5f), Osc(SHAPE_SAW, 10, 10)},
                           {{0, 100}, {250, 40}, {500, 0}});
    d.units[0].pitch_osc = Osc(SHAPE_RANDOM, 5, 20, 0, 1);
    d.units[0].pan = -30;
    // A disabled unit is left out of the file, so only one of the two comes back.
    d.units[1].enabled = 0;
    Bytes bytes = Write(d);
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(std::memcmp(bytes.data(), "DVNOISE-", 8), 0);
    EXPECT_EQ(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24, NOISE_VERSION);
    // The length varint fills bytes 12 to 14, which puts the unit count at 15 and the first unit's
    // flags at 16.
    EXPECT_EQ(bytes[12], 0xA2);  // 22050 as a varint: A2 AC 01
    EXPECT_EQ(bytes[15], 1) << "one enabled unit";
    // No level oscillator was set, so its flag is absent.
    EXPECT_EQ(bytes[16], NOISE_FLAG_ENVELOPE | NOISE_FLAG_TONE | NOISE_FLAG_PITCH);

    NoiseDesign back;
    // Starts as true, so the check below proves that a good read clears it.
    bool newer = true;
    ASSERT_TRUE(Read(bytes, &back, &newer));
    EXPECT_FALSE(newer);
    EXPECT_EQ(back.length_44k, 22050);
    ASSERT_EQ(back.unit_count, 1);
    const NoiseUnit& u = back.units[0];
    EXPECT_EQ(u.enabled, 1);
    EXPECT_EQ(u.pan, 0) << "pan is not part of the format";
    ASSERT_EQ(u.env_count, 3);
    EXPECT_EQ(u.env_points[1].x, 250);
    EXPECT_EQ(u.env_points[1].y, 40);
    EXPECT_EQ(u.tone_osc.shape, SHAPE_SINE);
    // 123.45 comes back with one decimal place only.
    EXPECT_FLOAT_EQ(u.tone_osc.frequency, 123.4f);
    EXPECT_FLOAT_EQ(u.tone_osc.volume, 80.0f);
    EXPECT_FLOAT_EQ(u.tone_osc.offset, 12.5f);
    EXPECT_EQ(u.pitch_osc.shape, SHAPE_RANDOM);
    EXPECT_EQ(u.pitch_osc.reversed, 1);
    // An oscillator missing from the file reads back as no shape at volume 0.
    EXPECT_EQ(u.level_osc.shape, SHAPE_NONE);
    EXPECT_EQ(u.level_osc.volume, 0.0f);
}

TEST(NoiseFile, RefusalsWithAndWithoutNewerFormat)
{
    // `newer` separates what a later format might hold, such as more units, more points or unknown
    // flags, from plain damage. 0xFF as the unit count is -1 in a signed byte; 80 01 is the varint
    // 128, a flag not known here; FF FF FF FF 0F is the varint for -1.
    const struct {
        const char* what;
        Bytes bytes;
        bool newer;
    } cases[] = {
        {"newer version", Header(NOISE_VERSION + 1, {0}), true},
        {"five units", Header(NOISE_VERSION, {5}), true},
        {"negative unit count", Header(NOISE_VERSION, {0xFF}), false},
        {"unknown unit flag", Header(NOISE_VERSION, {1, 0x80, 0x01}), true},
        {"flag bit 0", Header(NOISE_VERSION, {1, 0x01}), true},
        {"four envelope points", Header(NOISE_VERSION, {1, 0x04, 4}), true},
        {"negative envelope count", Header(NOISE_VERSION, {1, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), false},
        {"envelope cut short", Header(NOISE_VERSION, {1, 0x04, 2, 0, 100}), false},
        {"units missing", Header(NOISE_VERSION, {2, 0x04, 0}), false},
        {"bad magic", Bytes{'D', 'V', 'V', 'O', 'I', 'C', 'E', '-', 0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        NoiseDesign d;
        bool newer = false;
        EXPECT_FALSE(Read(c.bytes, &d, &newer)) << c.what;
        EXPECT_EQ(newer, c.newer) << c.what;
        // Also holds where the failure comes after units were announced: nothing half read may
        // stay behind.
        EXPECT_EQ(d.units, nullptr) << c.what;
        EXPECT_EQ(d.unit_count, 0) << c.what;
    }
    NoiseDesign older;
    // An older version is still accepted. Flag 0x08 brings a pan byte, and 0x9C is 156 - 256 =
    // -100 when signed. `newer` may be null.
    EXPECT_TRUE(Read(Header(NOISE_VERSION - 1, {1, 0x08, 0x9C}), &older, nullptr));
    EXPECT_EQ(older.units[0].pan, -100);
}

TEST(NoiseFile, EveryTruncationFails)
{
    NoiseDesign d = Design(44100, {Osc(SHAPE_SINE, 440, 100), Osc(SHAPE_RANDOM, 300, 50)},
                           {{0, 100}, {1000, 0}});
    d.units[1].level_osc = Osc(SHAPE_SQUARE, 3, 100);
    const Bytes bytes = Write(d);
    // Tries each shorter length, from no bytes to all but the last, so no field at the end may be
    // treated as optional.
    for (size_t n = 0; n < bytes.size(); n++) {
        NoiseDesign back;
        EXPECT_FALSE(Read(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), &back, nullptr)) << n;
    }
}

TEST(NoiseDesign, CopyIsDeepAndEmptyCopiesEmpty)
{
    NoiseDesign src = Design(100, {Osc(SHAPE_SINE, 1, 1)}, {{1, 2}, {3, 4}});
    NoiseDesign dst;
    ASSERT_TRUE(NoiseDesign_Copy(&dst, &src));
    ASSERT_EQ(dst.unit_count, 1);
    // Different pointers show that the envelope points were duplicated and not shared; each design
    // can then be changed or destroyed on its own.
    EXPECT_NE(dst.units[0].env_points.get(), src.units[0].env_points.get());
    EXPECT_EQ(dst.units[0].env_points[1].y, 4);
    EXPECT_EQ(dst.units[0].tone_osc.shape, SHAPE_SINE);

    NoiseDesign empty;
    // `dst` still holds the unit copied above, so copying an empty design has to release it and
    // still report success.
    ASSERT_TRUE(NoiseDesign_Copy(&dst, &empty));
    EXPECT_EQ(dst.unit_count, 0);
    EXPECT_EQ(dst.units, nullptr);
}
