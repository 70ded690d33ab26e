#!/usr/bin/env bash
# Takes the README's screenshots of dvVoice's editing under a private X server: a wave drawn with
# the mouse, an envelope shaped with the mouse, voice B built from harmonics, and exact values
# typed with voice A muted.
# Needs xvfb, xdotool and ImageMagick's import. Usage: scripts/voice_screenshots.sh [build dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(cd "$(dirname "$0")/.." && pwd)/docs/screenshots

# A private X server with key repeat on; what the script started goes when it ends.
. "$(dirname "$0")/../tests/framework/x_journey.sh"
xj_start 1280x1024

export SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/dvvoice_shots_XXXXXX)
xj_on_exit 'rm -rf "$work"'
# Waits until the window's picture holds still; one that keeps changing is taken as it is.
settle() { xj_settle "$1" || true; }
mkdir -p "$work/home" && mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" DORVAK_HOME="$work/home"

# Client coordinates below the menu bar.
at() { xdotool mousemove --window "$window" "$1" $(($2 + menu)); sleep 0.05; }
click() { at "$1" "$2"; xdotool click "${3:-1}"; sleep 0.05; }
drag() {
  at "$1" "$2"; xdotool mousedown 1; sleep 0.05
  at $((($1 + $3) / 2)) $((($2 + $4) / 2))
  at "$3" "$4"; xdotool mouseup 1; sleep 0.05
}
shoot() { at 300 280; settle "$window"; import -window "$window" "$out/$1"; }

"$build/apps/voice/dvVoice" &
pid=$!
xj_track $pid
window=$(xj_window 'dorvak Voice')
settle "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 288))
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 592 $((400 + menu))
settle "$window"

# A wave of voice A: the triangle's peaks moved, points added between them.
drag 66 56 46 40
drag 166 120 176 136
for p in "26 70" "76 52" "96 84" "116 106" "136 96" "196 112" "206 96"; do click $p; done
shoot voice_wave.png

# An envelope: a quick attack, a dip and a slow decay; a longer release.
for p in "290 28" "310 70" "330 60" "400 110"; do click $p; done
drag 290 28 292 24
drag 380 180 400 180
shoot voice_envelope.png

# Voice B from harmonics: louder, overtone tab, odd harmonics then a few dragged.
click 248 16
drag 245 127 245 87
click 100 12
click 248 220
drag 180 180 150 180
drag 120 204 150 204
drag 180 228 120 228
drag 180 276 100 276
shoot voice_harmonics.png

# For sound designers: voice A muted, voice B a fifth up with an envelope of six seconds, each
# value typed into the field a double click opens (titled as the program, without a file name).
field() { xj_window '^dorvak Voice$' 10 >/dev/null; }
closed() { ! xdotool search --name '^dorvak Voice$' >/dev/null 2>&1; }
type_into() {
  at "$1" "$2"; xdotool click --repeat 2 --delay 80 1
  field
  xdotool type "$3"; xdotool key Tab; xdotool type "${4:-}"; xdotool key Return
  xj_wait 10 closed
}
click 188 12
type_into 300 240 7 0
for p in "330 60" "380 100" "430 140"; do click $p; done
type_into 430 140 2
type_into 330 100 2
type_into 296 60 2
shoot voice_exact.png
# The field of the envelope's last point, open over the window.
at 430 140; xdotool click --repeat 2 --delay 80 1
field
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+0+0" "$out/voice_value_field.png"
xdotool key Escape

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "screenshots: written to $out"
