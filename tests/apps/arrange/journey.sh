#!/usr/bin/env bash
# A user's journey through dvArrange on a real X server with real input: the demo opened from
# the command line, the view scrolled with the wheel and the arrow keys, Ctrl+S, and the saved
# file read back; the space key plays the song into the disk audio driver's file and stops it.
# Every wait polls with a deadline.
# Usage: journey.sh <dvArrange> <demo.dvarp>
set -euo pipefail
program=$1
demo=$2

# A private X server with key repeat on; the composer and the folder go when the script ends.
. "$(dirname "$0")/../../framework/x_journey.sh"
xj_start 1024x768 || exit 1
work=$(mktemp -d /tmp/dvarrange_journey_XXXXXX)
xj_on_exit 'rm -rf "$work"'
mkdir -m 700 "$work/run"

# The program's own words (its stderr) go with a failure.
fail() { echo "journey: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
# wait_for <seconds> <command...>: polls the command until it succeeds or the time is up; a
# composer that ended ends the wait at once.
wait_for() {
  local status=0
  xj_wait "$@" || status=$?
  ((status != 2)) || fail "the composer ended"
  return $status
}

device="$work/device.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$device" DORVAK_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$DORVAK_HOME"
song="$work/song.dvarp"
cp "$demo" "$song"

# The program says when its first frame is in the window: until then the splash holds the frames.
DORVAK_MARK_FIRST_FRAME=1 "$program" "$song" 2>"$work/stderr" &
pid=$!
xj_track $pid
XJ_WATCH=$pid
window=$(xj_window '^dorvak Arrange \[song\.dvarp\]$') || fail "no window titled with the song"
wait_for 20 grep -q '^dvArrange: first frame$' "$work/stderr" || fail "no first frame after the splash"
xj_focus "$window"

# The window's pixels below its top 64 rows (menu bar and the frames-per-second count, which
# changes by itself): xwd ends with the pixel rows, 4 bytes a pixel at this depth.
eval "$(xdotool getwindowgeometry --shell "$window")"
shot() { xwd -silent -id "$window" | tail -c $((WIDTH * 4 * (HEIGHT - 64))) | md5sum; }
before=$(shot)
changed() { [[ "$(shot)" != "$1" ]]; }

# The wheel over the unit rows scrolls them; the arrow keys scroll the grid one beat each.
xdotool mousemove --window "$window" 300 200
xdotool click --repeat 3 --delay 30 5
wait_for 10 changed "$before" || fail "the wheel scrolled nothing"
after_wheel=$(shot)
xdotool key --delay 30 Right Right Right
wait_for 10 changed "$after_wheel" || fail "the arrow keys scrolled nothing"

# Ctrl+S writes the project to its file again: remove it first to see it come back.
rm "$song"
xdotool key ctrl+s
wait_for 10 test -s "$song" || fail "Ctrl+S wrote no file"
wait_for 10 cmp -s "$song" "$demo" || fail "the saved project differs from the one loaded"

# What reached the sound device from byte <from> on holds sound: 16-bit samples other than the
# silence the output writes (0, raised by 256 on alternate frames, sometimes twice).
# Counted to the end: a grep that quit at the first match would end od with a broken pipe.
sound_after() {
  local count
  count=$(od -An -v -t d2 -j "$1" "$device" | tr -s ' ' '\n' | grep -cvE '^(0|256|512)?$' || true)
  ((count > 0))
}
size() { stat -c %s "$device"; }
grown_by() { (($(size) >= $1)); }
wait_for 10 test -s "$device" || fail "nothing reached the sound device"
sound_after 0 && fail "sound before anything played"
# The space key plays; the file grows with the song.
xdotool key space
wait_for 10 sound_after 0 || fail "the space key played nothing"
# Again it stops: after a short while only silence follows.
xdotool key space
stopped=$(($(size) + 4 * 44100))
wait_for 10 grown_by $((stopped + 44100)) || fail "the device stopped growing"
sound_after "$stopped" && fail "the space key did not stop the song"
kill -0 "$pid" || fail "the composer ended"
echo "journey: opened, scrolled, saved, played, stopped"
