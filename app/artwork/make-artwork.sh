#!/usr/bin/env bash
# Draws the about box's picture into app/resources. Run by hand when it
# changes; the result is committed. (The icon is de.pixamund.Pixamund.svg,
# rendered when building.)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/MakeArtwork.cpp" -o "$work/make-artwork" \
  $(pkg-config --cflags --libs Qt6Gui libturbojpeg)
"$work/make-artwork" "$here/../resources/about.jpg"
