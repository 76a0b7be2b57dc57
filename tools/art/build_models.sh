#!/usr/bin/env bash
# Remakes every model in content/models from the scripts beside this file (needs Debian's
# blender; nothing else does). Extra arguments go to the scripts, e.g. --preview DIR to render
# a picture of each model, or --out DIR to write elsewhere.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
command -v blender >/dev/null || { echo "blender is not installed (apt-get install blender)" >&2; exit 1; }
args=("$@")
[[ " ${args[*]} " == *" --out "* ]] || args=(--out "$root/content/models" "${args[@]}")
for family in characters vehicles bags loot furniture surroundings; do
  blender -b --factory-startup --python "$here/$family.py" -- "${args[@]}" 2>&1 |
    grep -E '^model |^Error|Traceback|^  File' || true
  # A script that fails leaves its models out: say so instead of finishing quietly.
  [[ ${PIPESTATUS[0]} -eq 0 ]] || { echo "$family.py failed" >&2; exit 1; }
done
