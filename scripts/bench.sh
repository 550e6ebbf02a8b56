#!/usr/bin/env bash
# Runs every benchmark program of a build directory.
set -euo pipefail
build_dir=${1:-build}
for dir in bench/*/; do
  name=$(basename "$dir")
  if [ -x "$build_dir/$name" ]; then
    echo "== $name"
    "$build_dir/$name"
  fi
done
