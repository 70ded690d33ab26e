#!/usr/bin/env bash
# Takes the README's screenshots of dvArrange under a private X server: the demo in unit mode,
# in keyboard mode and in Japanese at 640 × 480, unit and keyboard mode at 1920 × 1080, and the
# demo playing between START and END markers with its repeat menu at 1024 × 600, and the WAV
# build's progress dialog.
# Needs xvfb, xdotool and ImageMagick's import. Usage: scripts/screenshots.sh [build dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(cd "$(dirname "$0")/.." && pwd)/docs/screenshots

if [[ "${SCREENSHOTS_IN_XVFB:-}" != 1 ]]; then
  export SCREENSHOTS_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 2000x1300x24" "$0" "$build"
fi

unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/dvarrange_shots_XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/bin_ja" "$work/home" && mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" DORVAK_HOME="$work/home"
cp "$build/apps/arrange/dvArrange" "$work/bin/"
cp "$build/apps/arrange/dvArrange" "$work/bin_ja/"
touch "$work/bin_ja/japanese.ico"
demo="$build/share/dorvak/demo.dvarp"

# Waits until the window's picture has stayed the same for a moment.
settle() {
  local last="" now tries=0
  while ((tries < 100)); do
    now=$(xwd -silent -id "$1" | md5sum)
    [[ "$now" == "$last" ]] && return 0
    last=$now
    tries=$((tries + 1))
    sleep 0.2
  done
}

# shoot <program> <title pattern> <client width> <client height> <keyboard mode 0/1> <file>
shoot() {
  rm -rf "$DORVAK_HOME/dva_temp"
  "$1" "$demo" &
  local pid=$! window
  window=$(timeout 20 xdotool search --sync --name "$2" | head -1)
  settle "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local menu=$((HEIGHT - 480))
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" "$3" $(($4 + menu))
  settle "$window"
  if [[ "$5" == 1 ]]; then
    xdotool mousemove --window "$window" 100 $((88 + menu)) click 1
  fi
  # The cursor away from the grid, so no hover lines show.
  xdotool mousemove --window "$window" 70 $((30 + menu))
  settle "$window"
  import -window "$window" "$out/$6"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The demo at 1024 × 600 with START at measure 1, END at 3, REPEAT at 1 and LAST at 4, playing
# (arrange_playing.png); then stopped, with the repeat menu open on measure 2 (arrange_repeat_menu.png).
shoot_play() {
  rm -rf "$DORVAK_HOME/dva_temp"
  "$work/bin/dvArrange" "$demo" &
  local pid=$! window
  window=$(timeout 20 xdotool search --sync --name 'dorvak Arrange \[demo' | head -1)
  settle "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local menu=$((HEIGHT - 480)) strip
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" 1024 $((600 + menu))
  settle "$window"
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
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# A new project of 4000 measures written as WAV: the progress dialog while it builds (the main
# window hides meanwhile), then Cancel (arrange_build.png).
shoot_build() {
  rm -rf "$DORVAK_HOME/dva_temp"
  "$work/bin/dvArrange" &
  local pid=$! window dialog
  window=$(timeout 20 xdotool search --sync --name 'dorvak Arrange \[-\]' | head -1)
  settle "$window"
  xdotool windowmove --sync "$window" 0 0
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local menu=$((HEIGHT - 480))
  # The project button; Meas Num is the fourth field.
  xdotool mousemove --window "$window" 607 $((19 + menu)) click 1
  timeout 20 xdotool search --sync --name '^Project$' >/dev/null
  xdotool key Tab Tab Tab ctrl+a && xdotool type 4000 && xdotool key Return
  settle "$window"
  # File › Output [*.wav], then the file name.
  xdotool mousemove --window "$window" 20 $((menu / 2)) click 1
  sleep 0.5
  xdotool mousemove --window "$window" 71 $((menu + 123)) click 1
  sleep 1
  xdotool key ctrl+a && xdotool type "$work/long.wav" && xdotool key Return
  dialog=$(timeout 20 xdotool search --sync --name 'Building' | head -1)
  sleep 1
  import -window "$dialog" "$out/arrange_build.png"
  xdotool key Escape
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

shoot_play
shoot_build
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 640 480 0 arrange_unit.png
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 640 480 1 arrange_keyboard.png
shoot "$work/bin_ja/dvArrange" '\[demo\.dvarp\]' 640 480 0 arrange_japanese.png
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 1920 1080 0 arrange_unit_1920.png
shoot "$work/bin/dvArrange" 'dorvak Arrange \[demo' 1920 1080 1 arrange_keyboard_1920.png
echo "screenshots: written to $out"
