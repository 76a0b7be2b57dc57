#!/usr/bin/env bash
# Fails when the headless program would load a window, GL, sound or network library at start:
# those belong to heist-gl (the window, offscreen pictures) or are opened on first use (libcurl).
# usage: tools/check_headless_libs.sh BINARY [READELF]
set -euo pipefail
binary=$1
readelf=${2:-readelf}
needed=$("$readelf" -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
bad=$(grep -E '^lib(SDL|GL|EGL|OpenGL|gbm|drm|asound|pulse|X11|xcb|wayland|curl)' <<<"$needed" || true)
if [[ -n $bad ]]; then
  echo "error: $binary loads at start what only the window or a web request needs:" $bad >&2
  echo "       (something in the headless program calls into the window or GL code; see app/graphics.h)" >&2
  exit 1
fi
