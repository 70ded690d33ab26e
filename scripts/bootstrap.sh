#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, when any is missing.
# Safe to run again: with everything present it only checks and says so.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libsdl2-dev libxcb1-dev
  fonts-dejavu-core fonts-ipafont-gothic
  clang alsa-utils
  libsndfile1-dev python3-mido openttd-openmsx
  xvfb xauth xdotool x11-apps x11-xserver-utils imagemagick
  jackd2 libjack-jackd2-dev librtmidi-dev
  emscripten chromium nodejs
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}" >&2
install=(apt-get install -y --no-install-recommends "${missing[@]}")
update=(apt-get update)
if [[ $(id -u) -eq 0 ]]; then
  runner=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  runner=(sudo)
else
  echo "bootstrap: cannot install packages (not root, no sudo). Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${runner[@]}" "${update[@]}" >&2
"${runner[@]}" "${install[@]}" >&2
