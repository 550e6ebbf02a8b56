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
# The bot's progress must not land in the player's own save: it plays in a folder of its own,
# removed afterwards (a --data-dir among the arguments still wins, as the last one given).
data_dir=$(mktemp -d "${TMPDIR:-/tmp}/ragdoll-play.XXXXXX")
trap 'rm -rf "$data_dir"' EXIT
echo "play: the bot keeps its progress in $data_dir (removed afterwards), not in your save"
"$build_dir/ragdoll_headless" --autoplay --levels 3 --data-dir "$data_dir" "$@"
