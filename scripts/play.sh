#!/usr/bin/env bash
# Runs the game from a build directory: the desktop window when there is a display, else the
# autoplay bot headless for a few levels. Extra arguments go to the game. The game talks to the
# development server of the online services, started here on a free local port for its lifetime
# (scripts/web-services.sh), so it runs as configured in production; OFFLINE=1 plays without it,
# on the built-in and stored configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
services_args=()
if [ "${OFFLINE:-0}" != 1 ]; then
  # shellcheck source=web-services.sh
  source scripts/web-services.sh
  start_services "$build_dir"
  echo "play: online services on $services_url (the default group; OFFLINE=1 plays without them)"
  services_args=(--services-url "$services_url")
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build_dir/ragdoll_desktop" ]; then
  # Not exec: the server stops after the game.
  "$build_dir/ragdoll_desktop" "${services_args[@]}" "$@"
  exit $?
fi
if [ ! -x "$build_dir/ragdoll_desktop" ]; then
  echo "play: the desktop app was not built; running the bot headless for 3 levels instead"
else
  echo "play: no display (DISPLAY and WAYLAND_DISPLAY are unset); running the bot headless for 3 levels"
fi
# The bot's progress must not land in the player's own save: it plays in a folder of its own,
# removed afterwards (a --data-dir among the arguments still wins, as the last one given).
data_dir=$(mktemp -d "${TMPDIR:-/tmp}/ragdoll-play.XXXXXX")
trap 'rm -rf "$data_dir"; if [ "$(type -t stop_services)" = function ]; then stop_services; fi' EXIT
echo "play: the bot keeps its progress in $data_dir (removed afterwards), not in your save"
"$build_dir/ragdoll_headless" --autoplay --levels 3 --data-dir "$data_dir" "${services_args[@]}" "$@"
