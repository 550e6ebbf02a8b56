#!/usr/bin/env bash
# The renderer's cost per frame: the desktop app's --stats on Mesa's llvmpipe with one thread
# (LP_NUM_THREADS=1) under xvfb-run at 540x960, for each bench level and each configuration,
# interleaved (round after round of every level and configuration, so a busy machine slows all
# of them alike), then the median over the rounds of each run's median.
#
#   bench/render/run.sh [BUILD_DIR] [ROUNDS] [SECONDS]
#   LEVELS="Bench20" CONFIGS="basic=--look basic|themed=|scaled=--render-scale 0.5 --quality low" \
#       bench/render/run.sh build 3 6
#
# Prints one line per level and configuration:
#   level=Bench20 config=themed render_ms=... frame_ms=... (frame: update + physics + render)
set -euo pipefail
build_dir=${1:-build}
rounds=${2:-3}
seconds=${3:-6}
levels=${LEVELS:-Bench4 Bench20 Bench50}
IFS='|' read -r -a configs <<< "${CONFIGS:-basic=--look basic|themed=}"
app="$build_dir/ragdoll_desktop"
[ -x "$app" ] || { echo "bench/render: no $app (make build first)" >&2; exit 1; }
command -v xvfb-run > /dev/null || { echo "bench/render: needs xvfb-run (xvfb)" >&2; exit 1; }
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

for ((round = 1; round <= rounds; ++round)); do
  for level in $levels; do
    for config in "${configs[@]}"; do
      name=${config%%=*}
      flags=${config#*=}
      data=$(mktemp -d)
      # shellcheck disable=SC2086 # the configuration's flags are words
      out=$(LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 540x960x24" "$app" --data-dir "$data" \
              --skip-startup --quiet --level-file "$level" --seconds "$seconds" --stats $flags 2>/dev/null || true)
      rm -rf "$data"
      median() { sed -n "s/^$1 median=\([0-9.]*\).*/\1/p" <<< "$out"; }
      render=$(median render_ms) update=$(median update_ms) physics=$(median physics_ms)
      if [ -z "$render" ]; then
        echo "bench/render: $level $name gave no statistics" >&2
        continue
      fi
      echo "$render $(echo "$update + $physics + $render" | bc -l)" >> "$results/$level.$name"
    done
  done
done

for level in $levels; do
  for config in "${configs[@]}"; do
    name=${config%%=*}
    file="$results/$level.$name"
    [ -s "$file" ] || continue
    mid() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
    render=$(cut -d' ' -f1 "$file" | mid)
    frame=$(cut -d' ' -f2 "$file" | mid)
    printf 'level=%s config=%s render_ms=%.1f frame_ms=%.1f runs=%d\n' "$level" "$name" "$render" \
      "$frame" "$(wc -l < "$file")"
  done
done
