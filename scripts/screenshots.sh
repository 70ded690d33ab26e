#!/usr/bin/env bash
# Takes the README's screenshots of dvArrange under a private X server: the demo in unit mode,
# in keyboard mode and in Japanese at 640 × 480, unit and keyboard mode at 1920 × 1080, and the
# demo playing between START and END markers with its repeat menu, the edit menu open over a
# selection, and the tom's pan graph, at 1024 × 600, and the WAV build's progress dialog.
# Needs xvfb, xdotool and ImageMagick's import. Usage: scripts/screenshots.sh [build dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(cd "$(dirname "$0")/.." && pwd)/docs/screenshots

# A private X server with key repeat on; what the script started goes when it ends.
. "$(dirname "$0")/../tests/framework/x_journey.sh"
xj_start 2000x1300

export SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/dvarrange_shots_XXXXXX)
xj_on_exit 'rm -rf "$work"'
# Waits until the window's picture holds still; one that keeps changing is taken as it is.
settle() { xj_settle "$1" || true; }
mkdir -p "$work/bin" "$work/bin_ja" "$work/home" && mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" DORVAK_HOME="$work/home"
cp "$build/apps/arrange/dvArrange" "$work/bin/"
cp "$build/apps/arrange/dvArrange" "$work/bin_ja/"
touch "$work/bin_ja/japanese.ico"
demo="$build/share/dorvak/demo.dvarp"

# start_demo <program> <title pattern> <client width> <client height>: opens the demo in a fresh
# working folder at that client size; sets pid, window and menu (the menu bar's height).
start_demo() {
  rm -rf "$DORVAK_HOME/dva_temp"
  "$1" "$demo" &
  pid=$!
  window=$(xj_window "$2")
  settle "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu=$((HEIGHT - 480))
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" "$3" $(($4 + menu))
  settle "$window"
}

stop_demo() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# shoot <program> <title pattern> <client width> <client height> <keyboard mode 0/1> <file>
shoot() {
  local pid window menu
  start_demo "$1" "$2" "$3" "$4"
  if [[ "$5" == 1 ]]; then
    xdotool mousemove --window "$window" 100 $((88 + menu)) click 1
  fi
  # The cursor away from the grid, so no hover lines show.
  xdotool mousemove --window "$window" 70 $((30 + menu))
  settle "$window"
  import -window "$window" "$out/$6"
  stop_demo
}

# The demo at 1024 × 600 with START at measure 1, END at 3, REPEAT at 1 and LAST at 4, playing
# (arrange_playing.png); then stopped, with the repeat menu open on measure 2 (arrange_repeat_menu.png).
shoot_play() {
  local pid window menu strip
  start_demo "$work/bin/dvArrange" 'dorvak Arrange \[demo' 1024 600
  strip=$((98 + menu))
  at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.1; }
  # Measures are 192 pixels wide from x 144: the left half of a measure is START, the right END.
  at 356 "$strip"; xdotool click 1
  at 678 "$strip"; xdotool click 1
  # A right click opens the repeat menu at (x − 44, y); its items are 16 pixels from y + 8.
  at 436 "$strip"; xdotool click 3
  at 432 $((strip + 16)); xdotool click 1
  at 820 "$strip"; xdotool click 3
  at 816 $((strip + 32)); xdotool click 1
  at 70 $((30 + menu))
  xdotool key space
  sleep 1.5
  import -window "$window" "$out/arrange_playing.png"
  xdotool key space
  settle "$window"
  at 628 "$strip"; xdotool click 3
  at 624 $((strip + 32))
  settle "$window"
  import -window "$window" "$out/arrange_repeat_menu.png"
  stop_demo
}

# The demo at 1024 × 600 with measures 1 and 2 selected on the selection strip and the edit menu
# opened over them by a right click, COPY under the cursor (arrange_edit_menu.png).
shoot_edit() {
  local pid window menu strip
  start_demo "$work/bin/dvArrange" 'dorvak Arrange \[demo' 1024 600
  strip=$((114 + menu))
  at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.1; }
  # Active first: activation resets the buttons, which would end the drag at once.
  xdotool windowfocus --sync "$window"
  sleep 0.5
  # From the first cell of measure 1 (x 336) to the last cell of measure 2 (ending at x 720).
  at 338 "$strip"; xdotool mousedown 1
  at 500 "$strip"; at 713 "$strip"; xdotool mouseup 1
  # The menu opens at (x − 44, strip bottom); COPY is its first item.
  at 520 "$strip"; xdotool click 3
  at 500 $((strip + 7 + 12))
  settle "$window"
  import -window "$window" "$out/arrange_edit_menu.png"
  stop_demo
}

# The volume panel shown with the pan graph of the tom (unit 14) at zoom ×4, scrolled with the
# arrow key (one beat a press) to its fill in measure 11 (arrange_pan_graph.png).
shoot_pan() {
  local pid window menu
  start_demo "$work/bin/dvArrange" 'dorvak Arrange \[demo' 1024 600
  at() { xdotool mousemove --window "$window" "$1" $(($2 + menu)); sleep 0.1; }
  at 24 592; xdotool click 1                   # the toggle shows the panel
  at 24 $((456 + 20)); xdotool click 1         # the kind list's PAN
  at 60 $((128 + 16 * 14 + 8)); xdotool click 1
  at $((1024 - 472 + 32)) 66; xdotool click 1  # zoom x4
  at 70 30
  xdotool key --delay 30 --repeat 45 Right
  settle "$window"
  import -window "$window" "$out/arrange_pan_graph.png"
  stop_demo
}

# A new project of 4000 measures written as WAV: the progress dialog while it builds (the main
# window hides meanwhile), then Cancel (arrange_build.png).
shoot_build() {
  rm -rf "$DORVAK_HOME/dva_temp"
  "$work/bin/dvArrange" &
  local pid=$! window dialog
  window=$(xj_window 'dorvak Arrange \[-\]')
  settle "$window"
  xdotool windowmove --sync "$window" 0 0
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local menu=$((HEIGHT - 480))
  # The project button; Meas Num is the fourth field.
  xdotool mousemove --window "$window" 607 $((19 + menu)) click 1
  xj_window '^Project$' >/dev/null
  xdotool key Tab Tab Tab ctrl+a && xdotool type 4000 && xdotool key Return
  settle "$window"
  # File › Output [*.wav], then the file name.
  xdotool mousemove --window "$window" 20 $((menu / 2)) click 1
  sleep 0.5
  xdotool mousemove --window "$window" 71 $((menu + 145)) click 1
  sleep 1
  xdotool key ctrl+a && xdotool type "$work/long.wav" && xdotool key Return
  dialog=$(xj_window 'Building')
  sleep 1
  import -window "$dialog" "$out/arrange_build.png"
  xdotool key Escape
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

shoot_play
shoot_edit
shoot_pan
shoot_build
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 640 480 0 arrange_unit.png
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 640 480 1 arrange_keyboard.png
shoot "$work/bin_ja/dvArrange" '\[demo\.dvarp\]' 640 480 0 arrange_japanese.png
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 1920 1080 0 arrange_unit_1920.png
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 1920 1080 1 arrange_keyboard_1920.png
echo "screenshots: written to $out"
