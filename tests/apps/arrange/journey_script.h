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
poll() { for i in $(seq 1 400); do kill -0 $pid 2>/dev/null || return 1; eval "$1" && return 0; sleep 0.05; done; return 1; }
poll 'w=$(xdotool search --name "dorvak Arrange \[song\.dvarp\]" 2>/dev/null | head -1); [ -n "$w" ]' || { kill $pid; exit 3; }
xdotool windowfocus --sync "$w"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$w")"
S=${SCALE:-1}
menu=$((HEIGHT - 480 * S))
at() { xdotool mousemove --window "$w" $(($1 * S + S - 1)) $(($2 * S + S - 1 + menu)); sleep 0.1; }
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

// Runs START, `body` and SAVE on a private X server; the script's exit status. A run whose window
// never came (3) is tried once more: on a busy machine another X server can take the display
// number between xvfb-run's check and its own server's start, and the composer then finds none.
inline int ArrangeJourney_Run(const char* body, const std::vector<std::string>& env,
                              const std::string& screen_size = "1024x768")
{
    const std::string script = std::string(ARRANGE_JOURNEY_START) + body + ARRANGE_JOURNEY_SAVE;
    int result = XJourney_Run("bash", script, env, 60000, screen_size);
    if (result == 3) result = XJourney_Run("bash", script, env, 60000, screen_size);
    return result;
}
