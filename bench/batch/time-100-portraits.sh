#!/usr/bin/env bash
# 100 portraits aligned on 2 cores: 50 variants of each opencv-doc portrait
# (enlarged or reduced, turned by up to 8 degrees, moved on a larger
# canvas), then one pixamund-batch run pinned to cores 0 and 1 with
# --timings; prints the wall time per photo and the mean of each step.
# Usage: time-100-portraits.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
batch=$build/batch/pixamund-batch
html=/usr/share/doc/opencv-doc/opencv4/html
portraits=("$html/230501201_1.jpg" "$html/227943776_1.jpg")
for p in "${portraits[@]}"; do [ -r "$p" ] || { echo "not found: $p" >&2; exit 1; }; done
[ -x "$batch" ] || { echo "not built: $batch" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
gravities=(Center North South East West NorthWest NorthEast SouthWest SouthEast Center)
for i in $(seq 0 99); do
  src=${portraits[$((i % 2))]}
  scale=$((80 + (i * 37) % 140))             # 80 .. 219 %
  turn=$(( (i * 7) % 17 - 8 ))               # -8 .. 8 degrees
  gravity=${gravities[$((i % 10))]}
  echo "$src $scale $turn $gravity $(printf '%03d' "$i")"
done | xargs -P 4 -L 1 sh -c '
  gm convert "$0" -background "#8a8a80" -rotate "$2" -resize "$1%" \
    -gravity "$3" -extent "$(( $(gm identify -format %w "$0") * $1 / 80 ))x$(( $(gm identify -format %h "$0") * $1 / 80 ))" \
    -quality 92 '"$work"'/in/portrait-$4.jpg'
echo "100 portraits in $work/in; aligning on cores 0 and 1 ..."
start=$(date +%s.%N)
set +e
taskset -c 0,1 "$batch" --timings --out "$work/out" "$work"/in/*.jpg >"$work/lines.txt" 2>"$work/timings.txt"
code=$?
set -e
end=$(date +%s.%N)
echo "exit code $code; $(grep -c '' "$work/lines.txt") lines; statuses:"
cut -d, -f4 "$work/out/pixamund-batch.csv" | tail -n +2 | sort | uniq -c
awk -v s="$start" -v e="$end" 'BEGIN { printf "wall %.2f s, %.0f ms per photo\n", e - s, (e - s) * 10 }'
tail -1 "$work/timings.txt"
