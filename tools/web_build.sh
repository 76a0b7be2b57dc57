#!/usr/bin/env bash
# Builds the browser version with Debian's Emscripten into build/web and lays out the page in
# build/web/site: index.html (our shell), heist.js, heist.wasm and heist.data (content and fonts),
# the web app manifest with its icons, and the service worker that keeps them all for offline play.
# Prints the compressed size of everything the page loads.
#
# usage: tools/web_build.sh [BUILD_DIR]        (default: build/web)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build/web}")
site=$build/site

if ! command -v em++ >/dev/null 2>&1 || ! command -v emcmake >/dev/null 2>&1; then
  echo "error: em++/emcmake not found: install Debian's package 'emscripten'" >&2
  exit 1
fi
# Debian's Emscripten runs its JavaScript tools with node and needs its modules from here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$build"

# Debian ships a read-only prebuilt cache; when it cannot be used, Emscripten fills a private one.
probe() { printf 'int main() { return 0; }\n' | em++ -x c++ - -o "$build/probe.js" >"$build/probe.log" 2>&1; }
if ! probe && [[ -z ${EM_CACHE:-} ]]; then
  export EM_CACHE=$build/em-cache EM_FROZEN_CACHE=
  probe || {
    echo "error: em++ cannot link an empty program:" >&2
    cat "$build/probe.log" >&2
    exit 1
  }
fi
rm -f "$build/probe.js" "$build/probe.wasm"

if [[ ! -f $build/build.ninja ]]; then
  echo "==> configuring $build (Emscripten, release)" >&2
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEIST_WERROR=OFF >"$build/configure.log" ||
    {
      cat "$build/configure.log" >&2
      exit 1
    }
fi
echo "==> building in $build" >&2
ninja -C "$build" -j"${HEIST_JOBS:-8}" heist_web

mkdir -p "$site/icons"
cp "$root/app/web/shell.html" "$site/index.html"
cp "$root/app/web/manifest.webmanifest" "$site/manifest.webmanifest"
cp "$root"/app/web/icons/*.png "$site/icons/"
for f in heist.js heist.wasm heist.data; do
  cp "$build/$f" "$site/$f"
done
# The service worker keeps every file of the page under this build's id (a digest of them all).
kept=(index.html manifest.webmanifest heist.js heist.wasm heist.data)
for f in "$site"/icons/*.png; do kept+=("icons/${f##*/}"); done
id=$(cd "$site" && cat "${kept[@]}" | sha256sum | cut -c1-16)
list=$(printf "'%s', " ./ "${kept[@]:1}")
sed -e "s|__HEIST_BUILD__|$id|" -e "s|__HEIST_FILES__|[${list%, }]|" "$root/app/web/sw.js" >"$site/sw.js"

# What a phone downloads: each file as the server would compress it.
total_gz=0 total_br=0 total_raw=0
have_br=0
command -v brotli >/dev/null 2>&1 && have_br=1
printf '%-26s %10s %10s' file bytes gzip-9 >&2
((have_br)) && printf ' %10s' brotli >&2
printf '\n' >&2
for f in "${kept[@]}" sw.js; do
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  total_raw=$((total_raw + raw))
  total_gz=$((total_gz + gz))
  printf '%-26s %10d %10d' "$f" "$raw" "$gz" >&2
  if ((have_br)); then
    br=$(brotli -q 11 -c "$site/$f" | wc -c)
    total_br=$((total_br + br))
    printf ' %10d' "$br" >&2
  fi
  printf '\n' >&2
done
printf '%-26s %10d %10d' total "$total_raw" "$total_gz" >&2
((have_br)) && printf ' %10d' "$total_br" >&2
printf '\n' >&2
mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
line="page size: $(mb "$total_gz") MB with gzip -9"
((have_br)) && line+=", $(mb "$total_br") MB with brotli"
echo "$line ($(mb "$total_raw") MB uncompressed)"
