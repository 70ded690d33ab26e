// A user's hands on the real composer: dvArrange on a virtual X server draws a four-note melody in
// keyboard mode with the mouse, Ctrl+Z takes the last note back, Ctrl+S saves, and the saved
// project holds the three notes. Skipped where Xvfb or xdotool is missing. With
// DORVAK_SHOT_PATH set it also writes a picture of the fourth note being drawn there.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The client area starts below the menu bar: the window opens with a 640 × 480 client. Rows and
// beats follow the layout at zoom ×1, division 4: the roll's row r lies at client y 152 + 16 r
// once the keyboard is scrolled to its top, beat k starts at client x 144 + 48 k (in client pixels
// at any magnification).
const char* const kScript = R"script(
# Every unit selected (so the other unit's notes show in the roll), then keyboard mode.
at 120 112; xdotool click 1; sleep 0.2
at 100 88; xdotool click 1; sleep 0.2
# The keyboard scrolled to its top with the wheel.
at 300 300
for i in $(seq 1 60); do xdotool click 4; sleep 0.03; done
sleep 0.2
note() {
  y=$((152 + 16 * $2 + 15)); x0=$((144 + 48 * $1 + 11)); x1=$((144 + 48 * $1 + 40))
  at $x0 $y; xdotool mousedown 1; sleep 0.1
  at $((x0 + 12)) $y; at $x1 $y; sleep 0.1
  if [ -n "$SHOT" ] && [ "$1" = 3 ]; then import -window "$w" "$SHOT"; fi
  xdotool mouseup 1; sleep 0.2
}
note 0 10; note 1 8; note 2 6; note 3 5
at 70 30
xdotool key ctrl+z; sleep 0.3
)script";

}  // namespace

// Draws the melody at magnification `scale` and checks the saved notes.
static void DrawMelody(int scale)
{
    TestFolder folder;
    const std::string song = folder.File("song.dvarp");
    const std::string materials = std::string(DORVAK_DEMO_DIR) + "/my_material/";
    // Two units: the first without notes, the second with a bass line in roll rows 13 to 15.
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(Unit_AddVoice((materials + "organ.dvvoice").c_str(), nullptr));
    ASSERT_TRUE(Unit_AddVoice((materials + "bass.dvvoice").c_str(), nullptr));
    UnitRecord* bass = Unit_Get(1);
    for (int i = 0; i < 8; i++) {
        Unit_AddEvent(bass, EVENTKIND_ON, 480 * i, 400);
        Unit_AddEvent(bass, EVENTKIND_KEY, 480 * i, 0xCC00 - bass->material.basic_key - 256 * (13 + i % 3));
    }
    Master_AdjustMeasNum(1920);
    ASSERT_TRUE(SongFile_Save(song.c_str(), false));
    Song_Release();

    const char* shot = getenv("DORVAK_SHOT_PATH");
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + folder.path(),
                                    "XDG_RUNTIME_DIR=" + folder.path(), std::string("DVARRANGE=") + DVARRANGE_PATH,
                                    "SONG=" + song, std::string("SHOT=") + (shot ? shot : ""),
                                    "SCALE=" + std::to_string(scale), "DORVAK_SCALE=" + std::to_string(scale)};
    ASSERT_EQ(ArrangeJourney_Run(kScript, env, scale == 1 ? "1024x768" : "2048x1536"), 0);

    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true)) << SongFile_LastError();
    const UnitRecord* unit = Unit_Get(0);
    ASSERT_NE(unit, nullptr);
    using Note = std::tuple<int, int, int>;  // clock, length, key
    std::vector<Note> notes;
    for (const EventRecord* on = unit->lists[EVENTKIND_ON].head; on; on = on->next) {
        const EventRecord* key = unit->lists[EVENTKIND_KEY].head;
        while (key && key->clock != on->clock) key = key->next;
        notes.emplace_back(on->clock, on->value, key ? key->value : -1);
    }
    const int b = unit->material.basic_key;
    EXPECT_EQ(notes, (std::vector<Note>{{0, 480, 0xCC00 - 256 * 10 - b}, {480, 480, 0xCC00 - 256 * 8 - b},
                                        {960, 480, 0xCC00 - 256 * 6 - b}}));
    EXPECT_EQ(unit->lists[EVENTKIND_VELOCITY].order.size(), 3u);
    Song_Release();
}

TEST(ArrangeJourney, AMelodyDrawnWithTheMouseUndoneOnceAndSaved)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    DrawMelody(1);
}

TEST(ArrangeJourney, AtMagnificationTwoTheSameClicksDrawTheSameMelody)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    DrawMelody(2);
}
