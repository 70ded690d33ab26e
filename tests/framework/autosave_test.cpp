// Autosave files: the interval, when a write is due, the note of the document's path, the lock,
// and declined autosaves kept aside with only the newest few.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/autosave.h"
#include "tests/framework/test_folder.h"

namespace {

class AutosaveTest : public testing::Test {
protected:
    // A value set in the developer's own environment would change the interval and with it every
    // expected time.
    void SetUp() override { unsetenv("DORVAK_AUTOSAVE_SECONDS"); }
    void TearDown() override
    {
        // Closing gives up the lock on the folder.
        Autosave_Close(&autosave);
        unsetenv("DORVAK_AUTOSAVE_SECONDS");
    }
    // What the program does on a due tick: writes the document, then tells the record.
    void WriteDocument(const std::string& bytes, const char* original, uint32_t now)
    {
        // The document is written first, so that the note made by Autosave_Written refers to a
        // file that exists.
        folder.Write("autosave.dvarp", bytes);
        Autosave_Written(&autosave, original, true, now);
    }
    std::vector<std::string> Kept() const
    {
        std::vector<std::string> names;
        std::error_code error;
        // With the error code, a folder that does not exist yet gives an empty list instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder.File("autosave_kept"), error)) {
            names.push_back(entry.path().filename());
        }
        // Directory order is not defined. The names begin with the date, so sorting them puts the
        // oldest first.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestFolder folder;
    Autosave autosave{};
};

TEST_F(AutosaveTest, IntervalComesFromTheEnvironmentWhenItIsAWholeNumberOfSeconds)
{
    // Whole numbers from 1 to 86400, one day, are taken as seconds. Anything else, including a
    // number too large to hold, falls back to 60 seconds.
    const struct {
        const char* text;
        uint32_t ms;
    } cases[] = {
        {nullptr, 60000}, {"2", 2000}, {"86400", 86400000}, {"0", 60000}, {"-5", 60000},
        {"1.5", 60000},   {"abc", 60000}, {"86401", 60000}, {"99999999999999999999", 60000},
    };
    for (const auto& c : cases) {
        if (c.text) setenv("DORVAK_AUTOSAVE_SECONDS", c.text, 1);
        else unsetenv("DORVAK_AUTOSAVE_SECONDS");
        EXPECT_EQ(Autosave_IntervalMs(), c.ms) << (c.text ? c.text : "(unset)");
    }
}

TEST_F(AutosaveTest, AWriteIsDueOneIntervalAfterTheChangesBeganAndAfterEachWrite)
{
    // With 10 seconds, changes first seen at 2000 make a write due at 12000. Being busy at that
    // moment only delays it: it is still due at 12500. The write at 12500 starts a new interval,
    // which ends at 22500.
    setenv("DORVAK_AUTOSAVE_SECONDS", "10", 1);
    ASSERT_TRUE(Autosave_Open(&autosave, folder.path().c_str(), "dvarp"));
    EXPECT_FALSE(Autosave_IsDue(&autosave, 1000, false, false));
    EXPECT_FALSE(Autosave_IsDue(&autosave, 2000, true, false));  // the changes begin
    EXPECT_FALSE(Autosave_IsDue(&autosave, 11999, true, false));
    EXPECT_FALSE(Autosave_IsDue(&autosave, 12000, true, true));  // playing or in a dialog: waits
    EXPECT_TRUE(Autosave_IsDue(&autosave, 12500, true, false));
    WriteDocument("song", "/music/a.dvarp", 12500);
    EXPECT_FALSE(Autosave_IsDue(&autosave, 22499, true, false));
    EXPECT_TRUE(Autosave_IsDue(&autosave, 22500, true, false));
    // Saved: the wait starts again with the next change.
    EXPECT_FALSE(Autosave_IsDue(&autosave, 23000, false, false));
    // The call at 23000 reported no changes, so the old start was forgotten. Changes seen at 40000
    // begin a fresh interval that ends at 50000.
    EXPECT_FALSE(Autosave_IsDue(&autosave, 40000, true, false));
    EXPECT_TRUE(Autosave_IsDue(&autosave, 50000, true, false));
}

TEST_F(AutosaveTest, ALeftoverNamesItsDocumentAndRemovingEndsIt)
{
    ASSERT_TRUE(Autosave_Open(&autosave, folder.path().c_str(), "dvarp"));
    AutosaveLeftover leftover;
    EXPECT_FALSE(Autosave_FindLeftover(&autosave, &leftover));
    WriteDocument("song", "/music/My Song.dvarp", 5);
    Autosave_Close(&autosave);

    // The next run finds it.
    ASSERT_TRUE(Autosave_Open(&autosave, folder.path().c_str(), "dvarp"));
    ASSERT_TRUE(Autosave_FindLeftover(&autosave, &leftover));
    EXPECT_STREQ(leftover.original_path, "/music/My Song.dvarp");
    // A time of 0 gives an empty date, hence "from ?". This keeps the expected text free of the
    // clock and the time zone.
    leftover.when = 0;
    char question[512];
    Autosave_Question(&leftover, "untitled", question, sizeof(question));
    EXPECT_STREQ(question, "Recover the unsaved changes of My Song.dvarp from ?");
    // Without a path the question uses the name passed in, for a document that was never saved.
    leftover.original_path[0] = '\0';
    Autosave_Question(&leftover, "an untitled song", question, sizeof(question));
    EXPECT_STREQ(question, "Recover the unsaved changes of an untitled song from ?");

    Autosave_Remove(&autosave);
    EXPECT_FALSE(folder.Exists("autosave.dvarp"));
    EXPECT_FALSE(folder.Exists("autosave.info"));
    EXPECT_FALSE(Autosave_FindLeftover(&autosave, &leftover));
}

TEST_F(AutosaveTest, OneProcessAtATimeAndNothingWithoutAFolder)
{
    ASSERT_TRUE(Autosave_Open(&autosave, folder.path().c_str(), "dvarp"));
    folder.Write("autosave.dvarp", "song");
    Autosave other{};
    // The first record holds the lock, so a second one cannot open the same folder. It then finds
    // no leftover, removes nothing and is never due, although the autosave file is there.
    EXPECT_FALSE(Autosave_Open(&other, folder.path().c_str(), "dvarp"));
    AutosaveLeftover leftover;
    EXPECT_FALSE(Autosave_FindLeftover(&other, &leftover));
    Autosave_Remove(&other);
    EXPECT_TRUE(folder.Exists("autosave.dvarp"));  // not the other's to remove
    EXPECT_FALSE(Autosave_IsDue(&other, 1, true, false));
    Autosave_Close(&other);

    Autosave none{};
    // An empty folder name fails to open as well, and even a long wait with changes makes no write
    // due.
    EXPECT_FALSE(Autosave_Open(&none, "", "dvarp"));
    EXPECT_FALSE(Autosave_IsDue(&none, 100000, true, false));
    Autosave_Close(&none);
}

TEST_F(AutosaveTest, DeclinedAutosavesAreKeptDatedAndOnlyTheNewestFive)
{
    ASSERT_TRUE(Autosave_Open(&autosave, folder.path().c_str(), "dvarp"));
    for (int i = 0; i < 7; i++) {
        // Odd numbers have a path and even ones have none, so the kept names alternate between the
        // document's name and "untitled".
        WriteDocument("song " + std::to_string(i), i % 2 ? "/music/a:b.dvarp" : "", 1);
        // Each one a day later than the one before.
        struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + i * 86400, 0}};
        // The kept file's date comes from the time the autosave was last changed, so this must
        // come after the write and before it is kept aside. The access time is left alone.
        utimensat(AT_FDCWD, folder.File("autosave.dvarp").c_str(), times, 0);
        ASSERT_TRUE(Autosave_KeepAside(&autosave));
        EXPECT_FALSE(folder.Exists("autosave.dvarp"));
        EXPECT_FALSE(folder.Exists("autosave.info"));
    }
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 5u);
    // The oldest two went; names are the date, then the document (cleaned of path characters).
    EXPECT_NE(kept[0].find("untitled.dvarp"), std::string::npos) << kept[0];
    // Songs 2 to 6 remain, so the second entry is song 3, whose name "a:b" has its colon replaced
    // by an x.
    EXPECT_NE(kept[1].find("axb.dvarp"), std::string::npos) << kept[1];
    EXPECT_EQ(folder.Read("autosave_kept/" + kept[4]), "song 6");
    EXPECT_EQ(folder.Read("autosave_kept/" + kept[0]), "song 2");

    // Nothing to keep: nothing happens.
    EXPECT_FALSE(Autosave_KeepAside(&autosave));
}

}  // namespace
