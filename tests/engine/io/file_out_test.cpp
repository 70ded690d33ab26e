/*
 * Checks that the writers store integers lowest byte first and add their sizes to one running
 * counter.
 */
#include "engine/io/file_out.h"

#include "tests/engine/io/io_test_util.h"

#include <gtest/gtest.h>

TEST(FileOut, LittleEndianIntegersAndCounter)
{
    int32_t counter = 0;
    Bytes written = WrittenBytes([&](FILE* f) {
        return FileOut_WriteInt32(f, 20051101, &counter) && FileOut_WriteInt16(f, -2, &counter) &&
               FileOut_Write(f, "ab", 2, &counter);
    });
    // 20051101 is 0x0131F49D; 4 + 2 + 2 bytes make 8.
    EXPECT_EQ(written, (Bytes{0x9D, 0xF4, 0x31, 0x01, 0xFE, 0xFF, 'a', 'b'}));
    EXPECT_EQ(counter, 8);
}
