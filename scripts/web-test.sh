#!/usr/bin/env bash
# The browser test (make web-test): builds the web game, serves it on a free local port, starts
# the native development server ($SERVICES_BIN, default build/ragdoll_services) with that page
# allowed, and plays the game in headless Chromium through puppeteer-core (installed once into
# the web cache) against it. Screenshots go to $SHOTS (default build-web/shots).
set -euo pipefail
cd "$(dirname "$0")/.."
services_bin=${SERVICES_BIN:-build/ragdoll_services}
if [ ! -x "$services_bin" ]; then
  echo "web-test: $services_bin is missing (make web-test builds it)" >&2
  exit 1
fi
# WEB_THREADS=1: both games, the threaded one for the cross-origin isolated page (checked there).
./scripts/web-build.sh
# One pinned version, in a folder named after it: a new version installs beside the old one.
puppeteer=puppeteer-core@22.15.0
node_dir=$HOME/.cache/ragdoll-web/$puppeteer
mkdir -p "$(dirname "$node_dir")"
exec 9>"$(dirname "$node_dir")/npm.lock"
flock 9  # one install at a time; a second test finds it done
if [ ! -f "$node_dir/done" ]; then
  rm -rf "$node_dir"; mkdir -p "$node_dir"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error "$puppeteer")
  touch "$node_dir/done"
fi
exec 9>&-
ln -sfn "$node_dir/node_modules" web/test/node_modules
shots=${SHOTS:-build-web/shots}
mkdir -p "$shots"

work=$(mktemp -d)
server=
plain_server=
services=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$plain_server" ] && kill "$plain_server" 2>/dev/null
  if [ -n "$services" ] && kill "$services" 2>/dev/null; then
    wait "$services" 2>/dev/null || true
    tail -1 "$work/services.log"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# A copy of the build is served: the test serves a "new build" by changing it (its worker's version).
cp -r build-web "$work/site"
python3 scripts/web-serve.py --dir "$work/site" --port "$port" --quiet &
server=$!
# The same build without cross-origin isolation (no shared memory: the single-threaded game).
plain_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 scripts/web-serve.py --dir "$work/site" --port "$plain_port" --quiet --no-isolation &
plain_server=$!

# The default group's values under a group name of the test's own: once the page shows that
# group, its configuration came from this server. The level complete panel and the ad break stay
# off, as on the offline path, so the level ends without presses the test does not make; the
# app-open advert is on, so a return to the page brings one.
mkdir "$work/config"
python3 -c 'import json, sys
doc = json.load(open(sys.argv[1]))
doc["values"].update(ab_test_group="web_test", enable_level_complete="false", enable_ad_break="false",
                     enable_appopen="true")
json.dump(doc, open(sys.argv[2], "w"))' assets/services/default.json "$work/config/web_test.json"
"$services_bin" --port 0 --config "$work/config" --group web_test --allow-origin "http://127.0.0.1:$port" \
  --allow-origin "http://127.0.0.1:$plain_port" \
  --analytics-db "$work/collector.sqlite" >"$work/services.log" 2>&1 &
services=$!
services_url=
for _ in $(seq 300); do
  services_url=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/services.log" | head -1 || true)
  [ -n "$services_url" ] && break
  kill -0 "$services" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$services_url" ]; then
  echo "web-test: the development server did not start:" >&2
  cat "$work/services.log" >&2
  exit 1
fi

for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
SITE_DIR="$work/site" PLAIN_URL="http://127.0.0.1:$plain_port/" \
  node web/test/browser-test.mjs "http://127.0.0.1:$port/" "$shots" "$services_url"
