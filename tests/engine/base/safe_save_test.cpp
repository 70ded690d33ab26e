/*
 * Checks that a save either replaces its target completely or leaves it as it was. Each test hands
 * SafeSave_Write a path, the WriteText callback and a WriteRequest saying what to write and
 * whether to report failure. It then inspects the target's bytes, permissions and file type, and
 * counts the folder's entries to catch leftover temporary files. Links, pipes and devices are
 * covered too, since these must keep their type.
 */
#include "engine/base/safe_save.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Reads until end of file. On a pipe that means it blocks until a writer has opened the pipe and
// closed it again.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Travels to WriteText through the untyped context pointer, so the object must live until
// SafeSave_Write returns.
struct WriteRequest {
    std::string text;
    bool fail_after_writing;
};

// Writes to whatever path it is handed, which need not be the target. With fail_after_writing set
// it returns false only after the bytes are written and the file closed, so the caller has a
// complete temporary file to discard.
bool WriteText(const char* temp_path, void* context)
{
    auto* request = static_cast<WriteRequest*>(context);
    std::FILE* f = std::fopen(temp_path, "wb");
    if (!f) return false;
    std::fwrite(request->text.data(), 1, request->text.size(), f);
    std::fclose(f);
    return !request->fail_after_writing;
}

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("dorvak-safe-save-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can repeat from one run to the next, so leftovers of an interrupted run
        // are cleared before they can upset the entry counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Counts direct entries only: a subfolder or a link counts as one, and files inside a
    // subfolder are not seen.
    size_t FilesInDir() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

TEST_F(SafeSaveTest, SuccessReplacesTheFileAndKeepsItsPermissions)
{
    fs::path target = dir / "song.dvarp";
    { std::ofstream(target) << "old"; }
    // Mode 0640 differs from the 0644 a new file commonly gets, so a replacement that did not copy
    // the old mode would show.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    WriteRequest request{"new content", false};
    ASSERT_TRUE(SafeSave_Write(target.c_str(), WriteText, &request));
    EXPECT_EQ(ReadAll(target), "new content");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(SafeSaveTest, FailedWriteLeavesTheOldFileByteForByte)
{
    fs::path target = dir / "song.dvarp";
    // The length is given because the text starts with a zero byte, which would otherwise end the
    // string at once.
    const std::string old_bytes("\x00\x01old\xff", 6);
    { std::ofstream(target, std::ios::binary) << old_bytes; }

    WriteRequest request{"partial", true};
    EXPECT_FALSE(SafeSave_Write(target.c_str(), WriteText, &request));
    EXPECT_EQ(ReadAll(target), old_bytes);
    EXPECT_EQ(FilesInDir(), 1u);  // no temporary left behind
}

TEST_F(SafeSaveTest, NewFileIsCreatedAndMissingFolderFails)
{
    WriteRequest request{"fresh", false};
    fs::path target = dir / "new.wav";
    ASSERT_TRUE(SafeSave_Write(target.c_str(), WriteText, &request));
    EXPECT_EQ(ReadAll(target), "fresh");
    // A new file has no old mode to copy, and it must not stay owner-only as a file made by
    // mkstemp is. This expects a umask that leaves reading open to others.
    EXPECT_TRUE((fs::status(target).permissions() & fs::perms::others_read) != fs::perms::none);

    fs::path nowhere = dir / "missing" / "new.wav";
    EXPECT_FALSE(SafeSave_Write(nowhere.c_str(), WriteText, &request));
    EXPECT_FALSE(fs::exists(nowhere));
}

// Through a link (relative, and a chain of two) the file it names is replaced in its own folder
// and the links stay links; a link to a file not made yet makes that file.
TEST_F(SafeSaveTest, ALinkIsSavedThroughToTheFileItNames)
{
    fs::create_directories(dir / "real");
    const fs::path real = dir / "real" / "song.dvarp";
    { std::ofstream(real) << "old"; }
    // A relative link is resolved from the folder holding the link, not from the working
    // directory.
    fs::create_symlink("real/song.dvarp", dir / "link.dvarp");
    fs::create_symlink(dir / "link.dvarp", dir / "link2.dvarp");
    fs::create_symlink("real/new.dvarp", dir / "dangling.dvarp");
    // The first two names lead to the same real file, so their order decides its final content:
    // that of link2.dvarp.
    for (const char* name : {"link.dvarp", "link2.dvarp", "dangling.dvarp"}) {
        WriteRequest request{std::string("through ") + name, false};
        ASSERT_TRUE(SafeSave_Write((dir / name).c_str(), WriteText, &request)) << name;
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(ReadAll(dir / name), request.text);
    }
    EXPECT_EQ(ReadAll(real), "through link2.dvarp");
    EXPECT_EQ(ReadAll(dir / "real" / "new.dvarp"), "through dangling.dvarp");
    // The real folder and the three links; a temporary file left beside the links would make it
    // five.
    EXPECT_EQ(FilesInDir(), 4u);
}

// A pipe or a device is written as it is: a reader of the pipe gets the bytes, and neither
// becomes a regular file.
TEST_F(SafeSaveTest, APipeOrADeviceIsWrittenDirectlyNeverReplaced)
{
    const fs::path fifo = dir / "out.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(SafeSave_IsDeviceOrPipe(fifo.c_str()));
    std::string got;
    // Opening a pipe for writing waits for a reader, so the reader must run in its own thread
    // before the save starts.
    std::thread reader([&] { got = ReadAll(fifo); });
    WriteRequest request{"to the reader", false};
    EXPECT_TRUE(SafeSave_Write(fifo.c_str(), WriteText, &request));
    // The reader finishes once the writing end is closed. Joining also makes it valid to look at
    // got from this thread.
    reader.join();
    EXPECT_EQ(got, "to the reader");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Only root may make a device: a null device of our own, as a save to /dev/null meets it.
    const fs::path null = dir / "null";
    // On Linux, major 1 and minor 3 is the null device. Without the privilege to create it, the
    // test ends here with the pipe checks done.
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return;
    EXPECT_TRUE(SafeSave_Write(null.c_str(), WriteText, &request));
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_EQ(FilesInDir(), 2u);
}

}  // namespace
