#!/usr/bin/env bash
# A user's journey through dvArrange on a real X server with real input: the demo opened from
# the command line, the view scrolled with the wheel and the arrow keys, Ctrl+S, and the saved
# file read back; the space key plays the song into the disk audio driver's file and stops it.
# Every wait polls with a deadline.
# Usage: journey.sh <dvArrange> <demo.dvarp>
set -euo pipefail
program=$1
demo=$2

# Run the journey itself under a private X server of its own.
if [[ "${JOURNEY_IN_XVFB:-}" != 1 ]]; then
  export JOURNEY_IN_XVFB=1
  # A server number of its own, so journeys started together do not race for one.
  exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d /tmp/dvarrange_journey_XXXXXX)
mkdir -m 700 "$work/run"
pid=
cleanup() {
  if [[ -n "$pid" ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "journey: $*" >&2; exit 1; }
# wait_for <seconds> <command...>: polls the command until it succeeds or the time is up; a
# composer that ended ends the wait at once.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    [[ -z "$pid" ]] || kill -0 "$pid" 2>/dev/null || fail "the composer ended"
    sleep 0.05
  done
}

# The real xcb platform, whatever the test run exports for the offscreen tests.
unset QT_QPA_PLATFORM
device="$work/device.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$device" DORVAK_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$DORVAK_HOME"
song="$work/song.dvarp"
cp "$demo" "$song"

"$program" "$song" &
pid=$!
find_window() { window=$(xdotool search --name '^dorvak Arrange \[song\.dvarp\]$' | head -1) && [[ -n "$window" ]]; }
window=
wait_for 20 find_window || fail "no window titled with the song"
xdotool windowfocus --sync "$window"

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
