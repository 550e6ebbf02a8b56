#!/usr/bin/env bash
# Web build set-up: installs the web-only Debian packages, then builds Bullet, SQLite, SDL2 and
# SDL2_ttf (with FreeType) for WebAssembly from Debian's own sources into a cache outside the
# checkout, keyed by their versions; each library is built once.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
JOBS=${JOBS:-4}
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

cache=$HOME/.cache/ragdoll-web
# WEB_THREADS=1: the libraries of the threaded build (-pthread: shared memory and atomics; Bullet
# with its task scheduler), beside the others under names ending in -mt.
if [ "${WEB_THREADS:-0}" = 1 ]; then mt=-mt pt=-pthread bullet_mt=ON; else mt="" pt="" bullet_mt=OFF; fi
mkdir -p "$cache/src"
# One set-up at a time per cache: a second `make web-build` (another checkout, another terminal)
# waits here for the first to finish its packages and libraries, then finds them built.
exec 9>"$cache/lock"
if ! flock -n 9; then
  echo "web-setup: another build is setting up the libraries in $cache; waiting for it"
  flock 9
fi

mapfile -t packages < <(grep -v '^#' scripts/web-packages.txt | grep .)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-setup: installing ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's sources of the libraries: a deb-src twin of the main deb entry.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "web-setup: adding deb-src entries"
  $sudo sh -c "sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/debian-src.sources"
  $sudo apt-get update
fi

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

emver=$(dpkg-query -W -f='${Version}' emscripten)

srcver() { apt-cache showsrc "$1" | awk '/^Version:/{print $2; exit}'; }

# Fetches and unpacks Debian's source of a package once; prints its folder.
fetch() {
  local pkg=$1 ver=$2 dir="$cache/src/$1-$2"
  if [ ! -d "$dir" ]; then
    local tmp; tmp=$(mktemp -d "$cache/src/tmp.XXXX")
    if ! (cd "$tmp" && apt-get source --download-only "$pkg=$ver" >"$tmp/log" 2>&1 \
          && dpkg-source -x --no-check ./*.dsc out >>"$tmp/log" 2>&1); then
      echo "web-setup: cannot fetch Debian's source of $pkg $ver:" >&2
      tail -20 "$tmp/log" >&2
      rm -rf "$tmp"
      return 1
    fi
    mv "$tmp/out" "$dir"; rm -rf "$tmp"
  fi
  echo "$dir"
}

# Says which library did not build and why (the end of its log), for a failed step.
failed() {
  echo "web-setup: building $1 for wasm FAILED; the end of its log ($2):" >&2
  tail -25 "$2" | cut -c1-300 >&2
  echo "web-setup: the next make web-build starts that library afresh" >&2
}

# Builds one library with emcmake into $cache/<name>-<version>-em<emver>/prefix unless done.
build_cmake() {
  local name=$1 ver=$2 src=$3; shift 3
  local out="$cache/$name$mt-$ver-em$emver"
  [ -f "$out/done" ] && return 0
  echo "web-setup: building $name$mt $ver for wasm"
  rm -rf "$out"; mkdir -p "$out"
  if ! { CFLAGS="$pt" CXXFLAGS="$pt" LDFLAGS="$pt" emcmake cmake -S "$src" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out/prefix" "$@" \
         && cmake --build "$out/build" -j "$JOBS" && cmake --install "$out/build"; } >"$out/log" 2>&1; then
    failed "$name $ver" "$out/log"
    return 1
  fi
  touch "$out/done"
}

bullet() {
  local v; v=$(srcver bullet); local s; s=$(fetch bullet "$v")
  build_cmake bullet "$v" "$s" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DBUILD_SHARED_LIBS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBULLET2_MULTITHREADING=$bullet_mt
}

sqlite() {
  local v; v=$(srcver sqlite3); local s; s=$(fetch sqlite3 "$v")
  local out="$cache/sqlite$mt-$v-em$emver-nowal-small"
  [ -f "$out/done" ] && return 0
  echo "web-setup: building sqlite $v for wasm"
  rm -rf "$out"; mkdir -p "$out/build" "$out/prefix/lib" "$out/prefix/include"
  # No WAL: the browser file system has no shared memory, and a rollback journal is what
  # IndexedDB syncs best. Compiled for size (a save is no frame's work), without the parts the
  # game never calls (JSON functions, UTF-16, EXPLAIN, tracing, shared cache...): 0.1 MB less to
  # download.
  local small=(-DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE
               -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE
               -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_UTF16
               -DSQLITE_OMIT_JSON -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_DESERIALIZE -DSQLITE_MAX_EXPR_DEPTH=0
               -DSQLITE_LIKE_DOESNT_MATCH_BLOBS)
  if ! { (cd "$out/build" && "$s/configure" --disable-tcl && make sqlite3.c) \
         && emcc -Os $pt -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL "${small[@]}" \
              -c "$out/build/sqlite3.c" -o "$out/build/sqlite3.o" \
         && emar rcs "$out/prefix/lib/libsqlite3.a" "$out/build/sqlite3.o"; } >"$out/log" 2>&1; then
    failed "sqlite $v" "$out/log"
    return 1
  fi
  cp "$out/build/sqlite3.h" "$out/prefix/include/"
  touch "$out/done"
}

sdl2() {
  local v; v=$(srcver libsdl2); local s; s=$(fetch libsdl2 "$v")
  # Without what the game does not use: SDL's 2D renderer (it draws with its own OpenGL), power,
  # YUV and RLE surfaces, and the generated blitters of every pixel format pair (its one
  # conversion, a rendered text's pixels once, takes the general path).
  build_cmake sdl2-small "$v" "$s" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_RENDER=OFF -DSDL_POWER=OFF \
    -DCMAKE_C_FLAGS="$pt -DSDL_HAVE_BLIT_AUTO=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0"
}

freetype() {
  local v; v=$(srcver freetype); local s; s=$(fetch freetype "$v")
  # Only what the game's one font needs (TrueType outlines, drawn smooth, placed by the
  # auto-hinter: the font is cut without hinting): no other font formats, compressed or
  # variable fonts, colour glyphs or bytecode hinting; for size, as glyphs are drawn once each.
  local trimmed="$cache/src/freetype-$v-small"
  if [ ! -f "$trimmed/.done" ]; then
    rm -rf "$trimmed"; cp -r "$s" "$trimmed"
    local cfg="$trimmed/include/freetype/config"
    grep -E 'autofit|tt_driver|psnames|sfnt|smooth|raster1' "$s/include/freetype/config/ftmodule.h" >"$cfg/ftmodule.h"
    sed -i -E 's@^(#define (FT_CONFIG_OPTION_(USE_LZW|USE_ZLIB|MAC_FONTS|GUESSING_EMBEDDED_RFORK|INCREMENTAL|SVG)|TT_CONFIG_OPTION_(COLOR_LAYERS|GX_VAR_SUPPORT|BDF|BYTECODE_INTERPRETER|SUBPIXEL_HINTING)|AF_CONFIG_OPTION_(CJK|INDIC))\b.*)$@/* \1 */@' \
      "$cfg/ftoption.h"
    touch "$trimmed/.done"
  fi
  build_cmake freetype-small "$v" "$trimmed" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG"
}

sdl2_ttf() {
  local v; v=$(srcver libsdl2-ttf); local s; s=$(fetch libsdl2-ttf "$v")
  local sv fv; sv=$(srcver libsdl2); fv=$(srcver freetype)
  build_cmake sdl2_ttf-small "$v" "$s" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON \
    -DCMAKE_PREFIX_PATH="$cache/sdl2-small$mt-$sv-em$emver/prefix;$cache/freetype-small$mt-$fv-em$emver/prefix" \
    -DCMAKE_FIND_ROOT_PATH="$cache/sdl2-small$mt-$sv-em$emver/prefix;$cache/freetype-small$mt-$fv-em$emver/prefix"
}

# Bullet, SQLite and FreeType build side by side with SDL2; SDL2_ttf waits for both.
bullet & b=$!
sqlite & q=$!
freetype & f=$!
sdl2 & s=$!
ok=1
for job in $b $q $f $s; do wait "$job" || ok=0; done
[ $ok = 1 ] && sdl2_ttf || ok=0
if [ $ok = 0 ]; then
  echo "web-setup: the web libraries are not ready (see above)" >&2
  exit 1
fi

# The folder the web build reads the libraries from.
{
  echo "BULLET=$cache/bullet$mt-$(srcver bullet)-em$emver/prefix"
  echo "SQLITE=$cache/sqlite$mt-$(srcver sqlite3)-em$emver-nowal-small/prefix"
  echo "SDL2=$cache/sdl2-small$mt-$(srcver libsdl2)-em$emver/prefix"
  echo "FREETYPE=$cache/freetype-small$mt-$(srcver freetype)-em$emver/prefix"
  echo "SDL2_TTF=$cache/sdl2_ttf-small$mt-$(srcver libsdl2-ttf)-em$emver/prefix"
} > "$cache/libs$mt.env"
echo "web-setup: libraries ready ($cache/libs$mt.env)"
