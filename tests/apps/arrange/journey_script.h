// The shell steps every real-input journey of the composer begins and ends with, and the run of
// a journey with DVARRANGE and SONG in its environment.
#pragma once

#include <string>
#include <vector>

#include "tests/framework/x_journey.h"

// Starts "$DVARRANGE" "$SONG", waits for the window titled with the song (exit 3 when none comes)
// and focuses it. Defines `poll <condition>` (up to 20 s while the composer runs) and `at x y`,
// which moves the pointer to client coordinates: the client area starts below the menu bar, the
// window opening with a 640 × 480 client. At magnification $SCALE (1 when unset) every client
// pixel is SCALE × SCALE screen pixels; the pointer goes to the last of them, which the program
// must still read as that client pixel.
inline constexpr const char* ARRANGE_JOURNEY_START = R"script(
"$DVARRANGE" "$SONG" & pid=$!
xj_track $pid
XJ_WATCH=$pid
poll() { xj_wait 20 eval "$1"; }
w=$(xj_window '^dorvak Arrange \[song\.dvarp\]$') || exit 3
xj_focus "$w"
sleep 1
xj_client "$w" 480
at() { xj_at "$1" "$2"; sleep 0.1; }
)script";

// Ctrl+S after removing "$SONG", so that the file seen is the one the composer wrote (exit 4 when
// none comes), then the composer is ended.
inline constexpr const char* ARRANGE_JOURNEY_SAVE = R"script(
rm "$SONG"
xdotool key ctrl+s
poll '[ -s "$SONG" ]' || { kill $pid; exit 4; }
sleep 0.3
kill $pid
wait $pid
exit 0
)script";

// Runs START, `body` and SAVE in a private X session; the script's exit status.
inline int ArrangeJourney_Run(const char* body, const std::vector<std::string>& env,
                              const std::string& screen_size = "1024x768")
{
    return XJourney_Run(std::string(ARRANGE_JOURNEY_START) + body + ARRANGE_JOURNEY_SAVE, env, 60000, screen_size);
}
