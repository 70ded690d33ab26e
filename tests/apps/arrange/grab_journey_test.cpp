// A user's hands on the real composer: in keyboard mode a note is held with Shift and dragged two
// beats right and an octave up, Ctrl+S saves, and the saved project holds the note moved. Skipped
// where Xvfb or xdotool is missing. With DORVAK_SHOT_PATH set it also writes a picture of the
// note held on its way there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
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

// Every unit selected (so the bass shows in the roll too), keyboard mode, the keyboard scrolled to
// its top with the wheel: roll row r lies at client y 152 + 16 r, beat k starts at client x
// 144 + 48 k (zoom ×1, division 4). The note of beat 1 in row 18 is held on its first cell and
// let go two beats right, twelve rows up.
const char* const kScript = R"script(
at 120 112; xdotool click 1; sleep 0.2
at 100 88; xdotool click 1; sleep 0.2
at 300 300
for i in $(seq 1 60); do xdotool click 4; sleep 0.03; done
sleep 0.2
x=$((144 + 48 + 6)); y=$((152 + 16 * 18 + 8))
at $x $y
xdotool keydown shift; sleep 0.2
xdotool mousedown 1; sleep 0.1
at $((x + 48)) $((y - 96)); at $((x + 96)) $((y - 192)); sleep 0.2
if [ -n "$SHOT" ]; then xj_shot "$SHOT" "$w"; fi
xdotool mouseup 1; sleep 0.2
xdotool keyup shift; sleep 0.2
at 70 30
)script";

}  // namespace

TEST(ArrangeJourney, ANoteHeldWithShiftMovesTwoBeatsRightAndAnOctaveUp)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    const std::string song = folder.File("song.dvarp");
    const std::string materials = std::string(DORVAK_DEMO_DIR) + "/my_material/";
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(Unit_AddVoice((materials + "organ.dvvoice").c_str(), nullptr));
    ASSERT_TRUE(Unit_AddVoice((materials + "bass.dvvoice").c_str(), nullptr));
    UnitRecord* organ = Unit_Get(0);
    const int32_t b = organ->material.basic_key;
    auto row_key = [b](int row) { return 0xCC00 - 256 * row - b; };
    // A melody of six notes, a beat each, by beat and row; the second is moved.
    const std::pair<int, int> melody[] = {{0, 14}, {1, 18}, {2, 11}, {4, 9}, {5, 11}, {6, 14}};
    for (auto [beat, row] : melody) {
        Unit_AddEvent(organ, EVENTKIND_KEY, 480 * beat, row_key(row));
        Unit_AddEvent(organ, EVENTKIND_VELOCITY, 480 * beat, 100);
        Unit_AddEvent(organ, EVENTKIND_ON, 480 * beat, 480);
    }
    UnitRecord* bass = Unit_Get(1);
    for (int i = 0; i < 4; i++) {
        Unit_AddEvent(bass, EVENTKIND_ON, 960 * i, 900);
        Unit_AddEvent(bass, EVENTKIND_KEY, 960 * i, 0xCC00 - bass->material.basic_key - 256 * (16 + i % 2 * 3));
    }
    Master_AdjustMeasNum(1920);
    ASSERT_TRUE(SongFile_Save(song.c_str(), false));
    Song_Release();

    const char* shot = getenv("DORVAK_SHOT_PATH");
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + folder.path(),
                                    "XDG_RUNTIME_DIR=" + folder.path(), std::string("DVARRANGE=") + DVARRANGE_PATH,
                                    "SONG=" + song, std::string("SHOT=") + (shot ? shot : "")};
    ASSERT_EQ(ArrangeJourney_Run(kScript, env), 0);

    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true)) << SongFile_LastError();
    const UnitRecord* unit = Unit_Get(0);
    ASSERT_NE(unit, nullptr);
    using Note = std::tuple<int, int, int, int>;  // clock, length, key, velocity
    std::vector<Note> notes;
    for (const EventRecord* on = unit->lists[EVENTKIND_ON].head; on; on = on->next) {
        const EventRecord* key = unit->lists[EVENTKIND_KEY].head;
        while (key && key->clock != on->clock) key = key->next;
        const EventRecord* velocity = unit->lists[EVENTKIND_VELOCITY].head;
        while (velocity && velocity->clock != on->clock) velocity = velocity->next;
        notes.emplace_back(on->clock, on->value, key ? key->value : -1, velocity ? velocity->value : -1);
    }
    EXPECT_EQ(notes, (std::vector<Note>{{0, 480, row_key(14), 100},
                                        {960, 480, row_key(11), 100},
                                        {1440, 480, row_key(6), 100},
                                        {1920, 480, row_key(9), 100},
                                        {2400, 480, row_key(11), 100},
                                        {2880, 480, row_key(14), 100}}));
    EXPECT_EQ(unit->lists[EVENTKIND_KEY].order.size(), 6u);
    EXPECT_EQ(unit->lists[EVENTKIND_VELOCITY].order.size(), 6u);
    Song_Release();
}
