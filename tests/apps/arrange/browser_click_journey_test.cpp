// A user's hands on the real composer: one click on a file in the "+" browser does what the arrow
// keys do — its information shows, its preview sounds and Ok takes it. Skipped where Xvfb or
// xdotool is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/song_file.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/apps/arrange/journey_script.h"
#include "tests/framework/test_folder.h"
#include "tests/framework/x_journey.h"

namespace {

// "+" opens the browser in my_material beside the program (".." and rim.wav); one click on the
// second row, then Ok. $MARKS gets the disk file's size at the click and whether the information
// beside the list changed (1) or not (0); exit 5 when no browser opens, 6 when Ok leaves it open.
const char* const kScript = R"script(
at 24 112; xdotool click 1
b=$(xj_window '^Select$') || exit 5
xj_settle "$b"
eval "$(xdotool getwindowgeometry --shell "$b")"
# Dialog units of the 240 × 194 browser: the list at (8, 36) with rows of 20 pixels, the
# information at (154, 36) 78 × 64, Ok at (154, 170).
bat() { xdotool mousemove --window "$b" $(($1 * WIDTH / 240)) $2; sleep 0.1; }
info() { import -window "$b" -crop "$((78 * WIDTH / 240))x$((64 * HEIGHT / 194))+$((154 * WIDTH / 240))+$((36 * HEIGHT / 194))" +repage rgb:- | md5sum; }
before=$(info)
clicked=$(stat -c %s "$SDL_DISKAUDIOFILE")
bat 40 $((36 * HEIGHT / 194 + 30)); xdotool click 1
xj_settle "$b"
if [ "$(info)" != "$before" ]; then shown=1; else shown=0; fi
echo "$clicked $shown" > "$MARKS"
if [ -n "$SHOT" ]; then xj_shot "$SHOT"; fi
bat 173 $((177 * HEIGHT / 194)); xdotool click 1
gone() { ! xdotool search --name '^Select$' >/dev/null 2>&1; }
xj_wait 10 gone || exit 6
xj_focus "$w"
at 70 30
)script";

}  // namespace

TEST(ArrangeJourney, OneClickOnAFileInTheBrowserShowsItPlaysItAndOkTakesIt)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    const std::string song = folder.File("song.dvarp"), bin = folder.File("bin");
    namespace fs = std::filesystem;
    fs::create_directories(bin + "/my_material");
    fs::copy_file(std::string(DORVAK_DEMO_DIR) + "/my_material/rim.wav", bin + "/my_material/rim.wav");
    fs::copy_file(DVARRANGE_PATH, bin + "/dvArrange");
    fs::permissions(bin + "/dvArrange", fs::perms::owner_all);
    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(Unit_AddVoice((std::string(DORVAK_DEMO_DIR) + "/my_material/organ.dvvoice").c_str(), nullptr));
    ASSERT_TRUE(SongFile_Save(song.c_str(), false));
    Song_Release();

    const std::string raw = folder.File("out.raw"), marks = folder.File("marks");
    const char* shot = getenv("DORVAK_SHOT_PATH");
    std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "DORVAK_HOME=" + folder.path(),
                                    "XDG_RUNTIME_DIR=" + folder.path(), "DVARRANGE=" + bin + "/dvArrange",
                                    "SONG=" + song, "MARKS=" + marks, std::string("SHOT=") + (shot ? shot : "")};
    const int result = ArrangeJourney_Run(kScript, env);

    long clicked = 0;
    int shown = -1;
    std::ifstream(marks) >> clicked >> shown;
    EXPECT_EQ(shown, 1) << "the click showed no information";
    // The preview: sound within a second of the click (44100 Hz, 16 bits, stereo).
    std::ifstream in(raw, std::ios::binary);
    in.seekg(clicked - clicked % 4);
    int loudest = 0;
    int16_t frame[2];
    for (int i = 0; i < 44100 && in.read(reinterpret_cast<char*>(frame), sizeof(frame)); i++)
        loudest = std::max(loudest, std::abs(static_cast<int>(frame[0])));
    EXPECT_GT(loudest, 1000) << "the click played no preview";
    ASSERT_EQ(result, 0) << "5: no browser, 6: Ok did not take the file";

    ASSERT_TRUE(Song_Create());
    ASSERT_TRUE(SongFile_Read(song.c_str(), nullptr, true)) << SongFile_LastError();
    ASSERT_EQ(Units_Count(), 2);
    EXPECT_EQ(Unit_Get(1)->material.voices[0].wave_type, WAVE_PCM);
    Song_Release();
}
