// A fixture for running the built dvtool through the shell: a fresh folder per test and the song
// tables of the process for writing its inputs.
#pragma once

#include "engine/song/song.h"
#include "tests/engine/io/io_test_util.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class DvtoolShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Song_Create());
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = ::testing::TempDir() + "/" + test->test_suite_name() + "-" + test->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { Song_Release(); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Runs dvtool with `args`, already quoted for the shell; returns the exit status, with
    // standard error in *err.
    int RunLine(const std::string& args, std::string* err = nullptr)
    {
        std::string command = std::string("'") + DVTOOL_PATH + "' " + args + " 2>'" + Path("err.txt") + "' >/dev/null";
        int status = std::system(command.c_str());
        Bytes text = ReadFile(Path("err.txt"));
        if (err) err->assign(text.begin(), text.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The same with each argument quoted here.
    int Run(const std::vector<std::string>& args, std::string* err = nullptr)
    {
        std::string line;
        for (const std::string& a : args) line += " '" + a + "'";
        return RunLine(line, err);
    }

    std::string dir_;
};
