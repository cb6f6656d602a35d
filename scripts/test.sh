#!/usr/bin/env bash
# Builds Pixamund and runs every test: the whole suite in release, then the
# non-GUI tests under AddressSanitizer/UBSan. Headless (offscreen Qt platform).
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
ctest --preset release -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
