/*
 * Exercises the read stream over its three sources: bytes held in memory, blocks registered as
 * resources, and files on disk. Each test opens a stream, reads by element size and element count,
 * and compares the position or the bytes remaining. A type string passed to the open call selects
 * a resource, and a null type selects a file. Failed file operations also record a reason outside
 * the stream, so the tests that check it clear it first.
 */
#include "engine/io/data_stream.h"

#include "engine/base/resource.h"
#include "engine/io/read_file.h"
#include "tests/engine/io/io_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

TEST(DataStream, MemoryReadOfExactlyTheRestSucceedsOneMoreFails)
{
    const Bytes bytes = {1, 2, 3, 4, 5, 6};
    DataStream stream = MemoryStream(bytes);
    unsigned char out[8] = {};
    // Size and count multiply: two 2-byte elements take 4 of the 6 bytes and leave 2.
    ASSERT_TRUE(DataStream_Read(out, 2, 2, &stream));
    EXPECT_EQ(stream.position, 4);
    EXPECT_EQ(DataStream_Remaining(&stream), 2);

    // Three 1-byte elements when two remain: the first two are copied, the third fails.
    EXPECT_FALSE(DataStream_Read(out, 1, 3, &stream));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(stream.position, 6);

    // From offset 4 only 2 bytes remain, so a 4-byte element cannot be completed, while a 2-byte
    // one ends exactly at the end.
    DataStream_Seek(&stream, 4);
    EXPECT_FALSE(DataStream_Read(out, 4, 1, &stream));
    EXPECT_EQ(stream.position, 4) << "a failing element leaves the position where it was";
    EXPECT_TRUE(DataStream_Read(out, 2, 1, &stream));
    // The vector owns the bytes, so closing may drop the stream's pointer but not free it.
    DataStream_Close(&stream);
    EXPECT_EQ(stream.block, nullptr);
}

TEST(DataStream, LittleEndianFields)
{
    // Lowest byte first: 78 56 34 12 gives 0x12345678, and FE FF gives 0xFFFE, which is -2 in 16
    // signed bits. That uses up all six bytes, so one more read has to fail.
    const Bytes bytes = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF};
    DataStream stream = MemoryStream(bytes);
    int32_t i32;
    int16_t i16;
    ASSERT_TRUE(DataStream_ReadInt32(&i32, &stream));
    ASSERT_TRUE(DataStream_ReadInt16(&i16, &stream));
    EXPECT_EQ(i32, 0x12345678);
    EXPECT_EQ(i16, -2);
    EXPECT_FALSE(DataStream_ReadInt16(&i16, &stream));
}

TEST(DataStream, ResourceModeReadsRegisteredBlocksAndRefusesEmptyOrMissingOnes)
{
    static const unsigned char block[] = {'a', 'b', 'c'};
    static const unsigned char empty[1] = {};
    Resource_Register("STREAM_TEST", "MATERIAL", block, sizeof block);
    // The pointer is valid and only the size is 0, so the refusal below has to come from the size.
    Resource_Register("STREAM_EMPTY", "MATERIAL", empty, 0);

    DataStream stream;
    // Registered in upper case and opened in lower case: the lookup has to ignore case.
    ASSERT_TRUE(DataStream_Open("stream_test", "material", &stream));
    EXPECT_EQ(stream.from_file, 0);
    char out[3];
    EXPECT_TRUE(DataStream_Read(out, 3, 1, &stream));
    EXPECT_EQ(out[2], 'c');
    DataStream_Close(&stream);

    EXPECT_FALSE(DataStream_Open("STREAM_EMPTY", "MATERIAL", &stream));
    EXPECT_FALSE(DataStream_Open("STREAM_MISSING", "MATERIAL", &stream));
    EXPECT_EQ(stream.block, nullptr);
    // Undone by hand, so that later tests in the same process do not find these names.
    Resource_Unregister("STREAM_TEST", "MATERIAL");
    Resource_Unregister("STREAM_EMPTY", "MATERIAL");
}

TEST(DataStream, FileModeKnowsItsSizeAndFailsShortReads)
{
    const std::string path = TempPath("data_stream.bin");
    WriteFile(path, {9, 8, 7, 6, 5});
    DataStream stream;
    ASSERT_TRUE(DataStream_Open(path.c_str(), nullptr, &stream));
    EXPECT_EQ(stream.from_file, 1);
    EXPECT_EQ(DataStream_Remaining(&stream), 5);
    unsigned char out[4];
    EXPECT_TRUE(DataStream_Read(out, 2, 2, &stream));
    EXPECT_EQ(DataStream_Remaining(&stream), 1);
    // One byte is left, which is not enough for a 2-byte element.
    EXPECT_FALSE(DataStream_Read(out, 2, 1, &stream));
    EXPECT_FALSE(DataStream_Seek(&stream, 6));
    EXPECT_TRUE(DataStream_Seek(&stream, 1));
    EXPECT_EQ(DataStream_Tell(&stream), 1);
    // Byte by byte (varints, flags) to the end, and one byte more.
    for (unsigned char want : {8, 7, 6, 5}) {
        unsigned char byte = 0;
        EXPECT_TRUE(DataStream_Read(&byte, 1, 1, &stream));
        EXPECT_EQ(byte, want);
    }
    // The short read above may have left a reason of its own; clearing it ties the problem checked
    // below to the read at the very end.
    ReadFile_ClearReason();
    EXPECT_FALSE(DataStream_Read(out, 1, 1, &stream));
    EXPECT_EQ(ReadFile_GetProblem(), READ_PROBLEM_ENDS_EARLY);
    EXPECT_EQ(DataStream_Remaining(&stream), 0);
    DataStream_Close(&stream);
    EXPECT_EQ(stream.file, nullptr);
    // Closing twice has to be harmless; the first close left `file` null.
    DataStream_Close(&stream);

    EXPECT_FALSE(DataStream_Open((path + ".missing").c_str(), nullptr, &stream));
    EXPECT_EQ(stream.file, nullptr);
    // On Linux fopen can succeed on a folder, and /dev/zero never ends, so being able to open a
    // path is not enough to accept it.
    EXPECT_FALSE(DataStream_Open(::testing::TempDir().c_str(), nullptr, &stream)) << "a folder";
    EXPECT_FALSE(DataStream_Open("/dev/zero", nullptr, &stream)) << "a device";
}

// What a user is told beside a read that failed; a pipe is refused at once (opening it would wait
// for a writer for good).
TEST(DataStream, AFailedOpenOrReadNotesWhy)
{
    const std::string path = TempPath("why.bin");
    WriteFile(path, {1, 2, 3});
    const std::string fifo = TempPath("why.fifo");
    // A pipe left by an earlier run would make mkfifo fail because the path exists.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int read;  // bytes asked for once open; 0: the open fails
        const char* reason;
    } cases[] = {
        {path + ".missing", 0, strerror(ENOENT)},
        {fifo, 0, "not a regular file (a folder, a device or a pipe)"},
        {::testing::TempDir(), 0, "not a regular file (a folder, a device or a pipe)"},
        {"/dev/null", 0, "not a regular file (a folder, a device or a pipe)"},
        {path, 4, "the file ends early"},
    };
    for (const auto& c : cases) {
        // The reason outlives each stream. Without this, a row that recorded nothing could pass on
        // the text of the row before, as three rows in succession expect the same one.
        ReadFile_ClearReason();
        DataStream stream;
        const bool opened = DataStream_Open(c.path.c_str(), nullptr, &stream);
        EXPECT_EQ(opened, c.read > 0) << c.path;
        unsigned char out[8];
        if (opened) {
            EXPECT_FALSE(DataStream_Read(out, c.read, 1, &stream)) << c.path;
        }
        // Also runs after a failed open, so that has to leave a stream which can be closed, and
        // closing must not replace the reason checked next.
        DataStream_Close(&stream);
        EXPECT_STREQ(ReadFile_Reason(), c.reason) << c.path;
    }
    // With nothing recorded, the reason falls back to a general text.
    ReadFile_ClearReason();
    EXPECT_STREQ(ReadFile_Reason(), "the file is damaged or not of this kind");
    std::remove(fifo.c_str());
}
