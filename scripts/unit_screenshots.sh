#!/usr/bin/env bash
# Takes the README's pictures of adding units in dvArrange under a private X server: starting
# from an empty project, three units are added from my_material through the "+" button and the
# material browser (arrange_browser.png, with the preview's information), notes are drawn in
# each unit's row (arrange_three_kinds.png) and the unit menu is opened (arrange_unit_menu.png).
# Needs xvfb, xdotool and ImageMagick's import. Usage: scripts/unit_screenshots.sh [build dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(cd "$(dirname "$0")/.." && pwd)/docs/screenshots

# A private X server with key repeat on; what the script started goes when it ends.
. "$(dirname "$0")/../tests/framework/x_journey.sh"
xj_start 1024x768

export SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/dvarrange_unit_shots_XXXXXX)
xj_on_exit 'rm -rf "$work"'
# Waits until the window's picture holds still; one that keeps changing is taken as it is.
settle() { xj_settle "$1" || true; }
mkdir -p "$work/bin/my_material" "$work/home" && mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" DORVAK_HOME="$work/home"
cp "$build/apps/arrange/dvArrange" "$work/bin/"
for material in kick.dvnoise lead.dvvoice piano.wav; do
  cp "$build/share/dorvak/my_material/$material" "$work/bin/my_material/"
done

"$work/bin/dvArrange" &
pid=$!
xj_track $pid
window=$(xj_window 'dorvak Arrange \[-\]')
settle "$window"
xdotool windowmove --sync "$window" 0 0
settle "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 480))
main_width=$WIDTH main_height=$HEIGHT
at() { xdotool mousemove --window "$window" "$1" $(($2 + menu)); sleep 0.1; }
# The screen where the main window lies, with any dialog over it.
shot() { import -window root -crop "${main_width}x${main_height}+0+0" +repage "$out/$1"; }

# add <rows down from ".."> <tick Rename 0/1> [picture]: "+", then the browser's file list.
add() {
  at 24 112; xdotool click 1
  local browser
  browser=$(xj_window '^Select$')
  settle "$browser"
  eval "$(xdotool getwindowgeometry --shell "$browser")"
  # Dialog units of the 240 × 194 browser: the list at (8, 36), "Rename" at (154, 132), "Ok" at (154, 170).
  dialog_at() { xdotool mousemove --window "$browser" $(($1 * WIDTH / 240)) $(($2 * HEIGHT / 194)); sleep 0.1; }
  dialog_at 40 42; xdotool click 1
  for ((i = 0; i < $1; i++)); do xdotool key Down; sleep 0.1; done
  if [[ "$2" == 1 ]]; then dialog_at 159 138; xdotool click 1; fi
  dialog_at 173 177
  settle "$browser"
  if [[ -n "${3:-}" ]]; then shot "$3"; fi
  xdotool click 1
  settle "$window"
}
add 3 1 arrange_browser.png
add 2 0
add 1 0

# Notes in unit mode: row i at client y 128 + 16 i, beat k at x 144 + 48 k (zoom ×1).
note() {
  local y=$((128 + 16 * $1 + 8)) x0=$((144 + 48 * $2 / 4 + 2)) x1=$((144 + 48 * ($2 + $3) / 4 - 4))
  at "$x0" "$y"; xdotool mousedown 1; sleep 0.1
  at "$x1" "$y"; xdotool mouseup 1; sleep 0.15
}
for beat in 0 4 8 12 16 20 24 28; do note 0 "$beat" 3; done
for step in 0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30; do note 1 "$step" 1; done
for beat in 0 6 8 14 16 22 24 30; do note 2 "$beat" 2; done
at 70 30
settle "$window"
import -window "$window" "$out/arrange_three_kinds.png"

# A right click on the voice unit's name opens its menu below the row; CHANGE highlighted.
at 60 152; xdotool click 3
at 76 176
settle "$window"
import -window "$window" "$out/arrange_unit_menu.png"
echo "unit screenshots: written to $out"
