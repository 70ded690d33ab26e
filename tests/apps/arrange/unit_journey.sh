#!/usr/bin/env bash
# A user adds a unit to the demo on a real X server with real input: the "+" button opens the
# material browser in my_material beside the program, a click and the End key pick a WAV file
# (its preview plays), "Rename" is ticked, Ok adds the unit, Ctrl+S saves, and dvtool finds the
# new unit named after the file in the saved project. Every wait polls with a deadline.
# With SHOT set, a picture of the screen with the browser open is written there.
# Usage: unit_journey.sh <dvArrange> <folder of demo.dvarp and my_material> <dvtool>
set -euo pipefail
program=$1
demo=$2
dvtool=$3

# A private X server with key repeat on; the composer and the folder go when the script ends.
. "$(dirname "$0")/../../framework/x_journey.sh"
xj_start 1024x768 || exit 1
work=$(mktemp -d /tmp/dvarrange_unit_journey_XXXXXX)
xj_on_exit 'rm -rf "$work"'
mkdir -m 700 "$work/run"

# The program's own words (its stderr) go with a failure.
fail() { echo "unit journey: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
wait_for() {
  local status=0
  xj_wait "$@" || status=$?
  ((status != 2)) || fail "the composer ended"
  return $status
}

export SDL_AUDIODRIVER=dummy DORVAK_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$DORVAK_HOME" "$work/bin/my_material"
# The program in a folder of its own, with the materials beside it where the browser starts.
cp "$program" "$work/bin/"
for material in kick.dvnoise lead.dvvoice rim.wav; do cp "$demo/my_material/$material" "$work/bin/my_material/"; done
song="$work/song.dvarp"
cp "$demo/demo.dvarp" "$song"
units_before=$("$dvtool" info "$song" | grep -c '^  unit [0-9]*:$')

# The program says when its first frame is in the window: until then the splash holds the frames
# and a click would be lost.
DORVAK_MARK_FIRST_FRAME=1 "$work/bin/dvArrange" "$song" 2>"$work/stderr" &
pid=$!
xj_track $pid
XJ_WATCH=$pid
window=$(xj_window '^dorvak Arrange \[song\.dvarp\]$') || fail "no window titled with the song"
wait_for 20 grep -q '^dvArrange: first frame$' "$work/stderr" || fail "no first frame after the splash"
xj_focus "$window"
xj_client "$window" 480
menu=$XJ_MENU

# The "+" button of the tab panel, at (16 … 32, 104 … 120) of the client area.
xdotool mousemove --window "$window" 24 $((112 + menu)) click 1
browser=$(xj_window '^Select$') || fail "the + button opened no browser"
# A window's picture, and waits for it to hold still or to change.
shot() { xj_hash "$1"; }
still() { xj_settle "$1"; }
changed() { [[ "$(shot "$1")" != "$2" ]]; }
wait_for 10 still "$browser" || fail "the browser never settled"
eval "$(xdotool getwindowgeometry --shell "$browser")"
# Controls lie in dialog units of a 240 × 194 dialog: the file list at (8, 36), "Rename" at
# (154, 132), "Ok" at (154, 170) 38 × 15.
at() { xdotool mousemove --window "$browser" $(($1 * WIDTH / 240)) $(($2 * HEIGHT / 194)); sleep 0.1; }
# The first row (".."), then the last file: rim.wav.
at 40 42; xdotool click 1
wait_for 10 still "$browser" || fail "the browser never settled"
listed=$(shot "$browser")
# The preview's information appears beside the list.
xdotool key End
wait_for 10 changed "$browser" "$listed" || fail "End selected no file"
wait_for 10 still "$browser" || fail "the browser never settled"
selected=$(shot "$browser")
at 159 138; xdotool click 1
wait_for 10 changed "$browser" "$selected" || fail "Rename did not tick"
if [[ -n "${SHOT:-}" ]]; then xj_shot "$SHOT"; fi
at 173 177; xdotool click 1
gone() { ! xdotool search --name '^Select$' >/dev/null 2>&1; }
wait_for 10 gone || fail "Ok did not close the browser"

xj_focus "$window"
xdotool mousemove --window "$window" 70 $((30 + menu))
rm "$song"
xdotool key ctrl+s
wait_for 10 test -s "$song" || fail "Ctrl+S wrote no file"
sleep 0.3
info=$("$dvtool" info "$song") || fail "dvtool cannot read the saved project"
units_after=$(grep -c '^  unit [0-9]*:$' <<<"$info")
((units_after == units_before + 1)) || fail "$units_before units before, $units_after after"
grep -A3 "^  unit $units_before:\$" <<<"$info" | grep -q '^    name: rim$' || fail "the new unit is not named rim"
grep -A3 "^  unit $units_before:\$" <<<"$info" | grep -q '^    material: pcm$' || fail "the new unit is not PCM"
test -s "$DORVAK_HOME/dva_temp/material.path" || fail "the material folder was not remembered"
echo "unit journey: added rim.wav through + and the browser, saved, read back"
