#!/usr/bin/env bash
# Installs the Debian packages the build needs (skipping those already
# installed) and builds the project with CMake. Sourced by run.sh and test.sh.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libvorbis-dev libmpg123-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libx11-dev
  googletest libgtest-dev libbenchmark-dev
  lame vorbis-tools
  xvfb xdotool x11-utils imagemagick
  binutils-mingw-w64-x86-64
)

install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build FOLDER [cmake options...]
build() {
  local folder=$1
  shift
  cmake -S "$top" -B "$top/$folder" "$@" >/dev/null
  cmake --build "$top/$folder" -j "$(nproc)"
}
