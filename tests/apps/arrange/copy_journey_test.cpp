// A user's hands on the real composer: dvArrange on a virtual X server; two measures selected by a
// drag along the selection strip, Ctrl+C, a click two measures later, Ctrl+V, Ctrl+S, and the
// saved project holds the copy. Skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/files/song_file.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/apps/arrange/journey_script.h"
#include "tests/framework/test_folder.h"
#include "tests/framework/x_journey.h"

namespace {

// The client area starts below the menu bar. At zoom ×1 a measure is 192 pixels from client x 144;
// the selection strip spans client y 107 to 121.
const char* const kScript = R"script(
strip=114
# Measures 0 and 1: pressed in the first cell, released in the last cell of measure 1.
at 146 $strip; xdotool mousedown 1; sleep 0.1
at 300 $strip; at 521 $strip; sleep 0.1
xdotool mouseup 1; sleep 0.2
xdotool key ctrl+c; sleep 0.2
# A click at measure 2 sets the cursor there (and opens the paste menu, which Ctrl+V closes).
at 530 $strip; xdotool click 1; sleep 0.2
xdotool key ctrl+v; sleep 0.3
)script";

using Event = std::tuple<int, int, int>;  // kind, clock, value

std::vector<Event> Events(const UnitRecord* unit)
{
    std::vector<Event> events;
    for (int kind = 0; kind < EVENTKIND_NUM; kind++)
        for (const EventRecord* e = unit->lists[kind].head; e; e = e->next) events.emplace_back(kind, e->clock, e->value);
    return events;
}

}  // namespace

TEST(ArrangeJourney, TwoMeasuresSelectedCopiedPastedTwoMeasuresLaterAndSaved)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    const std::string song = folder.File("song.dvarp");
    const std::string materials = std::string(DORVAK_DEMO_DIR) + "/my_material/";
    // One unit: a note on every beat of measures 0 and 1 with keys and velocities; a volume in
    // measure 3 that the paste overwrites.
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(Unit_AddVoice((materials + "organ.dvvoice").c_str(), nullptr));
    UnitRecord* unit = Unit_Get(0);
    for (int i = 0; i < 8; i++) {
        Unit_AddEvent(unit, EVENTKIND_ON, 480 * i, 400);
        Unit_AddEvent(unit, EVENTKIND_KEY, 480 * i, 0x6000 + 256 * i);
        Unit_AddEvent(unit, EVENTKIND_VELOCITY, 480 * i, 60 + i);
    }
    Unit_AddEvent(unit, EVENTKIND_VOLUME, 3 * 1920 + 100, 50);
    Master_SetMeasNum(4);
    ASSERT_TRUE(SongFile_Save(song.c_str(), false));
    const std::vector<Event> before = Events(unit);
    Song_Release();

    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + folder.path(),
                                    "XDG_RUNTIME_DIR=" + folder.path(), std::string("DVARRANGE=") + DVARRANGE_PATH,
                                    "SONG=" + song};
    ASSERT_EQ(ArrangeJourney_Run(kScript, env), 0);

    std::vector<Event> expected;
    for (int kind : {EVENTKIND_ON, EVENTKIND_KEY, EVENTKIND_VELOCITY}) {
        for (int copy : {0, 2 * 1920}) {
            for (const auto& [k, clock, value] : before)
                if (k == kind && clock < 2 * 1920) expected.emplace_back(k, clock + copy, value);
        }
    }
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true)) << SongFile_LastError();
    ASSERT_NE(Unit_Get(0), nullptr);
    EXPECT_EQ(Events(Unit_Get(0)), expected);
    Song_Release();
}
