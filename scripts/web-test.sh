#!/usr/bin/env bash
# The browser test (make web-test): builds the web game, serves it on a free local port, and
# plays it in headless Chromium through puppeteer-core (installed once into the web cache).
# Screenshots go to $SHOTS (default build-web/shots).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/web-build.sh
# One pinned version, in a folder named after it: a new version installs beside the old one.
puppeteer=puppeteer-core@22.15.0
node_dir=$HOME/.cache/ragdoll-web/$puppeteer
if [ ! -f "$node_dir/done" ]; then
  rm -rf "$node_dir"; mkdir -p "$node_dir"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error "$puppeteer")
  touch "$node_dir/done"
fi
ln -sfn "$node_dir/node_modules" web/test/node_modules
shots=${SHOTS:-build-web/shots}
mkdir -p "$shots"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 scripts/web-serve.py --port "$port" --quiet &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
node web/test/browser-test.mjs "http://127.0.0.1:$port/" "$shots"
