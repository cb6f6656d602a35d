#!/usr/bin/env bash
# Builds Pixamund in release and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake --preset release -DPIXAMUND_BUILD_TESTS=OFF -DPIXAMUND_BUILD_BENCH=OFF
cmake --build --preset release -j "$(nproc)" --target pixamund
exec build/release/app/pixamund "$@"
