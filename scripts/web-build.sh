#!/usr/bin/env bash
# Builds the browser game into build-web/ (ragdoll.js, ragdoll.wasm, ragdoll.data, index.html),
# after scripts/web-setup.sh has the libraries ready.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-4}
./scripts/web-setup.sh
# shellcheck disable=SC1091
source "$HOME/.cache/ragdoll-web/paths.env"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
out=${WEB_BUILD_DIR:-build-web}
emcmake cmake -S web -B "$out" -DCMAKE_BUILD_TYPE=Release \
  -DRAGDOLL_WEB_BULLET="$BULLET" -DRAGDOLL_WEB_SQLITE="$SQLITE" -DRAGDOLL_WEB_SDL2="$SDL2" \
  -DRAGDOLL_WEB_FREETYPE="$FREETYPE" -DRAGDOLL_WEB_SDL2_TTF="$SDL2_TTF" >/dev/null
cmake --build "$out" -j "$JOBS"
cp web/shell/index.html "$out/index.html"
echo "web: built $out/index.html ($(du -ch "$out"/ragdoll.{js,wasm,data} | tail -1 | cut -f1) before compression)"
