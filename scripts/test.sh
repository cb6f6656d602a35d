#!/usr/bin/env bash
# Builds Pixamund and runs every test: the whole suite in release, the Debian
# package's check, then the suite again under AddressSanitizer/UBSan, the GUI
# tests as a run of their own (exact stacks, Qt's leaks named in
# tests/lsan-suppressions.txt). Headless (offscreen Qt platform).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
jobs=$(nproc)

scripts/check-layering.sh

cmake --preset release
cmake --build --preset release -j "$jobs"
run_tests() {
  ctest --preset "$1" -j "$jobs"
}
run_tests release
# The vector forms' comparison tests (byte gather, line copiers, DIB
# transfers, tint, bicubic and area scalers, the turned view and photo, PCX
# and IFF row loops) once more with the plain loops forced, so both sides are checked
# whatever the processor offers.
PIXAMUND_PLAIN_LOOPS=1 ctest --preset release -j "$jobs" \
  -R '(ByteGather|CpuFeatures|LineCopier|VisibleArea|StretchDIBits|SetDIBits|GetDIBits|Blits|RowTint|TintMix|TintInPlace|TintCanvas|BicubicScaler|AreaScaler|BilinearWarp|PhotoBlockCopy|TurnedPhoto|TurnedViewNearest|PcxCodeExpansion|PcxPlaneSpread|IlbmDeepPlanes)'

# The Debian package from the release build: lintian, its contents, and as
# root installed, started headless with a portrait and purged again.
scripts/check-package.sh build/release

cmake --preset asan
cmake --build --preset asan -j "$jobs"
run_tests asan
run_tests asan-gui
