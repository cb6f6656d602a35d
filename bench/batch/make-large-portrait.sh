#!/usr/bin/env bash
# Makes the 6000 x 4000 JPEG the batch is measured on: an opencv-doc portrait
# enlarged to the frame's height on a landscape canvas, with grain so that it
# compresses like a camera's photo (some 10 MB), not like a flat picture.
# Usage: make-large-portrait.sh OUT.jpg
set -euo pipefail
out=${1:?usage: make-large-portrait.sh OUT.jpg}
portrait=/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg
[ -r "$portrait" ] || { echo "opencv-doc portrait not found: $portrait" >&2; exit 1; }
gm convert "$portrait" -resize x4000 -gravity center -background '#6f7f5f' -extent 6000x4000 \
  +noise Gaussian -quality 92 -sampling-factor 2x2 "$out"
