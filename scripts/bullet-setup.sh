#!/usr/bin/env bash
# Builds Bullet for the native apps from Debian's own source package, thread-safe and with its
# task scheduler (BT_THREADSAFE, BULLET2_MULTITHREADING), into a cache outside the checkout keyed
# by the source version: ~/.cache/ragdoll-bullet/<version>-mt/prefix. Built once; a lock keeps
# two builds (two checkouts, a CI job beside a developer) from writing the same folder. Only the
# three libraries the engine links are built: LinearMath, BulletCollision, BulletDynamics.
#
# Prints nothing when the library is ready. CMake reads the prefix from
# ~/.cache/ragdoll-bullet/current (or RAGDOLL_BULLET_PREFIX); RAGDOLL_BULLET_CACHE moves the cache.
set -euo pipefail
JOBS=${JOBS:-4}
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

cache=${RAGDOLL_BULLET_CACHE:-$HOME/.cache/ragdoll-bullet}
mkdir -p "$cache/src"

# Debian's sources: a deb-src twin of the main deb entry (the web build uses the same one).
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "bullet-setup: adding deb-src entries"
  $sudo sh -c "sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/debian-src.sources"
  $sudo apt-get update
fi

ver=$(apt-cache showsrc bullet | awk '/^Version:/{print $2; exit}')
if [ -z "$ver" ]; then
  echo "bullet-setup: apt-cache knows no source package 'bullet' (is the deb-src entry there?)" >&2
  exit 1
fi
out="$cache/$ver-mt"

ready() { [ -f "$out/done" ] && [ "$(readlink "$cache/current" 2>/dev/null)" = "$out/prefix" ]; }
ready && exit 0

exec 9>"$cache/lock"
if ! flock -n 9; then
  echo "bullet-setup: another Bullet build holds $cache/lock, waiting for it"
  flock 9
fi

if [ ! -f "$out/done" ]; then
  echo "bullet-setup: building Bullet $ver (thread-safe, task scheduler) into $out (a few minutes, once)"
  src="$cache/src/bullet-$ver"
  if [ ! -d "$src" ]; then
    tmp=$(mktemp -d "$cache/src/tmp.XXXX")
    if ! (cd "$tmp" && apt-get source --download-only "bullet=$ver" >"$tmp/log" 2>&1 \
          && dpkg-source -x --no-check ./*.dsc out >>"$tmp/log" 2>&1); then
      echo "bullet-setup: could not fetch Debian's Bullet source $ver; its log:" >&2
      tail -20 "$tmp/log" >&2
      rm -rf "$tmp"
      exit 1
    fi
    mv "$tmp/out" "$src"; rm -rf "$tmp"
  fi

  rm -rf "$out"; mkdir -p "$out"
  # Debian's own flags for the library (-O2, single precision), without its demos and extras.
  if ! { cmake -S "$src" -B "$out/build" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
           -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
           -DBULLET2_MULTITHREADING=ON -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
           -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
           -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=OFF \
           && cmake --build "$out/build" -j "$JOBS" --target LinearMath BulletCollision BulletDynamics; } \
         >"$out/log" 2>&1; then
    echo "bullet-setup: building Bullet $ver failed; the last lines of $out/log:" >&2
    tail -30 "$out/log" >&2
    exit 1
  fi

  # The include layout of Debian's libbullet-dev (<btBulletDynamicsCommon.h> at the top).
  mkdir -p "$out/prefix/include/bullet" "$out/prefix/lib"
  (cd "$src/src" && cp btBulletDynamicsCommon.h btBulletCollisionCommon.h "$out/prefix/include/bullet/" \
     && find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$out/prefix/include/bullet/" \;)
  find "$out/build/src" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' \
    | xargs -I{} cp {} "$out/prefix/lib/"
  for lib in LinearMath BulletCollision BulletDynamics; do
    if [ ! -f "$out/prefix/lib/lib$lib.a" ]; then
      echo "bullet-setup: the build made no lib$lib.a; see $out/log" >&2
      exit 1
    fi
  done
  rm -rf "$out/build"
  touch "$out/done"
fi

ln -sfn "$out/prefix" "$cache/current"
echo "bullet-setup: Bullet $ver ready in $out/prefix"
