// A user's hands on the real program: dvVoice on a virtual X server, keys typed through X, and
// the sound that reached SDL's disk driver. Skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/apps/voice/voice_fixture.h"
#include "tests/framework/test_folder.h"
#include "tests/framework/x_journey.h"

namespace {

// Waits for the window, gives it the keyboard, and holds Z until a second of sound more
// has reached the disk file; every wait polls with a limit.
const char* const kScript = R"script(
out="$SDL_DISKAUDIOFILE"
"$DVVOICE" & pid=$!
xj_track $pid
XJ_WATCH=$pid
w=$(xj_window "dorvak Voice") || exit 3
xj_focus "$w"
xj_wait 20 test -s "$out" || exit 4
target=$(( $(stat -c %s "$out") + 176400 ))
xdotool keydown z
xj_wait 20 eval '[ $(stat -c %s "$out") -ge $target ]'
xdotool keyup z
kill $pid
wait $pid
exit 0
)script";

}  // namespace

TEST(VoiceJourney, TypedNoteReachesTheSoundDeviceAtItsPitch)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    const std::string raw = folder.File("out.raw");
    // The child runs on the real X platform and the disk driver, whatever the tests run on.
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw,
                                    "DORVAK_HOME=" + folder.path(), "XDG_RUNTIME_DIR=" + folder.path(),
                                    std::string("DVVOICE=") + DVVOICE_PATH};
    ASSERT_EQ(XJourney_Run(kScript, env, 60000), 0) << "the journey failed or did not end within a minute";

    // 44100 Hz, 16 bits, stereo (the default settings): the left channel from the note's start.
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> left;
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof(frame))) left.push_back(frame[0]);
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 1000) first++;
    ASSERT_LT(first + 11025, left.size()) << "no quarter second of sound after the key went down";
    int rising = 0;
    for (size_t i = first; i + 1 < first + 11025; i++) rising += left[i] < 0 && left[i + 1] >= 0;
    // Z plays note 69: the default voice's basic key 45 two octaves up, 441 Hz on this table.
    EXPECT_NEAR(rising * 4.0, 441.0, 6.0);
}

namespace {

// Two points drawn on voice A, both taken back with Ctrl+Z and the first done again with Ctrl+Y,
// then File › Save (the file came from the command line, so without a dialog); the menu is tried
// again until the file changes.
const char* const kUndoScript = R"script(
before=$(md5sum <"$VOICE_FILE")
"$DVVOICE" "$VOICE_FILE" & pid=$!
xj_track $pid
XJ_WATCH=$pid
w=$(xj_window "dorvak Voice") || exit 3
xj_focus "$w"
xj_client "$w" 288
xj_settle "$w" || exit 4
# The wave area's point (x, y) lies at client (16 + x, 88 - y / 2).
xj_click 116 68
xj_click 186 98
xdotool key --delay 60 ctrl+z ctrl+z ctrl+y
saved() { [ "$(md5sum <"$VOICE_FILE")" != "$before" ]; }
for try in 1 2 3; do
  xdotool mousemove --window "$w" 20 $((XJ_MENU / 2)) click 1
  xdotool key --delay 150 Down Down Down Return
  xj_wait 5 saved && break
done
saved || exit 5
exit 0
)script";

}  // namespace

// The fixture writes the default voice first, and reads the saved file back afterwards.
TEST_F(VoiceTest, JourneyDrawsUndoesRedoesAndSavesTheDrawnVoice)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    Start();
    const std::string path = files.File("drawn.dvvoice");
    ASSERT_TRUE(VoiceFile_Write(path.c_str()));
    // What the journey draws: point (100, 40) kept, (170, -20) taken back.
    Voice* a = VoiceEdit_GetVoice(0);
    a->wave_points[3] = a->wave_points[2];
    a->wave_points[2] = {100, 40};
    a->wave_point_count = 4;
    const std::vector<int32_t> drawn = EditorState();
    Voice_Shutdown();

    TestFolder child;
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "DORVAK_HOME=" + child.path(),
                                    "XDG_RUNTIME_DIR=" + child.path(), std::string("DVVOICE=") + DVVOICE_PATH,
                                    "VOICE_FILE=" + path};
    ASSERT_EQ(XJourney_Run(kUndoScript, env, 90000), 0) << "the journey failed or did not end in time";

    Start();
    ASSERT_TRUE(VoiceFile_Load(path.c_str()));
    EXPECT_EQ(EditorState(), drawn);
}
