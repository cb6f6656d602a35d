#!/usr/bin/env bash
# Draws the about box's picture and the application icon into app/resources.
# Run by hand when the artwork changes; the results are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/MakeArtwork.cpp" -o "$work/make-artwork" \
  $(pkg-config --cflags --libs Qt6Gui libturbojpeg)
"$work/make-artwork" "$here/../resources/about.jpg" "$here/../resources/pixamund.png"
