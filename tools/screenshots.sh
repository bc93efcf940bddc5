#!/bin/sh
# Regenerates the screenshots under docs/screenshots/ from the real scenes (headless, seeded).
#   tools/screenshots.sh [BUILD_DIR] [SEED]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-screenshots"}
seed=${2:-7}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORRIK_TESTS=OFF >/dev/null
cmake --build "$build" --target screenshots -j8
"$build/tools/screenshots/screenshots" "$root/docs/screenshots" "$seed"
