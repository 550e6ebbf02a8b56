#!/usr/bin/env bash
# Builds the browser game into build-web/ (ragdoll.js, ragdoll.wasm, ragdoll.data, index.html),
# after scripts/web-setup.sh has the libraries ready. WEB_THREADS=1 also builds the threaded game
# (ragdoll-mt.js, .wasm, .worker.js; its objects in build-web-mt/), which the page then loads
# when it is cross-origin isolated.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-4}
threads=${WEB_THREADS:-0}
WEB_THREADS=0 ./scripts/web-setup.sh
[ "$threads" = 1 ] && WEB_THREADS=1 ./scripts/web-setup.sh
# shellcheck disable=SC1091
source "$HOME/.cache/ragdoll-web/libs.env"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
out=${WEB_BUILD_DIR:-build-web}
# One build at a time into the same folder (the library cache has its own lock).
mkdir -p "$out"
exec 8>"$out/.lock"
if ! flock -n 8; then
  echo "web: another build is writing $out; waiting for it"
  flock 8
fi
# The font cut down to Latin-1, typographic punctuation, arrows and check marks, and every other
# letter the game can draw: the interface's icon glyphs (their \u escapes in the sources) and what
# the asset texts write beyond Latin-1. Without hinting: about 20 KB to download instead of 380.
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
small_font=$out/font/DejaVuSans.ttf
mkdir -p "$out/font"
/usr/bin/python3 - "$out/font/unicodes.new" <<'PY'
import pathlib, re, sys
points = set()
for folder in ("app", "engine", "game", "web"):
    for source in pathlib.Path(folder).rglob("*.cpp"):
        text = source.read_text(errors="ignore")
        points.update(int(a or b, 16) for a, b in re.findall(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})", text))
        points.update(ord(c) for c in text if ord(c) > 0x7F)
for asset in pathlib.Path("assets").rglob("*.json"):
    points.update(ord(c) for c in asset.read_text(errors="ignore") if ord(c) > 0xFF)
base = "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030,U+2039,U+203A,U+20AC,U+2122,U+2190-2193,U+2713-2716,U+FFFD"
extra = ",".join(f"U+{p:04X}" for p in sorted(points) if p > 0xFF)
pathlib.Path(sys.argv[1]).write_text(base + ("," + extra if extra else "") + "\n")
PY
if [ ! -s "$small_font" ] || [ "$font" -nt "$small_font" ] || [ "$0" -nt "$small_font" ] ||
   ! cmp -s "$out/font/unicodes.new" "$out/font/unicodes.txt"; then
  /usr/bin/python3 -m fontTools.subset "$font" --output-file="$small_font.tmp" \
    --unicodes="$(cat "$out/font/unicodes.new")" \
    --layout-features='kern,liga' --legacy-kern --no-hinting 2>/dev/null
  mv "$small_font.tmp" "$small_font"
  mv "$out/font/unicodes.new" "$out/font/unicodes.txt"
fi
rm -f "$out/font/unicodes.new"
emcmake cmake -S web -B "$out" -DCMAKE_BUILD_TYPE=Release -DRAGDOLL_WEB_THREADS=OFF \
  -DRAGDOLL_WEB_FONT="$(realpath "$small_font")" \
  -DRAGDOLL_WEB_BULLET="$BULLET" -DRAGDOLL_WEB_SQLITE="$SQLITE" -DRAGDOLL_WEB_SDL2="$SDL2" \
  -DRAGDOLL_WEB_FREETYPE="$FREETYPE" -DRAGDOLL_WEB_SDL2_TTF="$SDL2_TTF" >/dev/null
cmake --build "$out" -j "$JOBS"
rm -f "$out"/ragdoll-mt.*
if [ "$threads" = 1 ]; then
  (
    # shellcheck disable=SC1091
    source "$HOME/.cache/ragdoll-web/libs-mt.env"
    emcmake cmake -S web -B "$out-mt" -DCMAKE_BUILD_TYPE=Release -DRAGDOLL_WEB_THREADS=ON \
      -DRAGDOLL_WEB_FONT="$(realpath "$small_font")" \
      -DRAGDOLL_WEB_BULLET="$BULLET" -DRAGDOLL_WEB_SQLITE="$SQLITE" -DRAGDOLL_WEB_SDL2="$SDL2" \
      -DRAGDOLL_WEB_FREETYPE="$FREETYPE" -DRAGDOLL_WEB_SDL2_TTF="$SDL2_TTF" >/dev/null
    cmake --build "$out-mt" -j "$JOBS"
  )
  # Both builds pack the same files: the page gives the threaded one ragdoll.data.
  if ! cmp -s "$out-mt/ragdoll-mt.data" "$out/ragdoll.data"; then
    echo "web: the threaded build packed other data than the single-threaded one" >&2
    exit 1
  fi
  cp "$out-mt"/ragdoll-mt.{js,wasm,worker.js} "$out/"
fi
# The installable app's files, and its service worker stamped with this build's version (a hash of
# what it caches): a changed build is a changed worker, which browsers pick up and install.
has_threads=$([ "$threads" = 1 ] && echo true || echo false)
sed "s/@THREADED@/$has_threads/" web/shell/index.html >"$out/index.html"
cp web/shell/manifest.webmanifest "$out/"
rm -rf "$out/icons"; cp -r web/shell/icons "$out/icons"
version=$(cat web/shell/sw.js "$out"/index.html "$out"/manifest.webmanifest "$out"/icons/* "$out"/ragdoll*.{js,wasm,data} \
  | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/; s/@THREADED@/$has_threads/" web/shell/sw.js >"$out/sw.js.tmp" && mv "$out/sw.js.tmp" "$out/sw.js"
# What a first visit downloads (scripts/web-serve.py sends it gzipped, as a web server would):
# the page, the game, its data, and the installable app's worker, manifest and icons.
first_load=(index.html ragdoll.js ragdoll.wasm ragdoll.data sw.js manifest.webmanifest icons/icon-192.png
            icons/icon-512.png icons/maskable-512.png)
# Returns "raw gzipped file=gzipped..." for the files given.
measure() {
  local raw=0 gzipped=0 parts=() f size packed
  for f in "$@"; do
    size=$(wc -c <"$out/$f")
    case $f in *.png) packed=$size ;; *) packed=$(gzip -9c "$out/$f" | wc -c) ;; esac
    raw=$((raw + size)) gzipped=$((gzipped + packed))
    parts+=("$f=$packed")
  done
  echo "$raw $gzipped ${parts[*]}"
}
mb() { awk "BEGIN{printf \"%.3f\", $1/1e6}"; }
read -r raw gzipped parts < <(measure "${first_load[@]}")
echo "web: download (gzipped bytes): $parts"
echo "web: built $out/index.html, version $version ($raw bytes, $gzipped gzipped: $(mb "$gzipped") MB)"
if [ "$threads" = 1 ]; then
  # A cross-origin isolated page loads the threaded game in place of the other.
  mt_load=()
  for f in "${first_load[@]}"; do
    case $f in ragdoll.js) mt_load+=(ragdoll-mt.js ragdoll-mt.worker.js) ;; ragdoll.wasm) mt_load+=(ragdoll-mt.wasm) ;; *) mt_load+=("$f") ;; esac
  done
  read -r _ gzipped parts < <(measure "${mt_load[@]}")
  echo "web: the threaded game's download (gzipped bytes): $parts"
  echo "web: cross-origin isolated, a first visit downloads $gzipped gzipped ($(mb "$gzipped") MB)"
fi
