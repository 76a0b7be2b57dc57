#!/usr/bin/env bash
# The browser build's end-to-end test: builds the page (tools/web_build.sh), then drives it in
# Debian's chromium through playwright-core (tests/web). Installs chromium and the npm package when
# missing; when either cannot be had, or Emscripten is not installed, says so and skips (status 0).
# Screenshots and the page's console go to build/web/artefacts.
#
# usage: tools/web_test.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$HEIST_ROOT"

skip() {
  heist_warn "skipping the browser end-to-end test: $*"
  exit 0
}

command -v em++ >/dev/null 2>&1 || skip "em++ is not installed (Debian package 'emscripten')"
heist_install_browser_test_packages || true
chromium=${CHROMIUM:-/usr/bin/chromium}
[[ -x $chromium ]] || skip "chromium could not be installed (Debian package 'chromium')"
heist_npm --version >/dev/null 2>&1 || skip "npm could not be had (Debian package 'npm', or the npm registry)"

heist_install_playwright || skip "npm could not install playwright-core (is the npm registry reachable?)"

build=$HEIST_ROOT/build/web
tools/web_build.sh "$build"

# The page's data file carries authored data only: no builder sources packed beside it.
packed=$(grep -o '"filename": *"[^"]*"' "$build/site/heist.js" | sed -E 's/.*"([^"]*)"$/\1/')
[[ -n $packed ]] || heist_die "the page's package lists no files (has the file packager's output changed?)"
if sources=$(grep -E '\.(c|cc|cpp|h|hpp)$' <<<"$packed"); then
  heist_die "the page's data file packs source files: $(tr '\n' ' ' <<<"$sources")"
fi
heist_log "the page packs $(wc -l <<<"$packed") data files and no sources"
heist_log "browser end-to-end test"
CHROMIUM=$chromium node tests/web/e2e.mjs "$build/site" "$build/artefacts"
