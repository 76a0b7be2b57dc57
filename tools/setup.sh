# Shared set-up for ./run and ./test: Debian packages, CMake configure, build.
# Sourced by those scripts (bash); defines variables and functions only.

HEIST_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# ./test's build tree (the "ci" preset's options, every test); ./run builds the game alone in its
# own optimised tree (build/game, the "game" preset).
HEIST_BUILD_DIR=$(realpath -m "${HEIST_BUILD_DIR:-$HEIST_ROOT/build}")
# The compiler cache keys on paths relative to the checkout, so a second clone (or a worktree)
# reuses what the first compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$HEIST_ROOT}

# Needed to build and test natively. libgl1-mesa-dri brings the software GL driver that
# offscreen (EGL) screenshots use on machines without a GPU.
HEIST_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev libcurl4-openssl-dev libstb-dev libtinygltf-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri fonts-dejavu-core fonts-league-spartan
)
# Wanted, but the native build and tests do not depend on them: without Emscripten the
# browser syntax check warns and is skipped; without Xvfb the window test is skipped; without
# fontTools the browser page carries the whole fonts.
HEIST_OPTIONAL_PACKAGES=(emscripten xvfb xauth python3-fonttools)
# Only the browser end-to-end test needs these (and npm); it installs them itself (tools/web_test.sh).
HEIST_BROWSER_TEST_PACKAGES=(chromium)

heist_log() { printf '==> %s\n' "$*" >&2; }
heist_warn() { printf 'warning: %s\n' "$*" >&2; }
heist_die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

# Prints the given packages that are not installed, one a line.
heist_missing_packages() {
  local -A state=()
  local name status
  while read -r name status; do
    state[$name]=$status
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true)
  for name in "$@"; do
    [[ ${state[$name]:-} == installed ]] || printf '%s\n' "$name"
  done
}

# Runs a command as root: directly, or through sudo (which may ask for a password only when
# there is a terminal to ask on).
heist_as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    if [[ -t 0 ]]; then sudo -- "$@"; else sudo -n -- "$@"; fi
  else
    heist_warn "not root and sudo is not installed: cannot run '$*'"
    return 1
  fi
}

# HEIST_APT_LOG: a file that takes apt-get's output instead of the terminal (./run keeps quiet).
heist_apt_get() {
  if [[ -n ${HEIST_APT_LOG:-} ]]; then
    heist_as_root env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=600 "$@" >>"$HEIST_APT_LOG" 2>&1
  else
    heist_as_root env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=600 "$@"
  fi
}

# Installs whatever is missing; does nothing (and needs no network or root) when all is there.
heist_install_packages() {
  local -a missing
  mapfile -t missing < <(heist_missing_packages "${HEIST_PACKAGES[@]}" "${HEIST_OPTIONAL_PACKAGES[@]}")
  ((${#missing[@]} == 0)) && return 0

  if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
    heist_die "this machine has no apt-get; install these packages by hand: ${missing[*]}"
  fi
  heist_log "installing missing packages: ${missing[*]}"
  if ! { heist_apt_get update && heist_apt_get install --no-install-recommends "${missing[@]}"; }; then
    heist_warn "apt-get could not install all of: ${missing[*]}"
    local -a required
    mapfile -t required < <(heist_missing_packages "${HEIST_PACKAGES[@]}")
    if ((${#required[@]} > 0)); then
      # One of the optional packages may be what failed: try the required ones alone.
      heist_apt_get install --no-install-recommends "${required[@]}" || true
    fi
  fi

  local -a still
  mapfile -t still < <(heist_missing_packages "${HEIST_PACKAGES[@]}")
  ((${#still[@]} == 0)) || heist_die "required packages are still missing: ${still[*]}"
  mapfile -t still < <(heist_missing_packages "${HEIST_OPTIONAL_PACKAGES[@]}")
  ((${#still[@]} == 0)) || heist_warn "optional packages not installed: ${still[*]}"
  return 0
}

# Installs what the browser end-to-end test needs when missing; false when some is still missing.
# Chromium comes from Debian. npm comes from Debian too when its package installs; some mirrors
# lack one of its dependencies, and then the npm CLI is fetched from the npm registry and run by
# the machine's Node.js (heist_npm below finds either).
heist_install_browser_test_packages() {
  local -a missing
  mapfile -t missing < <(heist_missing_packages "${HEIST_BROWSER_TEST_PACKAGES[@]}")
  if ((${#missing[@]} > 0)) && command -v apt-get >/dev/null 2>&1; then
    heist_log "installing for the browser test: ${missing[*]}"
    heist_apt_get update >/dev/null || true
    heist_apt_get install --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || true
  fi
  heist_missing_packages chromium | grep -q . && return 1
  heist_npm --version >/dev/null 2>&1 && return 0
  if command -v apt-get >/dev/null 2>&1; then
    heist_apt_get install --no-install-recommends npm >/dev/null 2>&1 || true
  fi
  heist_npm --version >/dev/null 2>&1 && return 0
  heist_fetch_npm
}

# playwright-core in tests/web, which drives chromium for the browser test and the browser rows of
# ./bench (no browser download: Debian's chromium is used); false when it cannot be had.
heist_install_playwright() {
  [[ -d $HEIST_ROOT/tests/web/node_modules/playwright-core ]] && return 0
  heist_npm --version >/dev/null 2>&1 || return 1
  heist_log "installing playwright-core into tests/web (no browser download: Debian's chromium is used)"
  (cd "$HEIST_ROOT/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 heist_npm ci --no-audit --no-fund --loglevel=error)
}

HEIST_NPM_VERSION=10.9.2
HEIST_NPM_HOME=${XDG_CACHE_HOME:-$HOME/.cache}/heist/npm-$HEIST_NPM_VERSION

# The npm CLI as a tarball from the registry, unpacked into the user's cache.
heist_fetch_npm() {
  command -v node >/dev/null 2>&1 || return 1
  command -v curl >/dev/null 2>&1 || return 1
  [[ -f $HEIST_NPM_HOME/bin/npm-cli.js ]] && return 0
  heist_log "fetching the npm CLI $HEIST_NPM_VERSION from the npm registry"
  local tmp
  tmp=$(mktemp -d) || return 1
  if curl -fsSL "https://registry.npmjs.org/npm/-/npm-$HEIST_NPM_VERSION.tgz" -o "$tmp/npm.tgz" &&
    tar -xzf "$tmp/npm.tgz" -C "$tmp"; then
    mkdir -p "$(dirname "$HEIST_NPM_HOME")" && rm -rf "$HEIST_NPM_HOME" && mv "$tmp/package" "$HEIST_NPM_HOME"
  fi
  rm -rf "$tmp"
  [[ -f $HEIST_NPM_HOME/bin/npm-cli.js ]]
}

# npm: the installed one, else the fetched one.
heist_npm() {
  if command -v npm >/dev/null 2>&1; then
    npm "$@"
  elif [[ -f $HEIST_NPM_HOME/bin/npm-cli.js ]]; then
    node "$HEIST_NPM_HOME/bin/npm-cli.js" "$@"
  else
    return 127
  fi
}

# heist_configure BUILD_DIR PRESET [CMAKE_ARGS...]
# Configures BUILD_DIR with a preset from CMakePresets.json (the directory given overrides the
# preset's own). Skipped when the directory was configured already with the same preset, the same
# arguments, the same presets file and compilers: re-running CMake for nothing costs time, and ninja
# re-runs it by itself when a CMakeLists.txt changes or a source file is added.
heist_configure() {
  local dir=$1 preset=$2
  shift 2
  local -a args=(--preset "$preset" -B "$dir" "$@")
  # The benchmarks are compiled with everything else, so they keep building; run them from a
  # release tree.
  # The game alone (./run) has neither.
  [[ $preset != game && -f $HEIST_ROOT/benchmarks/CMakeLists.txt ]] && args+=(-DHEIST_BENCH=ON)

  local stamp=$dir/.heist-configured
  local want
  want=$(
    printf '%s\n' "${args[@]}"
    printf 'CC=%s CXX=%s\n' "${CC:-}" "${CXX:-}"
    cmake --version | head -n 1
    sha256sum <"$HEIST_ROOT/CMakePresets.json"
  )
  if [[ -f $dir/CMakeCache.txt && -f $dir/build.ninja && -f $stamp ]] && [[ $(<"$stamp") == "$want" ]]; then
    return 0
  fi
  heist_log "configuring $dir (preset $preset)"
  rm -f "$stamp"
  (cd "$HEIST_ROOT" && cmake "${args[@]}") || return 1
  printf '%s\n' "$want" >"$stamp"
}

# heist_build BUILD_DIR [TARGET...]
heist_build() {
  local dir=$1
  shift
  local -a targets=()
  (($# > 0)) && targets=(--target "$@")
  heist_log "building in $dir"
  cmake --build "$dir" "${targets[@]}"
}

# heist_quiet_build BUILD_DIR PRESET LOG TARGET...
# Configures and builds like heist_configure and heist_build, with one line of progress on the
# terminal (rewritten in place when it is one) and the whole output in LOG, which is shown when a
# step fails.
heist_quiet_build() {
  local dir=$1 preset=$2 log=$3
  shift 3
  mkdir -p "$(dirname "$log")"
  : >"$log"
  local tty=0
  [[ -t 2 ]] && tty=1
  heist_progress() { if ((tty)); then printf '\r\033[K==> %s' "$*" >&2; fi; }
  heist_failed() {
    if ((tty)); then printf '\n' >&2; fi
    printf 'error: %s; its output (also in %s):\n' "$1" "$log" >&2
    if (($(wc -l <"$log") > 200)); then
      printf '... (%d lines before these)\n' "$(($(wc -l <"$log") - 200))" >&2
      tail -n 200 "$log" >&2
    else
      cat "$log" >&2
    fi
    return 1
  }
  if ((!tty)); then printf '==> building the game in %s (output in %s)\n' "$dir" "$log" >&2; fi
  heist_progress "configuring $dir"
  heist_configure "$dir" "$preset" >>"$log" 2>&1 || {
    heist_failed "configuring $dir failed"
    return 1
  }
  local line status
  heist_progress "building the game"
  # Ninja's own progress ([done/total]) becomes the one line; everything goes to the log.
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] && heist_progress "building the game: ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} steps"
  done < <(
    NINJA_STATUS='[%f/%t] ' cmake --build "$dir" --target "$@" 2>&1
    echo "heist-build-status $?"
  )
  status=$(sed -n 's/^heist-build-status //p' "$log" | tail -n 1)
  sed -i '/^heist-build-status /d' "$log"
  [[ $status == 0 ]] || {
    heist_failed "building the game failed"
    return 1
  }
  if ((tty)); then printf '\r\033[K' >&2; fi
  return 0
}
