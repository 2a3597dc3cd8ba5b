#!/usr/bin/env bash
# Builds the game as a web page (build-web/blinker.html, .js, .wasm, .data) with
# Debian's emscripten, on libraries built from Debian's own sources: SDL2,
# SDL2_mixer, Bullet, SQLite and Dear ImGui (GLM and nlohmann-json are the
# headers of the -dev packages). The sources come from the Debian archive the
# machine already uses, through an apt call with a list of its own (the machine's
# lists are never touched); the built libraries stay in a cache folder, so only
# the first run takes minutes.
#
#   tools/web-build.sh               libraries (when missing), then the page
#   tools/web-build.sh --libs        the libraries only
#   BLINKER_WEB_CACHE=DIR            the cache folder (default ~/.cache/blinker-web)
#   BLINKER_WEB_BUILD=DIR            the page's build folder (default build-web)
#   BLINKER_WEB_JOBS=N               parallel jobs (default 6)
#
# Exit 77 when emscripten is not installed (apt-get install emscripten).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${BLINKER_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/blinker-web}
build=${BLINKER_WEB_BUILD:-$here/build-web}
jobs=${BLINKER_WEB_JOBS:-6}
prefix=$cache/prefix
libs_only=0
[ "${1:-}" = "--libs" ] && libs_only=1

# Debian's emscripten finds its JavaScript modules only here; its own config and
# frozen, prebuilt cache are used as they are (no EM_CACHE).
export NODE_PATH=/usr/share/nodejs
if ! command -v emcc >/dev/null || ! command -v emcmake >/dev/null; then
  echo "web-build: emscripten is not installed (apt-get install emscripten)" >&2
  exit 77
fi

say() { echo "web-build: $*" >&2; }
mkdir -p "$cache/src" "$prefix/include" "$prefix/lib/pkgconfig"

# --- Debian sources, through an apt list of our own ---------------------------
# The archive and release the machine installs from (its deb822 or one-line lists).
debian_archive() {
  local uri
  uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -E '/debian/?$' | head -n 1 || true)
  [ -n "$uri" ] || uri=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
                          grep -oE 'https?://[^ ]*/debian/?( |$)' | head -n 1 | tr -d ' ' || true)
  echo "${uri:-http://deb.debian.org/debian}"
}
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
packages=(libsdl2 libsdl2-mixer bullet sqlite3 imgui)

fetch_sources() {
  local apt_dir=$cache/apt missing=() p
  for p in "${packages[@]}"; do
    ls "$cache/src/${p}_"*.dsc >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_archive) $suite main" \
    > "$apt_dir/sources.list"
  local apt_opts=(-o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
                  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
                  -o APT::Get::List-Cleanup=0)
  say "fetching the Debian sources of ${missing[*]}"
  apt-get "${apt_opts[@]}" update -qq
  (cd "$cache/src" && apt-get "${apt_opts[@]}" source --download-only -qq "${missing[@]}")
}

# The unpacked source folder of a package (Debian's patches applied).
unpack() {
  local pkg=$1 dsc dir
  dsc=$(ls "$cache/src/${pkg}_"*.dsc | head -n 1)
  dir=$cache/src/$pkg
  if [ ! -d "$dir" ]; then
    rm -rf "$dir.tmp"
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

stamp() { echo "$prefix/.built-$1"; }

build_sdl2() {
  [ -f "$(stamp sdl2)" ] && return 0
  local src; src=$(unpack libsdl2)
  say "SDL2 (the configure step takes a few minutes)"
  emcmake cmake -S "$src" -B "$cache/work/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  ninja -C "$cache/work/sdl2" -j "$jobs" install >/dev/null
  touch "$(stamp sdl2)"
}

build_mixer() {
  [ -f "$(stamp mixer)" ] && return 0
  local src; src=$(unpack libsdl2-mixer)
  say "SDL2_mixer (WAV only)"
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S "$src" -B "$cache/work/mixer" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON >/dev/null
  ninja -C "$cache/work/mixer" -j "$jobs" install >/dev/null
  [ -f "$prefix/lib/pkgconfig/SDL2_mixer.pc" ] || write_pc SDL2_mixer "-I\${includedir}/SDL2" "-lSDL2_mixer" sdl2
  touch "$(stamp mixer)"
}

build_bullet() {
  [ -f "$(stamp bullet)" ] && return 0
  local src; src=$(unpack bullet)
  say "Bullet"
  emcmake cmake -S "$src" -B "$cache/work/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=OFF >/dev/null
  ninja -C "$cache/work/bullet" -j "$jobs" BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$cache/work/bullet" -name 'lib*.a' \( -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' \
    -o -name 'libLinearMath.a' \) -exec cp {} "$prefix/lib/" \;
  write_pc bullet "-I\${includedir}/bullet" "-lBulletDynamics -lBulletCollision -lLinearMath"
  touch "$(stamp bullet)"
}

build_sqlite() {
  [ -f "$(stamp sqlite)" ] && return 0
  local src; src=$(unpack sqlite3)
  say "SQLite"
  local work=$cache/work/sqlite
  mkdir -p "$work"
  # The one-file amalgamation is generated on the host (it needs tclsh), then compiled.
  if [ ! -f "$work/sqlite3.c" ]; then
    (cd "$work" && "$src/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  fi
  emcc -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
  write_pc sqlite3 "" "-lsqlite3"
  touch "$(stamp sqlite)"
}

build_imgui() {
  [ -f "$(stamp imgui)" ] && return 0
  local src; src=$(unpack imgui)
  say "Dear ImGui"
  local work=$cache/work/imgui f
  mkdir -p "$work" "$prefix/include/imgui"
  for f in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ -O2 -std=c++17 -c "$src/$f.cpp" -o "$work/$f.o" -I"$src"
  done
  emar rcs "$prefix/lib/libimgui.a" "$work"/*.o
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$prefix/include/imgui/"
  write_pc imgui "-I\${includedir}/imgui" "-limgui"
  touch "$(stamp imgui)"
}

# The header-only libraries: the Debian -dev packages' own headers.
copy_headers() {
  [ -f "$(stamp headers)" ] && return 0
  local d
  for d in glm nlohmann; do
    [ -d "/usr/include/$d" ] || { say "/usr/include/$d is missing (apt-get install libglm-dev nlohmann-json3-dev)"; exit 1; }
    rm -rf "${prefix:?}/include/$d" && cp -r "/usr/include/$d" "$prefix/include/$d"
  done
  touch "$(stamp headers)"
}

# A pkg-config file for a library that installs none: name, cflags, libs, requires.
write_pc() {
  cat > "$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1, built for the web
Version: debian
Requires: ${4:-}
Libs: -L\${libdir} $3
Cflags: -I\${includedir} $2
EOF
}

fetch_sources
build_sdl2
build_mixer
build_bullet
build_sqlite
build_imgui
copy_headers
say "libraries ready in $prefix"
[ $libs_only -eq 1 ] && exit 0

# --- the game -----------------------------------------------------------------
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
emcmake cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBLINKER_WEB_PREFIX="$prefix" >/dev/null
ninja -C "$build" -j "$jobs"
say "the page: $build/blinker.html"
