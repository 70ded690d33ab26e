// The recent files list: order, moving up, the limit, removal, and what survives a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/recent_files.h"
#include "tests/framework/test_folder.h"

namespace {

// Checks the recent files list through its load, add and remove calls, each test working on a list
// file in its own temporary folder. Paths copies the used part of the fixed array into a vector,
// so order and count are compared at once.
std::vector<std::string> Paths(const RecentFiles& recent)
{
    return std::vector<std::string>(recent.paths, recent.paths + recent.count);
}

TEST(RecentFilesTest, NewestFirstMovedUpWhenReopenedAndOnlyTheLastEight)
{
    TestFolder folder;
    RecentFiles recent;
    RecentFiles_Load(&recent, folder.path().c_str(), "recent.txt");
    EXPECT_EQ(recent.count, 0);
    for (int i = 1; i <= 3; i++) RecentFiles_Add(&recent, ("/m/" + std::to_string(i) + ".dvarp").c_str());
    RecentFiles_Add(&recent, "/m/1.dvarp");
    EXPECT_EQ(Paths(recent), (std::vector<std::string>{"/m/1.dvarp", "/m/3.dvarp", "/m/2.dvarp"}));
    for (int i = 4; i <= 10; i++) RecentFiles_Add(&recent, ("/m/" + std::to_string(i) + ".dvarp").c_str());
    ASSERT_EQ(recent.count, RECENT_FILES_MAX);
    EXPECT_EQ(recent.paths[0], std::string("/m/10.dvarp"));
    EXPECT_EQ(recent.paths[7], std::string("/m/1.dvarp"));  // 3 and 2 dropped off
    RecentFiles_Add(&recent, "/m/bad\nname.dvarp");  // cannot be one line: not listed
    RecentFiles_Remove(&recent, "/m/5.dvarp");
    EXPECT_EQ(recent.count, 7);

    // No save call comes before this second load, so adding and removing must have written the
    // file themselves.
    RecentFiles again;
    RecentFiles_Load(&again, folder.path().c_str(), "recent.txt");
    EXPECT_EQ(Paths(again), Paths(recent));
}

TEST(RecentFilesTest, ADamagedListKeepsWhatItCanAndNoFolderKeepsNothing)
{
    TestFolder folder;
    // One line ending in CR LF, an empty line, a repeated /a, an overlong line and a last line
    // without a newline: three entries remain.
    folder.Write("recent.txt", "/a\r\n\n/b\n/a\n" + std::string(5000, 'x') + "\n/c");
    RecentFiles recent;
    RecentFiles_Load(&recent, folder.path().c_str(), "recent.txt");
    EXPECT_EQ(Paths(recent), (std::vector<std::string>{"/a", "/b", "/c"}));

    // Loading into the used struct must empty it first: with the old three entries still there,
    // the count below would be 3.
    RecentFiles_Load(&recent, "", "recent.txt");
    RecentFiles_Add(&recent, "/a");
    EXPECT_EQ(recent.count, 1);
}

}  // namespace
