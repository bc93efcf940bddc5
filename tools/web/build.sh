#!/usr/bin/env bash
# Builds the browser version into build-web/page (index.html, dorrik.js, dorrik.wasm and the
# preloaded dorrik.data), installing what is missing and building the libraries once (they
# are cached, see tools/web/build-libs.sh). Prints the page folder on the last line.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh --web >&2
jobs="${DORRIK_JOBS:-$(nproc 2>/dev/null || echo 2)}"
prefix=$(tools/web/build-libs.sh | tail -n1)
# emcc's JavaScript optimiser finds its node modules in Debian's folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EMCC_SKIP_SANITY_CHECK=1
if [[ ! -f build-web/CMakeCache.txt ]] || ! grep -qxF "DORRIK_WEB_PREFIX:PATH=$prefix" build-web/CMakeCache.txt; then
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DDORRIK_TESTS=OFF \
        -DDORRIK_WEB_PREFIX="$prefix" >&2
fi
cmake --build build-web -j"$jobs" --target dorrik >&2
echo "$PWD/build-web/page"
