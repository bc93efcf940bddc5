#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, if any are missing.
# Usage: tools/install-deps.sh [--tests|--fuzz|--web|--web-tests]
#   --tests      adds the test and benchmark libraries, the Redis server of the shared-mode tests and
#                strace (the killed-match tests kill the game at chosen file operations)
#   --fuzz       adds the compiler of the fuzz targets
#   --web        the browser build instead: Emscripten and what builds its libraries from
#                Debian's source packages (dpkg-dev unpacks them), and the tools of its files
#   --web-tests  the browser build and what tests it: chromium, and npm for puppeteer-core
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
          nlohmann-json3-dev libssl-dev zlib1g-dev fonts-dejavu-core libboost1.81-dev libhiredis-dev)
case "${1:-}" in
    --tests) packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth redis-server strace) ;;
    --fuzz) packages+=(clang) ;;
    --web|--web-tests)
        # The page's sounds are compressed with oggenc, its fonts cut with fontTools and its
        # icons drawn from the game's SVG art with rsvg-convert and made smaller by optipng.
        packages=(cmake make emscripten dpkg-dev fonts-dejavu-core vorbis-tools python3-fonttools librsvg2-bin optipng)
        if [[ "$1" == "--web-tests" ]]; then
            packages+=(chromium)
            # npm comes with some node builds and as its own package with Debian's.
            command -v npm >/dev/null 2>&1 || packages+=(npm)
        fi
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != *"install ok installed"* ]]; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "error: these packages are missing and neither root nor sudo is available to install them:" >&2
    echo "       ${missing[*]}" >&2
    echo "       install them with your package manager (apt-get install ...) and run again." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another installation under way (a second build started beside this one) is waited for.
apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600)
if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
    "${apt[@]}" update
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi
