# Sourced by scripts/play.sh and scripts/web-run.sh: the development server of the online
# services (ragdoll_services) on a free port of 127.0.0.1 for as long as the sourcing script runs,
# serving the default group, so a local game runs as configured in production (the skin shop and
# level complete screens on). Its collector keeps its records in a folder of its own, removed
# with it. The server stops when the script ends, however it ends (Ctrl-C included).
#
#   start_services BUILD_DIR [ALLOWED_ORIGIN...]   sets services_url, or fails with the reason

services_pid=
services_dir=

stop_services() {
  if [ -n "$services_pid" ]; then
    kill "$services_pid" 2>/dev/null || true
    wait "$services_pid" 2>/dev/null || true
    services_pid=
  fi
  [ -n "$services_dir" ] && rm -rf "$services_dir"
  services_dir=
}

start_services() {
  local build_dir=$1; shift
  local bin="$build_dir/ragdoll_services"
  if [ ! -x "$bin" ]; then
    echo "$bin is missing (make build makes it); OFFLINE=1 plays without it" >&2
    return 1
  fi
  services_dir=$(mktemp -d "${TMPDIR:-/tmp}/ragdoll-services.XXXXXX")
  local origins=()
  for origin in "$@"; do origins+=(--allow-origin "$origin"); done
  "$bin" --port 0 --config assets/services --group default --analytics-db "$services_dir/collector.sqlite" \
    "${origins[@]}" >"$services_dir/log" 2>&1 &
  services_pid=$!
  services_url=
  for _ in $(seq 100); do
    services_url=$(grep -o 'http://127.0.0.1:[0-9]*' "$services_dir/log" | head -1 || true)
    [ -n "$services_url" ] && return 0
    kill -0 "$services_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the development server did not start:" >&2
  cat "$services_dir/log" >&2
  stop_services
  return 1
}

trap stop_services EXIT
# The shell waits for the game before it runs a trap: Ctrl-C ends the game, then this.
trap 'exit 130' INT
trap 'exit 143' TERM
