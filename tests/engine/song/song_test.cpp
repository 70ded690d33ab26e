/*
 * Checks that Song_Reset puts the master values and both texts back to their defaults, and that
 * the name setter copies its input.
 */
#include "engine/song/song.h"

#include "engine/song/master.h"

#include <gtest/gtest.h>

#include <string>

class SongTest : public ::testing::Test {
protected:
    void SetUp() override { Song_Reset(); }
};

TEST_F(SongTest, DefaultsAfterReset)
{
    // These values all differ from the defaults, so the checks below hold only if the reset
    // restores them.
    Master_Set(3, 90.0f, 96);
    Master_SetMeasNum(9);
    Song_Reset();
    MasterRecord m = Master_GetRecord();
    EXPECT_EQ(m.beat_num, 4);
    EXPECT_EQ(m.beat_tempo, 120.0f);
    EXPECT_EQ(m.beat_clock, 480);
    EXPECT_EQ(m.meas_num, 1);
    EXPECT_EQ(m.repeat_meas, 0);
    EXPECT_EQ(m.last_meas, 0);
    EXPECT_STREQ(Song_GetName(), "no name");
    EXPECT_EQ(Song_GetComment(), nullptr);
}

TEST_F(SongTest, TextsAreCopiedAndCleared)
{
    std::string name = "tune";
    ASSERT_TRUE(Song_SetName(name.c_str()));
    name[0] = 'd';
    EXPECT_STREQ(Song_GetName(), "tune");

    EXPECT_FALSE(Song_SetName(nullptr));
    EXPECT_STREQ(Song_GetName(), "tune");

    // Null is refused and keeps the old name; an empty string clears it.
    EXPECT_TRUE(Song_SetName(""));
    EXPECT_EQ(Song_GetName(), nullptr);

    EXPECT_TRUE(Song_SetComment("a comment"));
    EXPECT_STREQ(Song_GetComment(), "a comment");
    Song_Reset();
    EXPECT_EQ(Song_GetComment(), nullptr);
}
