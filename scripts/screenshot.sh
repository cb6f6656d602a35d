#!/usr/bin/env bash
# Starts the real program headless (offscreen Qt platform), opens a portrait
# through the open command (a photograph from opencv-doc, framed by "Gesicht
# ausrichten", or a drawn one without that package) and saves pictures of it.
#
#   scripts/screenshot.sh [main.png [sheet.png]]
#       the main window to docs/screenshot.png and the sheet dialog to
#       docs/sheet.png (or the paths given)
#   scripts/screenshot.sh --guide [de|en]
#       the guide's pictures of every step to docs/guide/<language>/img/,
#       the program running in that language (German by default); the
#       scanner choice shows SANE's test backend (tests/scan/sane)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset release >/dev/null # the developer's own build folder, tests and benchmarks kept
cmake --build --preset release -j 2 --target pixamund-screenshot pixamund-scan-helper
photo=/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg
[ -f "$photo" ] || photo=

if [ "${1:-}" = "--guide" ]; then
  language=${2:-de}
  case $language in
    de) locale=(LC_ALL=C.UTF-8) ;; # the program's own texts are German
    en) locale=(LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 LANGUAGE=en) ;;
    *) echo "usage: $0 --guide [de|en]" >&2; exit 2 ;;
  esac
  out=docs/guide/$language/img
  mkdir -p "$out"
  env "${locale[@]}" QT_QPA_PLATFORM=offscreen SANE_CONFIG_DIR="$root/tests/scan/sane" \
    timeout 300 build/release/app/pixamund-screenshot --guide "$out" $photo
  echo "wrote the guide's pictures to $out"
  exit 0
fi

out=${1:-docs/screenshot.png}
sheet=${2:-docs/sheet.png}
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 build/release/app/pixamund-screenshot "$out" "$sheet" $photo
echo "wrote $out and $sheet"
