#!/usr/bin/env bash
# `make run`: opens the suite's main program once it is built.
set -euo pipefail
build=${1:-build}
for program in "$build/apps/arrange/dvArrange" "$build/apps/player/dvPlayer"; do
  if [[ -x "$program" ]]; then
    exec "$program"
  fi
done
echo "make run: no program is built yet (dvArrange and dvPlayer are still to come); the engine and its tests are." >&2
