// A key held on the real program: dvVoice on a virtual X server with the default sound settings,
// Z held through X, and what reached SDL's disk driver. The note must start soon after the press
// and sound on while the key is held. Skipped where the X session's tools are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/framework/test_folder.h"
#include "tests/framework/x_journey.h"

namespace {

// The disk file's sizes just before xdotool presses the key and just after it has pressed it
// bracket the press (starting a program takes long on a busy machine; the driver's writes are
// buffered, so the device may be a little ahead of both). Z is held until half a second more
// has reached the device, less than the key repeat's delay.
const char* const kScript = R"script(
out="$SDL_DISKAUDIOFILE"
"$DVVOICE" & pid=$!
xj_track $pid
XJ_WATCH=$pid
w=$(xj_window "dorvak Voice") || exit 3
xj_focus "$w"
xj_wait 20 eval '[ $(stat -c %s "$out" 2>/dev/null || echo 0) -ge 176400 ]' || exit 4
before=$(stat -c %s "$out")
xdotool keydown z
after=$(stat -c %s "$out")
echo "$before $after" > "$PRESSED_AT"
target=$(( after + 88200 ))
xj_wait 20 eval '[ $(stat -c %s "$out") -ge $target ]'
xdotool keyup z
kill $pid
wait $pid
exit 0
)script";

constexpr int32_t RATE = 44100;
constexpr int SILENCE = 600;  // above the output's alternating offset

}  // namespace

TEST(VoiceJourney, HeldKeySoundsAtOnceAndOnUntilReleased)
{
    if (!XJourney_Available()) GTEST_SKIP() << "needs Xvfb, xset and xdotool";
    TestFolder folder;
    const std::string raw = folder.File("out.raw"), pressed_at = folder.File("pressed_at");
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw,
                                    "DORVAK_HOME=" + folder.path(), "XDG_RUNTIME_DIR=" + folder.path(),
                                    "PRESSED_AT=" + pressed_at, std::string("DVVOICE=") + DVVOICE_PATH};
    ASSERT_EQ(XJourney_Run(kScript, env, 60000), 0) << "the journey failed or did not end within a minute";

    std::ifstream at(pressed_at);
    int64_t before_bytes = -1, after_bytes = -1;
    at >> before_bytes >> after_bytes;
    ASSERT_GT(before_bytes, 0);
    const int64_t pressed = before_bytes / 4, pressed_by = after_bytes / 4;  // 16-bit stereo frames
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> left;
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof(frame))) left.push_back(frame[0]);
    ASSERT_GT(static_cast<int64_t>(left.size()), pressed);

    int64_t first = pressed;
    while (first < static_cast<int64_t>(left.size()) && std::abs(left[first]) <= SILENCE) first++;
    ASSERT_LT(first, static_cast<int64_t>(left.size())) << "the key was never heard";
    // The delay is 20 ms or so; the bound leaves room for X and the driver's buffered writes, and
    // is shorter than a buffer of 0.1 s alone.
    EXPECT_LT(first - pressed_by, RATE * 60 / 1000)
        << "the note started " << (first - pressed_by) * 1000 / RATE << " ms after the press was made";

    // Held: no stretch of silence longer than a wave's quiet part (a 441 Hz wave crosses zero
    // every 50 frames) for a quarter of a second.
    ASSERT_LT(first + RATE / 4, static_cast<int64_t>(left.size())) << "no quarter second of sound after the press";
    int64_t quiet = 0, longest = 0;
    for (int64_t i = first; i < first + RATE / 4; i++) {
        quiet = std::abs(left[i]) <= SILENCE ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 20) << "the held note broke off";
}
