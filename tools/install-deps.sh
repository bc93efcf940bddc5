#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, if any are missing.
# Usage: tools/install-deps.sh [--tests|--fuzz]   (--tests adds the test and benchmark libraries,
# --fuzz the compiler of the fuzz targets)
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
          nlohmann-json3-dev libssl-dev zlib1g-dev fonts-dejavu-core)
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth)
elif [[ "${1:-}" == "--fuzz" ]]; then
    packages+=(clang)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
if ! "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
