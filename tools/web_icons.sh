#!/usr/bin/env bash
# Remakes the page's icons (app/web/icons) from the game itself: the autoplay bot plays the second
# level for a moment, headless, and the square round the thief and a policeman is cut from the
# picture. Run after the game's look changes, with a built heist (default build/game/heist).
#
# usage: tools/web_icons.sh [HEIST_BINARY]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
heist=${1:-$root/build/game/heist}
[[ -x $heist ]] || { echo "error: no heist at $heist (build it with ./run, or name it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$heist" --headless --autoplay --seed 0 --seconds 8 --size 1080x1920 --data-dir "$work/data" \
  --screenshot "$work/shot.png" >/dev/null
node "$root/tools/web_icons.mjs" "$work/shot.png" "$root/app/web/icons" 416 800 460
