#!/usr/bin/env bash
# `make run`: opens the composer on the demo project; `make run-player` (or the second argument
# "player") opens the player on the demo tune instead. Without a display there is no window to
# open: the demo is rendered to a WAV file with dvtool instead, and the script says where it is.
set -euo pipefail
build=${1:-build}
program=${2:-arrange}
share="$build/share/dorvak"
demo_tune="$share/demo.dvtune"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  dvtool="$build/tools/dvtool/dvtool"
  wav="$build/demo.wav"
  if [[ ! -x "$dvtool" || ! -f "$demo_tune" ]]; then
    echo "make run: no display, and dvtool or the demo tune is not built in $build." >&2
    exit 1
  fi
  "$dvtool" render "$demo_tune" "$wav" --quiet
  echo "make run: no display to open a window on, so the demo tune was rendered instead:"
  echo "  $(cd "$(dirname "$wav")" && pwd)/$(basename "$wav")"
  exit 0
fi

if [[ "$program" != player && -x "$build/apps/arrange/dvArrange" ]]; then
  exec "$build/apps/arrange/dvArrange" "$share/demo.dvarp"
fi
if [[ -x "$build/apps/player/dvPlayer" ]]; then
  exec "$build/apps/player/dvPlayer" "$demo_tune"
fi
echo "make run: no program is built yet in $build." >&2
exit 1
