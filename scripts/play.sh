#!/usr/bin/env bash
# Runs the game from a build directory: the desktop window when there is a display, else the
# autoplay bot headless for a few levels. Extra arguments go to the game.
set -euo pipefail
build_dir=${1:-build}
shift || true
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build_dir/ragdoll_desktop" ]; then
  exec "$build_dir/ragdoll_desktop" "$@"
fi
if [ ! -x "$build_dir/ragdoll_desktop" ]; then
  echo "play: the desktop app was not built; running the bot headless for 3 levels instead"
else
  echo "play: no display (DISPLAY and WAYLAND_DISPLAY are unset); running the bot headless for 3 levels"
fi
exec "$build_dir/ragdoll_headless" --autoplay --levels 3 "$@"
