#!/usr/bin/env bash
# make web: serves build-web/ (scripts/web-serve.py) with the development server of the online
# services beside it for the page (scripts/web-services.sh), the page's origins allowed; the bare
# address opens the game pointed at it. OFFLINE=1 serves the page alone. Both stop together.
#   scripts/web-run.sh BUILD_DIR HOST PORT
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1 host=$2 port=$3
serve_args=()
if [ "${OFFLINE:-0}" != 1 ]; then
  # shellcheck source=web-services.sh
  source scripts/web-services.sh
  # The server answers on this machine only: a phone on the network (WEB_HOST=0.0.0.0) plays
  # offline.
  start_services "$build_dir" "http://localhost:$port" "http://127.0.0.1:$port"
  echo "web: online services on $services_url (the default group; OFFLINE=1 serves the page alone)"
  serve_args=(--services-url "$services_url")
fi
# In the background and waited for: whichever way this script ends (Ctrl-C, a kill), the page
# server ends with it, and the services server after it.
python3 scripts/web-serve.py --host "$host" --port "$port" "${serve_args[@]}" &
serve_pid=$!
stop_page() {
  kill "$serve_pid" 2>/dev/null || true
  wait "$serve_pid" 2>/dev/null || true
  [ "$(type -t stop_services)" = function ] && stop_services
  return 0
}
trap stop_page EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
wait "$serve_pid"
