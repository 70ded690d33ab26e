#!/usr/bin/env bash
# Takes the README's pictures of the playhead and of a note held with Shift under a private X
# server: the demo at 1024 × 600 playing from the selection at measure 4 (arrange_playhead.png),
# then stopped, the line left faded (arrange_playhead_stopped.png); and the grab journey's picture
# of a note on its way two beats right and an octave up (arrange_grab.png).
# Needs Xvfb, xdotool and ImageMagick's import. Usage: scripts/roll_screenshots.sh [build dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(cd "$(dirname "$0")/.." && pwd)/docs/screenshots

DORVAK_SHOT_PATH="$out/arrange_grab.png" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen \
  "$build/tests/dorvak_arrange_tests" --gtest_filter='ArrangeJourney.ANoteHeld*' >/dev/null

. "$(dirname "$0")/../tests/framework/x_journey.sh"
xj_start 1280x800
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/dvarrange_roll_shots_XXXXXX)
xj_on_exit 'rm -rf "$work"'
mkdir -p "$work/home" && mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" DORVAK_HOME="$work/home"

"$build/apps/arrange/dvArrange" "$build/share/dorvak/demo.dvarp" &
xj_track $!
window=$(xj_window 'dorvak Arrange \[demo')
xj_settle "$window" || true
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 480))
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1024 $((600 + menu))
xj_focus "$window"
xj_settle "$window" || true
xj_client "$window" 600
# A click on the selection strip at measure 4 (x 144 + 4 × 192) sets the selection there; the
# cursor then leaves the edit menu it opened, and Shift+Space plays from there.
xj_click 914 114
xj_at 70 30
sleep 0.3
xdotool key shift+space
sleep 2.6
xj_shot "$out/arrange_playhead.png" "$window"
xdotool key space
xj_settle "$window" || true
xj_shot "$out/arrange_playhead_stopped.png" "$window"
echo "screenshots: written to $out"
