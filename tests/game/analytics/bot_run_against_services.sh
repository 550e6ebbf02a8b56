#!/usr/bin/env bash
# The bot plays twenty normal levels (and the boss levels between them) against ragdoll_services;
# afterwards the collector must hold the start of each of the twenty levels, once per back end
# and per time the bot played it (a level it restarts, as a player would with a ragdoll lost off
# the level, starts twice), and the session's end.
#   bot_run_against_services.sh <ragdoll_services> <ragdoll_headless>
set -euo pipefail
services=$1
headless=$2
dir=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

"$services" --port 0 --analytics-db "$dir/collector.sqlite" >"$dir/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  url=$(grep -o 'http://127.0.0.1:[0-9]*' "$dir/server.log" | head -1 || true)
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || { cat "$dir/server.log"; exit 1; }

"$headless" --autoplay --levels 20 --data-dir "$dir/game" --services-url "$url" --quiet >"$dir/run.log"
grep -E 'analytics|done' "$dir/run.log"
# How many times the run loaded each normal level.
loads() { grep -cE "level loaded: Lv $1 " "$dir/run.log" || true; }
kill "$server_pid" && wait "$server_pid" || true
server_pid=
counts=$("$services" --analytics-db "$dir/collector.sqlite" --counts)
echo "$counts" | grep -E 'level_(started|completed)|session_end|total'

fail=0
# Here-strings, not pipes: under pipefail, `echo | grep -q` fails when grep stops reading early.
# The run ends once the level after the twentieth has loaded, so its start may be there too.
played=0
for level in $(seq 20); do played=$((played + $(loads "$level"))); done
[ "$played" -ge 20 ] || { echo "the run played $played normal levels, not 20"; fail=1; }
starts="($played|$((played + 1)))"
grep -qE "^bytebrew/level_started +$starts\$" <<<"$counts" || { echo "expected $played (or one more) ByteBrew level_started"; fail=1; }
grep -qE "^bytebrew/progression:started +$starts\$" <<<"$counts" || { echo "expected $played (or one more) ByteBrew progression starts"; fail=1; }
grep -qE "^gameanalytics/progression:start +$starts\$" <<<"$counts" || { echo "expected $played (or one more) GameAnalytics progression starts"; fail=1; }
for level in $(seq 20); do
  grep -qE "^gameanalytics/level_started:level_$level +$(loads "$level")\$" <<<"$counts" || { echo "level $level: $(loads "$level") start(s) expected"; fail=1; }
done
# The run's end is reported as it quits, while the outbox still sends.
grep -qE '^bytebrew/session_end +1$' <<<"$counts" || { echo "expected 1 ByteBrew session_end"; fail=1; }
grep -qE '^gameanalytics/session_end +1$' <<<"$counts" || { echo "expected 1 GameAnalytics session_end"; fail=1; }
# Completions are reported by the win screen; when it is in the build, every level's must be there.
if grep -q 'level_completed' <<<"$counts"; then
  grep -qE '^bytebrew/level_completed +20$' <<<"$counts" || { echo "expected 20 ByteBrew level_completed"; fail=1; }
  for level in $(seq 20); do
    grep -qE "^gameanalytics/level_completed:level_$level +1$" <<<"$counts" || { echo "level $level completion missing"; fail=1; }
  done
fi
exit $fail
