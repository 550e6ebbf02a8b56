#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing, then builds the
# thread-safe Bullet once into its cache (scripts/bullet-setup.sh).
set -euo pipefail

# libgmock-dev stays although no test mocks: Debian's GTest CMake package names its files.
packages=(build-essential cmake pkg-config ccache dpkg-dev libsqlite3-dev nlohmann-json3-dev
          libfmt-dev libgtest-dev libgmock-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libgl-dev libgl1-mesa-dri
          xvfb xauth clang-format libcurl4-openssl-dev libcpp-httplib-dev libstb-dev
          libavcodec-dev libavformat-dev libavutil-dev libswscale-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

"$(dirname "$0")/bullet-setup.sh"
