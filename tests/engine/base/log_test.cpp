// The debug log: nothing before it is opened, the date line, and rotation past the size limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/base/log.h"

namespace {
// Each test gets its own temporary folder, and the log writes only inside it. The log itself is
// shared by the whole process, so whatever one test leaves open has to be closed before the next
// one starts.
class LogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/dorvak_log_test_XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // Closing comes first so that the folder is removed with no log file still in use,
        // including in tests that never close the log themselves.
        Log_Close();
        std::filesystem::remove_all(folder);
    }
    std::string Read(const std::string& name)
    {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Fill(const std::string& name, size_t bytes)
    {
        // Opening an ofstream this way truncates, so the file ends up exactly this long whatever
        // the log had already put there.
        std::ofstream(folder + "/" + name, std::ios::binary) << std::string(bytes, 'x');
    }
    std::string folder;
};
}  // namespace

TEST_F(LogTest, ClosedLogWritesNothing)
{
    Log_Write("PlayTune_Start();");
    EXPECT_FALSE(Log_IsOpen());
    ASSERT_TRUE(Log_Open(10240, "%s/debug.txt", folder.c_str()));
    Log_Close();
    Log_Write("dropped");
    EXPECT_EQ(Read("debug.txt").find("dropped"), std::string::npos);
}

TEST_F(LogTest, OpenWritesTheDateAndLinesCarryTheTime)
{
    ASSERT_TRUE(Log_Open(10240, "%s/debug.txt", folder.c_str()));
    Log_Write("SampleTune_Release( _p_units = %d );", 3);
    // The log is still open here, so the line must have reached the file by the time Log_Write
    // returns.
    std::string text = Read("debug.txt");
    ASSERT_GE(text.size(), 9u);
    EXPECT_EQ(text[8], '\n');
    EXPECT_EQ(text.substr(9, 1), ",");
    // The date takes 8 characters and a newline, bytes 0 to 8. Then ",HHMMSS" fills bytes 9 to 15,
    // so the comma before the message is byte 16.
    EXPECT_EQ(text.substr(16), ",SampleTune_Release( _p_units = 3 );\n");
}

TEST_F(LogTest, RotatesOnlyBeyondTheLimit)
{
    ASSERT_TRUE(Log_Open(10240, "%s/debug.txt", folder.c_str()));
    // A file exactly at the limit is still appended to; the 10241 bytes further down are the first
    // size that rotates.
    Fill("debug.txt", 10240);
    Log_Write("kept");
    EXPECT_FALSE(std::filesystem::exists(folder + "/debug_old.txt"));
    EXPECT_EQ(Read("debug.txt").size(), 10240u + 13u);  // ",HHMMSS,kept\n"

    Fill("debug.txt", 10241);
    Fill("debug_old.txt", 3);
    Log_Write("fresh");
    EXPECT_EQ(Read("debug_old.txt").size(), 10241u);  // replaced the older one
    std::string fresh = Read("debug.txt");
    EXPECT_EQ(fresh.size(), 14u);  // no date line in the new file
    EXPECT_EQ(fresh.substr(7), ",fresh\n");
}

TEST_F(LogTest, LinesFromTwoThreadsStayWholeAcrossRotations)
{
    ASSERT_TRUE(Log_Open(2000, "%s/debug.txt", folder.c_str()));
    auto writer = [](char name) {
        // Both threads together write 600 lines of 14 bytes, 8400 in all, so a limit of 2000
        // forces several rotations while they compete.
        for (int i = 0; i < 300; i++) Log_Write("%c%04d", name, i);
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    for (const char* file : {"debug.txt", "debug_old.txt"}) {
        std::istringstream lines(Read(file));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.size() == 8) continue;  // the date line
            // A whole line is a comma, six time digits, a comma and five characters such as a0042:
            // 1 + 6 + 1 + 5 = 13.
            ASSERT_EQ(line.size(), 13u) << line;
            EXPECT_TRUE(line[8] == 'a' || line[8] == 'b') << line;
        }
    }
}

TEST_F(LogTest, TooLongPathLeavesTheLogClosed)
{
    std::string long_folder(300, 'a');
    EXPECT_FALSE(Log_Open(10240, "%s/debug.txt", long_folder.c_str()));
    EXPECT_FALSE(Log_IsOpen());
}
