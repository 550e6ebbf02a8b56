#!/usr/bin/env bash
# A bad command line is refused with exit status 2 and a message, before the app writes anything:
# no settings store, no analytics outbox, no folders, neither in --data-dir nor in the default
# data folder.
#   bad_command_line_writes_nothing.sh <ragdoll_headless> [<ragdoll_desktop>]
set -uo pipefail
headless=$1
desktop=${2:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail=0
# expect_refused <binary> <part of the message> <args...>
expect_refused() {
  local binary=$1 message=$2
  shift 2
  local dir="$root/run"
  mkdir -p "$dir"
  local err
  err=$(XDG_DATA_HOME="$dir/xdg" HOME="$dir/home" "$binary" "$@" --data-dir "$dir/data" 2>&1 >/dev/null)
  local code=$?
  local written bad=0
  written=$(find "$dir" -mindepth 1)
  if [ "$code" -ne 2 ]; then echo "FAIL $(basename "$binary") $*: exit $code, expected 2"; bad=1; fi
  if ! grep -qF -- "$message" <<<"$err"; then echo "FAIL $(basename "$binary") $*: no '$message' in: $err"; bad=1; fi
  if [ -n "$written" ]; then echo "FAIL $(basename "$binary") $*: wrote $written"; bad=1; fi
  if [ "$bad" -eq 0 ]; then echo "ok   $(basename "$binary") $*: $err"; else fail=1; fi
  rm -rf "$dir"
}

for binary in "$headless" $desktop; do
  expect_refused "$binary" "--seconds takes" --seconds 0x10
  expect_refused "$binary" "port is not a number" --services-url http://127.0.0.1:99999
  expect_refused "$binary" "IPv6 address is not closed" --services-url 'http://[::1'
  expect_refused "$binary" "delay takes" --ads delay=inf
  expect_refused "$binary" "countdown takes" --ads countdown=1e308
  expect_refused "$binary" "consent takes 0 or 1" --ads consent=2
  expect_refused "$binary" "seed takes" --ads seed=1e308
  expect_refused "$binary" "demo takes" --ads demo=everything
  expect_refused "$binary" "does not exist" --dump-sounds "$root/run/missing/sounds"
  expect_refused "$binary" "unknown option" --frobnicate
done
if [ -n "$desktop" ]; then
  expect_refused "$desktop" "does not exist" --screenshot "$root/run/missing/dir/x.png"
  expect_refused "$desktop" "does not exist" --autoplay --levels 1 --export-replay "$root/run/missing/replay.mp4"
fi
exit $fail
