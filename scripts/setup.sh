#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and test, skipping those already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont
  libstb-dev
  libxxhash-dev zlib1g-dev libenet-dev libboost1.81-dev
  libsodium-dev libsqlite3-dev libpq-dev postgresql
  iproute2 nftables iptables libnetfilter-queue-dev
  libcairo2-dev fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth x11-utils
  file dpkg-dev desktop-file-utils appstream man-db lintian
  clang libclang-rt-dev
  emscripten nodejs chromium fluidsynth opus-tools
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present" >&2
  exit 0
fi
echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
