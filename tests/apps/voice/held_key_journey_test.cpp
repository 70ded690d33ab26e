// A user's hands on the real voice editor with the X server's key repeat on: a key held for three
// seconds is one note, whatever the window system repeats; a key let go while a menu has the
// keyboard stops its note all the same. Skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/materials/voice.h"
#include "tests/engine/test_voice.h"
#include "tests/framework/test_folder.h"
#include "tests/framework/x_journey.h"

namespace {

// Opens the voice, holds Z for three seconds of sound (the repeat starts after 0.66 s) and
// writes the disk file's size at the press and at the release to $MARKS.
const char* const kScript = R"script(
out="$SDL_DISKAUDIOFILE"
"$DVVOICE" "$VOICE" & pid=$!
xj_track $pid
XJ_WATCH=$pid
w=$(xj_window "dorvak Voice") || exit 3
xj_focus "$w"
xj_wait 20 test -s "$out" || exit 4
sleep 0.5
start=$(stat -c %s "$out")
xdotool keydown z
xj_wait 20 eval '[ $(stat -c %s "$out") -ge $((start + 3 * 176400)) ]' || exit 5
end=$(stat -c %s "$out")
xdotool keyup z
echo "$start $end" > "$MARKS"
xj_wait 20 eval '[ $(stat -c %s "$out") -ge $((end + 44100)) ]' || exit 6
exit 0
)script";

// Holds Z until it sounds, opens the File menu with the mouse, lets Z go while the menu has the
// keyboard and closes the menu with Escape; then waits for 1.2 s more of sound. $MARKS gets the
// disk file's size once the menu closed, then 0 when the key's picture came back as it was
// before it was pressed (1 when it did not, 2 when it never lit).
const char* const kMenuScript = R"script(
out="$SDL_DISKAUDIOFILE"
"$DVVOICE" "$VOICE" & pid=$!
xj_track $pid
XJ_WATCH=$pid
w=$(xj_window "dorvak Voice") || exit 3
xj_focus "$w"
xj_wait 20 test -s "$out" || exit 4
xj_client "$w" 288
# The keyboard panel, right of x 496 below the frames-per-second count.
keys() { import -window "$w" -crop "80x$((HEIGHT - XJ_MENU - 24))+500+$((XJ_MENU + 20))" +repage rgb:- | md5sum; }
xdotool mousemove --window "$w" 300 $((XJ_MENU + 200))
xj_settle "$w"
dark=$(keys)
start=$(stat -c %s "$out")
xdotool keydown z
xj_wait 20 eval '[ $(stat -c %s "$out") -ge $((start + 44100)) ]' || exit 5
xj_settle "$w"
lit=$(keys)
popups() { xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l; }
xdotool mousemove --window "$w" 15 $((XJ_MENU / 2)) click 1
xj_wait 10 eval '[ $(popups) -ge 2 ]' || exit 6
xdotool keyup z
xdotool key Escape
xj_wait 10 eval '[ $(popups) -le 1 ]' || exit 7
end=$(stat -c %s "$out")
xj_wait 20 eval '[ $(stat -c %s "$out") -ge $((end + 211680)) ]' || exit 8
xdotool mousemove --window "$w" 300 $((XJ_MENU + 200))
xj_settle "$w"
if [ "$lit" = "$dark" ]; then state=2; elif [ "$(keys)" = "$dark" ]; then state=0; else state=1; fi
echo "$end $state" > "$MARKS"
exit 0
)script";

// Writes a voice of one looping sine whose envelope is `attack` then a release of 20 ms, in
// hundredths of a second.
void WriteVoice(const std::string& path, std::initializer_list<Point32> envelope)
{
    VoiceMaterial material;
    material.basic_key = VOICE_DEFAULT_KEY;
    ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&material, 1));
    Voice* v = &material.voices[0];
    TestVoice_Init(v, VOICE_DEFAULT_KEY, 128, 64, PLAY_LOOP);
    TestVoice_SetOvertone(v, {{1, 128}});
    TestVoice_SetEnvelope(v, 100, envelope);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(VoiceMaterial_Write(file, &material, nullptr));
    fclose(file);
}

std::vector<std::string> JourneyEnvironment(const TestFolder& folder, const std::string& voice)
{
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder.File("out.raw"), "DORVAK_HOME=" + folder.path(),
            "XDG_RUNTIME_DIR=" + folder.path(), std::string("DVVOICE=") + DVVOICE_PATH, "VOICE=" + voice,
            "MARKS=" + folder.File("marks")};
}

// Peaks of the left channel in windows of 10 ms, between two byte offsets of the disk file.
std::vector<int> WindowPeaks(const std::string& raw, long from, long to)
{
    std::ifstream in(raw, std::ios::binary);
    in.seekg(from - from % 4);
    std::vector<int> peaks;
    int16_t frame[2];
    int peak = 0, count = 0;
    for (long at = from - from % 4; at + 4 <= to && in.read(reinterpret_cast<char*>(frame), sizeof(frame)); at += 4) {
        peak = std::max(peak, std::abs(static_cast<int>(frame[0])));
        if (++count == 441) {
            peaks.push_back(peak);
            peak = count = 0;
        }
    }
    return peaks;
}

}  // namespace

TEST(VoiceJourney, AKeyHeldWithTheServersKeyRepeatIsOneNoteThatReachesItsSustain)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    // One sine voice rising over a whole second to its full level, released in 20 ms: a note
    // restarted by a repeat falls back to silence and never gets there.
    const std::string voice = folder.File("slow.dvvoice");
    WriteVoice(voice, {{100, 128}, {2, 0}});
    ASSERT_EQ(XJourney_Run(kScript, JourneyEnvironment(folder, voice), 60000), 0)
        << "the journey failed or did not end within a minute";
    const std::string raw = folder.File("out.raw"), marks = folder.File("marks");

    long start = 0, end = 0;
    std::ifstream(marks) >> start >> end;
    const std::vector<int> peaks = WindowPeaks(raw, start, end);
    ASSERT_GT(peaks.size(), 250u);
    const int full = *std::max_element(peaks.begin(), peaks.end());
    ASSERT_GT(full, 1000) << "the held key played nothing";
    // Onsets: from below a twentieth of the loudest window to above a fifth.
    int onsets = 0, falls = 0, loudest_so_far = 0;
    size_t first = peaks.size();
    bool quiet = true;
    for (size_t i = 0; i < peaks.size(); i++) {
        if (quiet && peaks[i] > full / 5) {
            onsets++;
            quiet = false;
            if (first == peaks.size()) first = i;
        } else if (peaks[i] < full / 20) {
            quiet = true;
        }
        if (first < i && peaks[i] < loudest_so_far * 7 / 10) falls++;
        loudest_so_far = std::max(loudest_so_far, peaks[i]);
    }
    EXPECT_EQ(onsets, 1);
    EXPECT_EQ(falls, 0) << "the level fell while the key was held";
    // A fifth of a second after it sounded it is below half its level; in the last half second
    // it is at its full level.
    ASSERT_LT(first + 20, peaks.size() - 50);
    const int late = *std::max_element(peaks.end() - 50, peaks.end());
    EXPECT_GT(late, peaks[first + 20] * 3 / 2) << "the note never reached its sustain";
}

TEST(VoiceJourney, AKeyLetGoWhileTheMenuHasTheKeyboardStopsItsNoteAndGoesDark)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    const std::string voice = folder.File("held.dvvoice");
    WriteVoice(voice, {{5, 128}, {2, 0}});
    ASSERT_EQ(XJourney_Run(kMenuScript, JourneyEnvironment(folder, voice), 60000), 0)
        << "the journey failed or did not end within a minute";
    long closed = 0;
    int picture = -1;
    std::ifstream(folder.File("marks")) >> closed >> picture;
    // From 0.2 s after the menu closed, a second of silence (the output's idle samples are 0 to 512).
    const std::vector<int> peaks = WindowPeaks(folder.File("out.raw"), closed + 35280, closed + 211680);
    ASSERT_EQ(peaks.size(), 100u);
    EXPECT_LE(*std::max_element(peaks.begin(), peaks.end()), 512) << "the note plays on";
    EXPECT_NE(picture, 2) << "the key never lit";
    EXPECT_EQ(picture, 0) << "the key stays lit";
}
