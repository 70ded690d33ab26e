// A user's hands on the real composer where a save or a recovery could lose work: a project opened
// through a symbolic link and saved with Ctrl+S, and a project opened again from the file manager
// after a crash, its recovery accepted. dvArrange on a virtual X server; skipped where the X
// session's tools are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/song_file.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/apps/arrange/journey_script.h"
#include "tests/framework/test_folder.h"
#include "tests/framework/x_journey.h"

namespace {

// A project of one unit with a note on every beat of its four measures, saved at `path`.
void WriteSong(const std::string& path)
{
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(Unit_AddVoice((std::string(DORVAK_DEMO_DIR) + "/my_material/organ.dvvoice").c_str(), nullptr));
    for (int i = 0; i < 16; i++) Unit_AddEvent(Unit_Get(0), EVENTKIND_ON, 480 * i, 400);
    Master_SetMeasNum(4);
    ASSERT_TRUE(SongFile_Save(path.c_str(), false));
    Song_Release();
}

// The notes of the first unit of the project at `path`.
int NotesIn(const std::string& path)
{
    EXPECT_TRUE(Song_Create());
    int notes = -1;
    if (SongFile_Read(path.c_str(), nullptr, true) && Unit_Get(0)) {
        notes = 0;
        for (const EventRecord* e = Unit_Get(0)->lists[EVENTKIND_ON].head; e; e = e->next) notes++;
    }
    Song_Release();
    return notes;
}

// Measures 0 and 1 dragged along the selection strip (client y 107 to 121; at zoom ×1 a measure
// is 192 pixels from client x 144) and cut with Ctrl+X: eight notes go.
const char* const kCut = R"script(
at 146 114; xdotool mousedown 1; sleep 0.1
at 300 114; at 521 114; sleep 0.1
xdotool mouseup 1; sleep 0.2
xdotool key ctrl+x; sleep 0.3
poll 'xdotool getwindowname "$w" | grep -q "\*$"' || { kill $pid; exit 5; }
)script";

std::vector<std::string> Environment(const TestFolder& folder, const std::string& song)
{
    return {"SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + folder.path(), "XDG_RUNTIME_DIR=" + folder.path(),
            std::string("DVARRANGE=") + DVARRANGE_PATH, "SONG=" + song, "DORVAK_AUTOSAVE_SECONDS=1"};
}

}  // namespace

// Ctrl+S on a project opened through a link writes the file the link names; the link stays.
TEST(ArrangeJourney, AProjectOpenedThroughALinkIsSavedToItsFileAndTheLinkStays)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xdotool and xset";
    TestFolder folder;
    std::filesystem::create_directory(folder.File("real"));
    const std::string real = folder.File("real/song.dvarp"), link = folder.File("song.dvarp");
    WriteSong(real);
    std::filesystem::create_symlink("real/song.dvarp", link);
    const std::string script = std::string(ARRANGE_JOURNEY_START) + kCut + R"script(
before=$(md5sum < "$REAL")
xdotool key ctrl+s
poll '[ "$(md5sum < "$REAL")" != "$before" ]' || { kill $pid; exit 4; }
poll 'xdotool getwindowname "$w" | grep -qv "\*$"' || { kill $pid; exit 6; }
kill $pid; wait $pid
exit 0
)script";
    std::vector<std::string> env = Environment(folder, link);
    env.push_back("REAL=" + real);
    ASSERT_EQ(XJourney_Run(script, env, 60000), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(NotesIn(real), 8);
}

// After a crash the project is opened again the way a file manager does (its path on the command
// line) and the recovery accepted: no second question, the recovered work stays and Ctrl+S saves
// it over the older file.
TEST(ArrangeJourney, RecoveredWorkStaysWhenItsFileIsOpenedAgain)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xdotool and xset";
    TestFolder folder;
    const std::string song = folder.File("song.dvarp");
    WriteSong(song);
    const std::string script = std::string(ARRANGE_JOURNEY_START) + kCut + R"script(
autosave="$DORVAK_HOME/dva_temp/autosave.dvarp"
poll '[ -s "$autosave" ]' || { kill $pid; exit 7; }
kill -9 $pid; wait $pid 2>/dev/null
# Opened again: the recovery question is a small window titled with the program's name alone.
"$DVARRANGE" "$SONG" & pid=$!
xj_track $pid
XJ_WATCH=$pid
box() {
  for b in $(xdotool search --name '^dorvak Arrange$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$b")"
    if [ "$WIDTH" -lt 600 ]; then echo "$b"; return 0; fi
  done
  return 1
}
poll 'b=$(box)' || { kill $pid; exit 8; }
xj_focus "$b"; xdotool key Return
w=$(xj_window '^dorvak Arrange \[song\.dvarp\]\*$') || { kill $pid; exit 9; }
# No further question comes (it used to ask "may i save?" and read the older file over the work).
sleep 2
if box >/dev/null; then kill $pid; exit 10; fi
xdotool getwindowname "$w" | grep -q '\*$' || { kill $pid; exit 11; }
xj_focus "$w"
before=$(md5sum < "$SONG")
xdotool key ctrl+s
poll '[ "$(md5sum < "$SONG")" != "$before" ]' || { kill $pid; exit 4; }
kill $pid; wait $pid
exit 0
)script";
    ASSERT_EQ(XJourney_Run(script, Environment(folder, song), 90000), 0);
    EXPECT_EQ(NotesIn(song), 8);
}
