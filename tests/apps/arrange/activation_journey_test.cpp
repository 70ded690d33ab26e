// A user's hands on the real composer: the first drag after a dialog closed is the press that
// activates the window again, and it writes the whole note dragged. Skipped where Xvfb or xdotool
// is missing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/files/song_file.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/apps/arrange/journey_script.h"
#include "tests/framework/test_folder.h"
#include "tests/framework/x_journey.h"

namespace {

// The project button opens its dialog, Escape closes it; then, without anything else, a drag
// along the unit's row from the first cell to the 21st (zoom ×1: cells of 12 pixels from client
// x 144, the row at y 128 … 143). Exit 5 when no dialog opens, 6 when Escape leaves it open.
const char* const kScript = R"script(
at 607 19; xdotool click 1
xj_window '^Project$' >/dev/null || exit 5
xdotool key Escape
gone() { ! xdotool search --name '^Project$' >/dev/null 2>&1; }
xj_wait 10 gone || exit 6
at 146 136; xdotool mousedown 1; sleep 0.1
at 266 136; at 386 136; sleep 0.1
xdotool mouseup 1; sleep 0.2
xj_focus "$w"
)script";

}  // namespace

TEST(ArrangeJourney, TheFirstDragAfterADialogClosedWritesTheWholeNote)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    const std::string song = folder.File("song.dvarp");
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(Unit_AddVoice((std::string(DORVAK_DEMO_DIR) + "/my_material/organ.dvvoice").c_str(), nullptr));
    Master_SetMeasNum(4);
    ASSERT_TRUE(SongFile_Save(song.c_str(), false));
    Song_Release();

    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + folder.path(),
                                    "XDG_RUNTIME_DIR=" + folder.path(), std::string("DVARRANGE=") + DVARRANGE_PATH,
                                    "SONG=" + song};
    ASSERT_EQ(ArrangeJourney_Run(kScript, env), 0) << "5: no dialog, 6: Escape did not close it";

    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true)) << SongFile_LastError();
    std::vector<std::pair<int, int>> notes;  // clock, length
    for (const EventRecord* on = Unit_Get(0)->lists[EVENTKIND_ON].head; on; on = on->next)
        notes.emplace_back(on->clock, on->value);
    EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{0, 2520}}));
    Song_Release();
}
