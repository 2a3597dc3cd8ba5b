# Installs the Debian packages Blinker builds and runs with, when any is missing.
# Sourced by ./run and ./test.
BLINKER_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev libimgui-dev
  nlohmann-json3-dev libsqlite3-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev xvfb xauth libgl1-mesa-dri xdotool python3
  librsvg2-bin dpkg-dev lintian desktop-file-utils appstream
  clang-format clang libclang-rt-14-dev
  emscripten chromium tcl
)

blinker_install_deps() {
  local missing=() p
  for p in "${BLINKER_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Blinker needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]}" >&2
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

blinker_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}
