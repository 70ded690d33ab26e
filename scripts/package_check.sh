#!/usr/bin/env bash
# package_check.sh [build folder]: builds the Debian packages from a built tree (`make package`),
# checks them with lintian, installs them with apt and runs what was installed: dvtool renders the
# installed demo, dvPlayer plays it offscreen for a second, and the desktop files, file types and
# AppStream metadata are where a desktop looks for them. Installing needs root (CI runs as root).
# With DORVAK_PACKAGE_ROOT=<folder> the packages are unpacked there instead of installed, for a
# machine that must stay as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
root=${DORVAK_PACKAGE_ROOT:-}

rm -f "$build"/dorvak*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$(realpath "$build")"/dorvak_*.deb "$(realpath "$build")"/dorvak-dev_*.deb)
for deb in "${debs[@]}"; do
  [[ -f "$deb" ]] || { echo "package_check: $deb was not built" >&2; exit 1; }
  echo "== $(basename "$deb")"
  dpkg-deb --field "$deb" Package Version Depends
done

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "${debs[@]}"

if [[ -z "$root" ]]; then
  echo "== apt-get install"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${debs[@]}" >/dev/null
  prefix=/usr
else
  rm -rf "$root" && mkdir -p "$root"
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
  prefix=$root/usr
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== installed dvtool renders the installed demo"
"$prefix/bin/dvtool" render "$prefix/share/dorvak/demo.dvtune" "$work/demo.wav" --quiet
[[ $(stat -c %s "$work/demo.wav") -gt 100000 ]] || { echo "package_check: the render is too short" >&2; exit 1; }

echo "== installed dvPlayer plays the demo for a few seconds"
# SDL's disk driver keeps what reached the sound device: sound there means the player found the
# installed library and played the tune through it.
status=0
env -u DORVAK_HOME -u XDG_STATE_HOME HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" \
  timeout 3 "$prefix/bin/dvPlayer" "$prefix/share/dorvak/demo.dvtune" || status=$?
# 124: still playing when the time was up, as it should be (a slow machine gets three seconds).
[[ $status -eq 124 ]] || { echo "package_check: dvPlayer ended with $status within three seconds" >&2; exit 1; }
[[ -n "$(od -An -tx1 -v "$work/device.raw" 2>/dev/null | tr -d ' 0\n' | head -c 1)" ]] ||
  { echo "package_check: dvPlayer sent no sound to the device" >&2; exit 1; }
[[ -d "$work/.local/state/dorvak/dvp_temp" ]] ||
  { echo "package_check: dvPlayer kept no state under ~/.local/state/dorvak" >&2; exit 1; }

echo "== desktop files, file types, metadata, pkg-config"
desktop-file-validate "$prefix"/share/applications/org.dorvak.*.desktop
appstreamcli validate --no-net "$prefix"/share/metainfo/org.dorvak.*.metainfo.xml >/dev/null
for page in dvArrange dvVoice dvPlayer dvtool; do
  [[ -f "$prefix/share/man/man1/$page.1.gz" ]] || { echo "package_check: no manual page for $page" >&2; exit 1; }
done
for size in 16 32 48 64 128 256; do
  for icon in apps/org.dorvak.dvarrange apps/org.dorvak.dvvoice apps/org.dorvak.dvplayer \
              mimetypes/application-x-dorvak-project mimetypes/application-x-dorvak-tune \
              mimetypes/application-x-dorvak-voice mimetypes/application-x-dorvak-noise; do
    [[ -f "$prefix/share/icons/hicolor/${size}x$size/$icon.png" ]] || { echo "package_check: no $size px $icon" >&2; exit 1; }
  done
done
if [[ -z "$root" ]]; then
  # The package's trigger has rebuilt the type database.
  grep -q 'application/x-dorvak-project:\*\.dvarp' /usr/share/mime/globs2
  grep -q 'application/x-dorvak-tune' /usr/share/mime/magic
  PKG_CONFIG_PATH= pkg-config --exists dorvak
fi
echo "package_check: all good"
