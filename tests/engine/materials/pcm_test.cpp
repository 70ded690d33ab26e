/*
 * Checks creation, copying and conversion of PCM sample data against values worked out by hand.
 * Small builders turn literal sample lists into PcmData, and two readers turn the bytes back into
 * vectors, so a test compares whole contents at once. The separate steps for bits, channels and
 * rate are pinned first, then the combined conversion that chains them. The last test compares the
 * one-pass Pcm_ConvertCopy with Pcm_Copy followed by Pcm_Convert over random formats, so it relies
 * on the earlier tests to show that the staged result is right.
 */
#include "engine/materials/pcm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The list holds interleaved samples and its length must be a multiple of channels. The division
// gives frames, and memcpy then copies the whole list into a buffer sized from those frames: six
// stereo samples make three frames.
PcmData Make8(int32_t channels, int32_t rate, const std::vector<uint8_t>& samples)
{
    PcmData pcm;
    EXPECT_TRUE(Pcm_Create(&pcm, channels, rate, 8, static_cast<int32_t>(samples.size()) / channels));
    std::memcpy(pcm.data.get(), samples.data(), samples.size());
    return pcm;
}

PcmData Make16(int32_t channels, int32_t rate, const std::vector<int16_t>& samples)
{
    PcmData pcm;
    EXPECT_TRUE(Pcm_Create(&pcm, channels, rate, 16, static_cast<int32_t>(samples.size()) / channels));
    // Stores the low byte first whatever the host's byte order, so -256 (0xFF00) becomes 00 FF.
    for (size_t i = 0; i < samples.size(); i++) {
        auto u = static_cast<uint16_t>(samples[i]);
        pcm.data[2 * i] = static_cast<uint8_t>(u);
        pcm.data[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    }
    return pcm;
}

std::vector<uint8_t> Bytes8(const PcmData& pcm)
{
    // Pcm_ByteSize covers lead, body and trail together, so the comparison sees all three
    // sections.
    return std::vector<uint8_t>(pcm.data.get(), pcm.data.get() + Pcm_ByteSize(&pcm));
}

std::vector<int16_t> Samples16(const PcmData& pcm)
{
    std::vector<int16_t> out(static_cast<size_t>(Pcm_ByteSize(&pcm) / 2));
    for (size_t i = 0; i < out.size(); i++) {
        // The two bytes combine as a non-negative int, and the cast brings the sign back: 00 FF
        // gives 65280, then -256.
        out[i] = static_cast<int16_t>(pcm.data[2 * i] | pcm.data[2 * i + 1] << 8);
    }
    return out;
}

}  // namespace

TEST(Pcm, CreateFillsSilenceAndRefusesUnknownFormats)
{
    PcmData pcm;
    ASSERT_TRUE(Pcm_Create(&pcm, 2, 22050, 8, 3));
    EXPECT_EQ(Bytes8(pcm), std::vector<uint8_t>(6, 128));
    // Creating over a PcmData that already holds samples replaces them; no release is needed in
    // between.
    ASSERT_TRUE(Pcm_Create(&pcm, 1, 22050, 16, 2));
    EXPECT_EQ(Samples16(pcm), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(pcm.lead_samples + pcm.trail_samples, 0);
    EXPECT_FALSE(Pcm_Create(&pcm, 1, 22050, 12, 2));
    // A refused create also drops the samples of the earlier successful one.
    EXPECT_EQ(pcm.data, nullptr);
    EXPECT_FALSE(Pcm_Create(&pcm, 1, 22050, 8, -1));
}

TEST(Pcm, BitConversionTruncatesTowardZero)
{
    PcmData pcm = Make16(1, 44100, {-1, -256, 32767, -32768, 255, 256});
    ASSERT_TRUE(Pcm_ConvertBits(&pcm, 8));
    EXPECT_EQ(pcm.bits, 8);
    // Each sample is divided by 256 toward zero, then moved up by 128. So -1 gives 0 and then 128,
    // where an arithmetic shift would give -1 and then 127.
    EXPECT_EQ(Bytes8(pcm), (std::vector<uint8_t>{128, 127, 255, 0, 128, 129}));

    PcmData up = Make8(1, 44100, {0, 255, 128});
    ASSERT_TRUE(Pcm_ConvertBits(&up, 16));
    // Widening computes (byte - 128) * 256, so 255 becomes 127 * 256 = 32512 and never reaches
    // 32767.
    EXPECT_EQ(Samples16(up), (std::vector<int16_t>{-32768, 32512, 0}));
    EXPECT_EQ(up.body_samples, 3);
    EXPECT_FALSE(Pcm_ConvertBits(&up, 24));
    // Refusing an unknown width leaves the samples in the format they had.
    EXPECT_EQ(up.bits, 16);
}

TEST(Pcm, ChannelConversionAveragesOrDuplicates)
{
    PcmData pcm = Make16(2, 44100, {-3, 0, 3, 0, -32768, -32768});
    ASSERT_TRUE(Pcm_ConvertChannels(&pcm, 1));
    // Averages round toward zero: -3 / 2 gives -1 and 3 / 2 gives 1. The last pair sums to -65536,
    // which does not fit in 16 bits, so the sum needs a wider type.
    EXPECT_EQ(Samples16(pcm), (std::vector<int16_t>{-1, 1, -32768}));
    ASSERT_TRUE(Pcm_ConvertChannels(&pcm, 2));
    EXPECT_EQ(Samples16(pcm), (std::vector<int16_t>{-1, -1, 1, 1, -32768, -32768}));
    EXPECT_EQ(pcm.body_samples, 3);

    PcmData bytes = Make8(2, 11025, {255, 0, 10, 13});
    ASSERT_TRUE(Pcm_ConvertChannels(&bytes, 1));
    // 8-bit samples are averaged as raw unsigned bytes: 255 / 2 = 127 and 23 / 2 = 11. Centring
    // them on 128 first would give 128 and 12.
    EXPECT_EQ(Bytes8(bytes), (std::vector<uint8_t>{127, 11}));
    EXPECT_FALSE(Pcm_ConvertChannels(&bytes, 3));
    EXPECT_EQ(bytes.channels, 1);
}

TEST(Pcm, RateConversionRepeatsOrSkipsFrames)
{
    std::vector<uint8_t> ramp(100);
    for (size_t i = 0; i < ramp.size(); i++) ramp[i] = static_cast<uint8_t>(i);

    PcmData up = Make8(1, 22050, ramp);
    ASSERT_TRUE(Pcm_ConvertRate(&up, 44100));
    ASSERT_EQ(up.body_samples, 200);
    // New frame i takes old frame i * 22050 / 44100, so each old frame appears twice.
    for (int i = 0; i < 200; i++) EXPECT_EQ(up.data[i], i / 2);

    PcmData down = Make8(1, 44100, ramp);
    ASSERT_TRUE(Pcm_ConvertRate(&down, 11025));
    ASSERT_EQ(down.body_samples, 25);
    for (int i = 0; i < 25; i++) EXPECT_EQ(down.data[i], i * 4);
    EXPECT_EQ(down.sample_rate, 11025);

    // Stereo 16-bit frames move as whole 4-byte frames.
    PcmData stereo = Make16(2, 11025, {1, -1, 2, -2});
    ASSERT_TRUE(Pcm_ConvertRate(&stereo, 22050));
    EXPECT_EQ(Samples16(stereo), (std::vector<int16_t>{1, -1, 1, -1, 2, -2, 2, -2}));
}

TEST(Pcm, RateConversionWithLeadAndTrailNeverReadsPastTheEnd)
{
    // Three one-frame sections from 3 to 2 Hz: each rounds up to one frame, but the third new
    // frame maps to old frame 3, which does not exist, and becomes silence.
    PcmData pcm = Make8(1, 3, {10, 20, 30});
    pcm.lead_samples = 1;
    pcm.body_samples = 1;
    pcm.trail_samples = 1;
    ASSERT_TRUE(Pcm_ConvertRate(&pcm, 2));
    EXPECT_EQ(pcm.lead_samples, 1);
    EXPECT_EQ(pcm.body_samples, 1);
    EXPECT_EQ(pcm.trail_samples, 1);
    // New frame i takes old frame i * 3 / 2 in integers: 0, 1, then 3, one past the last index 2.
    EXPECT_EQ(Bytes8(pcm), (std::vector<uint8_t>{10, 20, 128}));
}

TEST(Pcm, ConversionsNeedDataAndSaneRates)
{
    // Format and targets are valid and equal, so the missing data alone must cause the refusal.
    PcmData empty;
    empty.channels = 1;
    empty.bits = 8;
    empty.sample_rate = 22050;
    EXPECT_FALSE(Pcm_ConvertChannels(&empty, 1));
    EXPECT_FALSE(Pcm_ConvertRate(&empty, 22050));

    PcmData pcm = Make8(1, 22050, {1, 2, 3});
    EXPECT_TRUE(Pcm_Convert(&pcm, 1, 22050, 8));
    EXPECT_EQ(Bytes8(pcm), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(Pcm_ConvertRate(&pcm, 0));
    // The source rate is the divisor in the length calculation, so zero has to be refused before
    // it is used.
    pcm.sample_rate = 0;
    EXPECT_FALSE(Pcm_ConvertRate(&pcm, 22050));
    EXPECT_EQ(Bytes8(pcm), (std::vector<uint8_t>{1, 2, 3}));
}

// A rate read from a file bounds nothing by itself: a few kilobytes at 1 Hz would ask for half a
// gigabyte. The result may grow by a fixed factor plus one engine block; real material of any
// length still converts.
TEST(Pcm, RateConversionGrowsTheDataByABoundedFactorOnly)
{
    const struct {
        int32_t rate, bytes, to;
        bool converts;
    } cases[] = {
        {1, 12000, 44100, false},        // 529 MB from 12 KB
        {1000, 10 << 20, 44100, false},  // 44 times 10 MB
        {1, 1000, 44100, true},          // 44 MB: within one engine block
        {8000, 4800000, 48000, true},    // ten minutes at 8 kHz, six times
    };
    for (const auto& c : cases) {
        PcmData pcm;
        ASSERT_TRUE(Pcm_Create(&pcm, 1, c.rate, 8, c.bytes));
        EXPECT_EQ(Pcm_ConvertRate(&pcm, c.to), c.converts) << c.rate << " Hz, " << c.bytes << " bytes";
        if (c.converts) {
            // The expected length rounds up, and needs 64 bits: 4800000 * 48000 is far beyond
            // int32_t.
            EXPECT_EQ(pcm.body_samples, static_cast<int32_t>((int64_t{c.bytes} * c.to + c.rate - 1) / c.rate));
        } else {
            // Refusing an oversized result discards the samples, unlike refusing a zero rate,
            // which keeps them.
            EXPECT_EQ(pcm.data, nullptr);
            EXPECT_EQ(pcm.body_samples, 0);
        }
    }
}

TEST(Pcm, ConvertRunsChannelsBitsThenRate)
{
    PcmData pcm = Make16(2, 44100, {1000, 3000, -512, 0, 256, 256, 0, 0});
    ASSERT_TRUE(Pcm_Convert(&pcm, 1, 22050, 8));
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.bits, 8);
    EXPECT_EQ(pcm.body_samples, 2);
    // The frames average to 2000, -256, 256 and 0, which become 135, 127, 129 and 128 in 8 bits.
    // Halving the rate keeps frames 0 and 2.
    EXPECT_EQ(Bytes8(pcm), (std::vector<uint8_t>{128 + 2000 / 256, 129}));
}

TEST(Pcm, CopyOwnsItsBytes)
{
    PcmData src = Make8(1, 8000, {5, 6, 7});
    src.lead_samples = 0;
    PcmData dst;
    ASSERT_TRUE(Pcm_Copy(&dst, &src));
    ASSERT_NE(dst.data.get(), src.data.get());
    EXPECT_EQ(Bytes8(dst), Bytes8(src));
    EXPECT_EQ(dst.sample_rate, 8000);

    PcmData none;
    // Copying a source without data succeeds and empties the target.
    EXPECT_TRUE(Pcm_Copy(&dst, &none));
    EXPECT_EQ(dst.data, nullptr);
}

// The tone builder's one-pass conversion against the copy and the three in-place steps, over
// every pair of formats, with lead and trail sections, missing data and refused targets.
TEST(Pcm, ConvertCopyGivesWhatCopyThenConvertGive)
{
    const int32_t rates[] = {8000, 11025, 22050, 44100, 0};
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(44100);
    for (int32_t round = 0; round < 400; round++) {
        PcmData src;
        // Four rounds cover the source formats: mono 8, stereo 8, mono 16, stereo 16.
        src.channels = 1 + round % 2;
        src.bits = round / 2 % 2 ? 16 : 8;
        src.sample_rate = rates[rng() % 5];
        src.lead_samples = static_cast<int32_t>(rng() % 3 == 0 ? rng() % 4 : 0);
        src.body_samples = static_cast<int32_t>(rng() % 200);
        src.trail_samples = static_cast<int32_t>(rng() % 3 == 0 ? rng() % 4 : 0);
        // Every 37th round keeps its counts but has no data behind them.
        if (round % 37 != 0) {
            src.data = std::make_unique<uint8_t[]>(static_cast<size_t>(Pcm_ByteSize(&src)));
            for (int32_t i = 0; i < Pcm_ByteSize(&src); i++) src.data[i] = static_cast<uint8_t>(rng());
        }
        // Three channels and 12 bits are the refused targets, mixed in at intervals that rarely
        // coincide.
        const int32_t channels = round % 29 == 0 ? 3 : static_cast<int32_t>(1 + rng() % 2);
        const int32_t bits = round % 31 == 0 ? 12 : rng() % 2 ? 16 : 8;
        const int32_t rate = rates[rng() % 5];

        PcmData staged;
        const bool staged_ok = Pcm_Copy(&staged, &src) && Pcm_Convert(&staged, channels, rate, bits);
        PcmData once;
        // A leftover count would show up in the comparison below if the call failed to overwrite
        // it.
        once.body_samples = 99;
        ASSERT_EQ(Pcm_ConvertCopy(&once, &src, channels, rate, bits), staged_ok) << "round " << round;
        if (!staged_ok) {
            EXPECT_EQ(once.data, nullptr);
            continue;
        }
        EXPECT_EQ(once.channels, channels);
        EXPECT_EQ(once.bits, bits);
        EXPECT_EQ(once.sample_rate, staged.sample_rate);
        EXPECT_EQ(once.lead_samples, staged.lead_samples);
        EXPECT_EQ(once.body_samples, staged.body_samples);
        EXPECT_EQ(once.trail_samples, staged.trail_samples);
        ASSERT_EQ(Bytes8(once), Bytes8(staged)) << "round " << round;
    }
}
