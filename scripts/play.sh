#!/usr/bin/env bash
# Runs the game from a build directory. Extra arguments go to the game.
set -euo pipefail
build_dir=${1:-build}
shift || true
exec "$build_dir/ragdoll_headless" "$@"
