#!/usr/bin/env bash
# A run that ends reports its session end, once, to both back ends: the normal start, one that
# skips the start-up scenes, and the bot's. Offline, the records land in <data>/analytics/*.jsonl
# as well as the outbox.
#   quit_reports_session_end.sh <ragdoll_headless>
set -uo pipefail
headless=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail=0
check() {
  local dir="$root/$1"
  shift
  if ! "$headless" "$@" --data-dir "$dir" --quiet >"$root/out.txt" 2>&1; then
    echo "FAIL $*: the run failed"; cat "$root/out.txt"; fail=1; return
  fi
  local bytebrew gameanalytics
  bytebrew=$(grep -c '"type":"custom_event","name":"session_end"' "$dir/analytics/bytebrew.jsonl")
  gameanalytics=$(grep -c '"name":"session_end"' "$dir/analytics/gameanalytics.jsonl")
  if [ "$bytebrew" = 1 ] && [ "$gameanalytics" = 1 ]; then
    echo "ok   $*: session_end bytebrew=$bytebrew gameanalytics=$gameanalytics"
  else
    echo "FAIL $*: session_end bytebrew=$bytebrew gameanalytics=$gameanalytics, expected 1 each"; fail=1
  fi
}
check normal --seconds 8
check skip --skip-startup --seconds 2
check bot --autoplay --levels 1
exit $fail
