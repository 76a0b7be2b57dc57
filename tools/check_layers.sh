#!/usr/bin/env bash
# Fails when an include runs the wrong way between the layers:
#   app -> content -> game, sdk -> platform; platform/services -> platform (the engine core never
#   includes a stand-in); game reaches the SDK through its facade and the cohort listener types only;
#   SDL, GL, EGL, SQLite, curl and Emscripten headers live behind platform/native, platform/web and app.
# The build runs it (target heist_layer_check) and so does every ./test.
# usage: tools/check_layers.sh [SOURCE_ROOT]
set -uo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root" || exit 2

status=0
fault() {
  printf '%s: wrong-way include %s (%s)\n' "$1" "$2" "$3" >&2
  status=1
}

# check DIR EXCLUDE_REGEX ALLOWED_REGEX REASON
check() {
  local dir=$1 exclude=$2 allowed=$3 reason=$4 file line target
  [[ -d $dir ]] || return 0
  while IFS= read -r file; do
    [[ -n $exclude && $file =~ $exclude ]] && continue
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%\"*}
      [[ $target =~ $allowed ]] || fault "$file" "\"$target\"" "$reason"
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
}

# Nested folders of the core other than services are fine (ui/, native/, web/, detail/).
check platform '^platform/services/' '^platform/(ui|native|web|detail)/|^platform/[^/]+\.h$' \
  'the engine core includes only itself, and no stand-in'
check platform/services '' '^platform/' 'the stand-ins stand on the engine only'
check sdk '' '^(platform|sdk)/' 'the SDK stands on the engine only'
check game '' '^(platform|game)/|^sdk/core/velto_sdk\.h$|^sdk/ab_test/cohort_behaviour\.h$' \
  'the game reaches the SDK through its facade and the cohort listener types'
check content '' '^(platform|game|sdk|content)/' 'content stands on the game, the SDK and the engine'
check app '' '^(platform|game|sdk|content|app)/' 'the program includes no tests or benchmarks'

# Outside libraries of the front ends stay behind them.
while IFS=: read -r file _ text; do
  fault "$file" "$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$text")" \
    'window, GL, storage, HTTP and browser libraries live in platform/native, platform/web and app'
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|GL|GLES[0-9]*|EGL|sqlite3|curl|emscripten)[/.>]' \
  game sdk content platform --include='*.h' --include='*.cpp' | grep -vE '^platform/(native|web)/')

exit $status
