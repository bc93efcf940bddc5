#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_image, SDL2_ttf with FreeType,
# SDL2_mixer with the OGG Vorbis decoder of its own source, OpenSSL's libcrypto, zlib,
# nlohmann-json) for Emscripten from Debian's source packages, static, with only the
# features the game uses. The result is cached outside
# the tree, keyed by the source versions, the compiler version and this script:
#   ${XDG_CACHE_HOME:-~/.cache}/dorrik-krosh-web/<key>/prefix
# Prints the prefix on the last line of stdout. Progress and the build logs go to stderr
# and to <key>/logs/. Usage: tools/web/build-libs.sh [--print-key]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/dorrik-krosh-web"
jobs="${DORRIK_JOBS:-$(nproc 2>/dev/null || echo 2)}"
packages=(libsdl2 libsdl2-image libsdl2-ttf freetype libsdl2-mixer openssl zlib nlohmann-json3)

say() { echo "web libraries: $*" >&2; }

# emcc's JavaScript tools find their node modules (acorn) in Debian's folder; the sanity
# check would otherwise run on every one of the many compiler calls of the configure steps.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EMCC_SKIP_SANITY_CHECK=1

# A private apt state that knows the Debian source indexes, so the system's own apt
# configuration stays untouched and no root is needed after the packages are installed.
apt_dir="$cache_root/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::State::status=/var/lib/dpkg/status" -o "Debug::NoLocking=1"
          -o "APT::Get::Only-Source=1" -o "Acquire::Languages=none")

# Writes deb-src lines for every enabled Debian archive entry of the system's sources.
derive_sources() {
    local f
    {
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [[ -f "$f" ]] || continue
            sed -nE 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+\/debian(-security)?\/?[[:space:]].*)$/deb-src \1\2/p' "$f"
        done
        for f in /etc/apt/sources.list.d/*.sources; do
            [[ -f "$f" ]] || continue
            # One deb822 stanza per paragraph: keep the Debian archive ones, as deb-src.
            awk -v RS= -v ORS='\n\n' '
                /(^|\n)URIs:[^\n]*\/debian(-security)?\/?([ \t]|\n|$)/ && /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ {
                    gsub(/(^|\n)#[^\n]*/, "")
                    sub(/Types:[^\n]*/, "Types: deb-src")
                    sub(/^\n/, "")
                    if ($0 !~ /(^|\n)Enabled:[ \t]*no/) print
                }' "$f"
        done
    } > "$apt_dir/sources.tmp"
    # apt reads one-line entries from sources.list and deb822 ones from parts.d/*.sources.
    grep -E '^deb-src ' "$apt_dir/sources.tmp" > "$apt_dir/sources.list" || true
    grep -vE '^deb-src ' "$apt_dir/sources.tmp" > "$apt_dir/parts.d/debian-src.sources" || true
    rm -f "$apt_dir/sources.tmp"
    if [[ ! -s "$apt_dir/sources.list" && ! -s "$apt_dir/parts.d/debian-src.sources" ]]; then
        echo "error: no Debian archive entry found in /etc/apt/sources.list{,.d} to derive source entries from" >&2
        exit 1
    fi
}

refresh_indexes() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts.d"
    derive_sources
    # Refresh at most once a day, or when the entries changed.
    local stamp="$apt_dir/lists/.stamp"
    local sum
    sum=$(cat "$apt_dir/sources.list" "$apt_dir/parts.d/debian-src.sources" | sha256sum | cut -c1-16)
    if [[ -f "$stamp" && "$(cat "$stamp")" == "$sum" && -z "$(find "$stamp" -mmin +1440)" ]]; then
        return
    fi
    say "reading the Debian source indexes"
    apt-get "${apt_opts[@]}" -q update >&2
    echo "$sum" > "$stamp"
}

# The versions of a source package the indexes offer, newest first.
source_versions() {
    apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null |
        awk -v p="$1" '/^Package: /{ok = ($2 == p)} ok && /^Version: /{print $2}' |
        sort -u | sort -r -V
}

refresh_indexes
declare -A version
for p in "${packages[@]}"; do
    v=$(source_versions "$p" | sed -n 1p)
    if [[ -z "$v" ]]; then
        echo "error: the Debian source indexes offer no source package '$p'" >&2
        exit 1
    fi
    version[$p]=$v
done

# sed reads the whole output: with pipefail, a head that stops reading early fails the
# pipeline whenever emcc is still writing (it happens under load), and set -e ends the script.
emcc_version=$(emcc --version | sed -n 1p)
key_text="$(for p in "${packages[@]}"; do echo "$p=${version[$p]}"; done; echo "$emcc_version"; sha256sum "$0" | cut -c1-64)"
key=$(echo "$key_text" | sha256sum | cut -c1-16)
if [[ "${1:-}" == "--print-key" ]]; then
    echo "$key"
    exit 0
fi
dir="$cache_root/$key"
prefix="$dir/prefix"
if [[ -f "$dir/done" ]]; then
    echo "$prefix"
    exit 0
fi
# One build per key at a time; a second caller waits and then finds it done.
mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
flock 9
if [[ -f "$dir/done" ]]; then
    echo "$prefix"
    exit 0
fi

say "building into $dir (about 5 minutes; logs in $dir/logs)"
rm -rf "$dir"
mkdir -p "$dir/src" "$dir/logs" "$prefix"
echo "$key_text" > "$dir/versions.txt"
start=$(date +%s)

# Fetches a source package (the newest version the archive serves) and unpacks it into
# $dir/src/<package>. Older versions of the same suite stand in when the newest is gone.
fetch() {
    local p="$1" v work="$dir/src/$p"
    mkdir -p "$work/download"
    for v in $(source_versions "$p"); do
        if (cd "$work/download" && apt-get "${apt_opts[@]}" -q source --download-only "$p=$v") >"$dir/logs/fetch-$p.log" 2>&1; then
            dpkg-source --no-check -x "$work/download"/*.dsc "$work/tree" >>"$dir/logs/fetch-$p.log" 2>&1
            echo "$v" > "$work/version"
            return 0
        fi
        rm -rf "$work/download"/*
        say "$p $v is not served; trying an older version"
    done
    echo "error: no version of the source package '$p' could be downloaded (see $dir/logs/fetch-$p.log)" >&2
    return 1
}

# emcmake configure + build + install of a CMake project, quietly, logged. Built for size
# (-Os) unless `optimise` says otherwise: SDL2 (pixel formats, scaling, sound conversion) and
# SDL2_image are built for speed (-O2), as every scene's first frame waits for them; the SVG
# rasteriser takes about half the time it takes at -Os.
cmake_build() {
    local name="$1" src="$2"
    shift 2
    local b="$dir/build/$name" flags="${optimise:--Os} -DNDEBUG"
    emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" "$@" >"$dir/logs/$name.log" 2>&1
    cmake --build "$b" -j"$jobs" >>"$dir/logs/$name.log" 2>&1
    cmake --install "$b" >>"$dir/logs/$name.log" 2>&1
}

build_sdl2() {
    optimise=-O2 cmake_build sdl2 "$dir/src/libsdl2/tree" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
        -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=ON -DSDL_FILESYSTEM=ON -DSDL_LOADSO=OFF \
        -DSDL_CPUINFO=OFF -DSDL_ATOMIC=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON -DSDL_VULKAN=OFF \
        -DSDL_RENDER=ON -DSDL_ASSERTIONS=disabled
}

build_freetype() {
    cmake_build freetype "$dir/src/freetype/tree" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_openssl() {
    local src="$dir/src/openssl/tree"
    (
        cd "$src"
        emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-tests \
            no-engine no-dso no-sock no-ui-console no-afalgeng --prefix="$prefix" \
            CC=emcc AR=emar RANLIB=emranlib
        make CROSS_COMPILE= -j"$jobs" build_generated
        make CROSS_COMPILE= -j"$jobs" libcrypto.a
        mkdir -p "$prefix/lib" "$prefix/include"
        cp libcrypto.a "$prefix/lib/"
        cp -r include/openssl "$prefix/include/"
    ) >"$dir/logs/openssl.log" 2>&1
}

# zlib's own library sources, compiled and archived directly (its build scripts would also
# make the shared library and the example programs).
build_zlib() {
    local src="$dir/src/zlib/tree"
    (
        cd "$src"
        local objects=()
        for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
                 inftrees trees uncompr zutil; do
            emcc -Os -DNDEBUG -DHAVE_UNISTD_H -c "$f.c" -o "$f.o"
            objects+=("$f.o")
        done
        emar rcs libz.a "${objects[@]}"
        mkdir -p "$prefix/lib" "$prefix/include"
        cp libz.a "$prefix/lib/"
        cp zlib.h zconf.h "$prefix/include/"
    ) >"$dir/logs/zlib.log" 2>&1
}

build_json() {
    cmake_build nlohmann-json "$dir/src/nlohmann-json3/tree" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

build_image() {
    optimise=-O2 cmake_build sdl2-image "$dir/src/libsdl2-image/tree" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
        -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

build_ttf() {
    cmake_build sdl2-ttf "$dir/src/libsdl2-ttf/tree" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_HARFBUZZ=OFF
}

build_mixer() {
    cmake_build sdl2-mixer "$dir/src/libsdl2-mixer/tree" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
        -DSDL2MIXER_WAVE=ON
}

# Runs "$@" in the background, recording its pid under a name for wait_for.
declare -A pids
start_job() { local name="$1"; shift; "$@" & pids[$name]=$!; }
wait_for() {
    local name
    for name in "$@"; do
        if ! wait "${pids[$name]}"; then
            echo "error: building $name for the browser failed; see $dir/logs/" >&2
            tail -n 30 "$dir/logs/$name.log" >&2 2>/dev/null || true
            exit 1
        fi
    done
}

for p in "${packages[@]}"; do start_job "fetch-$p" fetch "$p"; done
for p in "${packages[@]}"; do wait_for "fetch-$p"; done
say "sources unpacked after $(( $(date +%s) - start )) s; building"

start_job sdl2 build_sdl2
start_job freetype build_freetype
start_job openssl build_openssl
start_job nlohmann-json build_json
start_job zlib build_zlib
wait_for sdl2
say "SDL2 built after $(( $(date +%s) - start )) s"
start_job sdl2-image build_image
start_job sdl2-mixer build_mixer
wait_for freetype
start_job sdl2-ttf build_ttf
wait_for openssl nlohmann-json zlib sdl2-image sdl2-mixer sdl2-ttf

rm -rf "$dir/build" "$dir/src"
echo "$(( $(date +%s) - start ))" > "$dir/build-seconds"
touch "$dir/done"
say "built in $(( $(date +%s) - start )) s"
echo "$prefix"
