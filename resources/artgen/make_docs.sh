#!/bin/sh
# make_docs.sh <art folder> <docs/art folder>: the sheets as PNG pictures at twice their size
# (nearest neighbour, so every pixel stays sharp) for docs/artwork.md.
set -eu
src=$1
dst=$2
mkdir -p "$dst"
for bmp in "$src"/*.bmp; do
  name=$(basename "$bmp" .bmp)
  convert "$bmp" -filter point -resize 200% -strip "PNG24:$dst/$name.png"
done
