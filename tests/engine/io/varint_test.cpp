/*
 * Checks the variable-length integers in both directions, writing through a temporary file and
 * reading through a memory stream. Each byte carries seven bits, lowest group first, and its top
 * bit says that another follows, so 32 bits take one to five bytes.
 */
#include "engine/io/varint.h"

#include "tests/engine/io/io_test_util.h"

#include <gtest/gtest.h>

TEST(VarInt, EncodingsAndSizes)
{
    // Most rows sit on either side of a change in length: 127 fits in seven bits, while 128
    // becomes 80 (low bits 0, more to come) and 01.
    const struct {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x80, 0x80, 0x80, 0x01}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x10000000, {0x80, 0x80, 0x80, 0x80, 0x01}},
        {0x3F800000, {0x80, 0x80, 0x80, 0xFC, 0x03}},  // the float 1.0
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        // Starts at 10 to show that the writer adds to the counter and does not set it.
        int32_t counter = 10;
        Bytes written = WrittenBytes([&](FILE* f) { return VarInt_Write(c.value, f, &counter); });
        EXPECT_EQ(written, c.bytes) << c.value;
        EXPECT_EQ(VarInt_Size(c.value), static_cast<int>(c.bytes.size())) << c.value;
        EXPECT_EQ(counter, 10 + static_cast<int32_t>(c.bytes.size()));

        DataStream stream = MemoryStream(c.bytes);
        int32_t read = 0;
        ASSERT_TRUE(VarInt_Read(&read, &stream)) << c.value;
        EXPECT_EQ(static_cast<uint32_t>(read), c.value);
        EXPECT_EQ(DataStream_Remaining(&stream), 0);
    }
}

TEST(VarInt, NegativeValuesTakeFiveBytesAndComeBack)
{
    // -2 is 0xFFFFFFFE, whose top bits need the fifth byte. The null counter is accepted.
    Bytes written = WrittenBytes([](FILE* f) { return VarInt_Write(static_cast<uint32_t>(-2), f, nullptr); });
    ASSERT_EQ(written.size(), 5u);
    DataStream stream = MemoryStream(written);
    int32_t read = 0;
    ASSERT_TRUE(VarInt_Read(&read, &stream));
    EXPECT_EQ(read, -2);
}

TEST(VarInt, ReadRefusesSixthByteAndTruncation)
{
    // Byte 5 supplies bits 28 to 31 only; with its top bit set it would ask for a sixth.
    const struct {
        Bytes bytes;
        bool ok;
        uint32_t value;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, true, 0xFFFFFFFF},  // high bits of byte 5 dropped
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0},
        {{0x80, 0x80}, false, 0},  // runs out before the last byte
        {{}, false, 0},
    };
    for (const auto& c : cases) {
        DataStream stream = MemoryStream(c.bytes);
        int32_t read = 0;
        EXPECT_EQ(VarInt_Read(&read, &stream), c.ok);
        if (c.ok) {
            EXPECT_EQ(static_cast<uint32_t>(read), c.value);
        }
    }
}
