#!/usr/bin/env bash
# Whole processes, one hyperfine run: pixamund-batch with the framing given
# against vipsthumbnail (libvips-tools) making the same photo from the same
# 6000 x 4000 JPEG.
#
# Fair by construction: both read the same file, decode it at a reduced
# scale, fill the photo's height with the picture and cut its middle, and
# write one baseline JPEG of the same pixels (826 x 1062: 35 x 45 mm at
# 600 dpi, lengths truncated; vipsthumbnail is given that size). Zoom 193 %
# makes the image 67.55 mm wide on the 35 mm photo, so its 4000 rows span
# the 45 mm height; offset -16.275 mm centres it. pixamund-batch runs
# without the face search (--no-checks), as vipsthumbnail searches none; its
# JPEG quality is the program's 95, vipsthumbnail's is set to 90.
# Usage: compare-vipsthumbnail.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
batch=$build/batch/pixamund-batch
for tool in hyperfine vipsthumbnail gm; do
  command -v "$tool" >/dev/null || { echo "$tool not installed" >&2; exit 1; }
done
[ -x "$batch" ] || { echo "not built: $batch" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make-large-portrait.sh" "$work/large.jpg"
mkdir "$work/out"
hyperfine -N -w 2 -r 10 \
  "$batch --no-align --no-checks --zoom 193 --offset-x -16.275 --jobs 1 --out $work/out $work/large.jpg" \
  "vipsthumbnail $work/large.jpg -s 826x1062 --crop -o $work/out/vips.jpg[Q=90]"
gm identify "$work/out/large_35x45.jpg" "$work/out/vips.jpg"
