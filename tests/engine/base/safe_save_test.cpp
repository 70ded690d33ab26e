#include "engine/base/safe_save.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct WriteRequest {
    std::string text;
    bool fail_after_writing;
};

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
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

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
    EXPECT_TRUE((fs::status(target).permissions() & fs::perms::others_read) != fs::perms::none);

    fs::path nowhere = dir / "missing" / "new.wav";
    EXPECT_FALSE(SafeSave_Write(nowhere.c_str(), WriteText, &request));
    EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace
