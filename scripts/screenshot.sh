#!/usr/bin/env bash
# Starts the real program headless (offscreen Qt platform), opens a portrait
# through the open command (a photograph from opencv-doc, framed by "Gesicht
# ausrichten", or a drawn one without that package) and saves a picture of the
# main window to docs/screenshot.png and one of the sheet dialog to
# docs/sheet.png (or the paths given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${1:-docs/screenshot.png}
sheet=${2:-docs/sheet.png}
cmake --preset release -DPIXAMUND_BUILD_TESTS=OFF -DPIXAMUND_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j 2 --target pixamund-screenshot
photo=/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg
[ -f "$photo" ] || photo=
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 build/release/app/pixamund-screenshot "$out" "$sheet" $photo
echo "wrote $out and $sheet"
