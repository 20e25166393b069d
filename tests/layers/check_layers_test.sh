#!/usr/bin/env bash
# The include check on a made-up tree of two layers: a downward include passes, an upward one
# and a file of no layer fail with their place named.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check_layers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/low" "$work/src/high"
printf '# layer, folders, links\nlow low \nhigh high low\n' >"$work/layers.txt"
printf '#pragma once\n' >"$work/src/low/a.hpp"
printf '#include "high/b.hpp"\n#include "low/a.hpp"\n#include <vector>\n' >"$work/src/high/b.cpp"
printf '#pragma once\n#include "low/a.hpp"\n' >"$work/src/high/b.hpp"
python3 "$check" "$work/layers.txt" "$work" >/dev/null

printf '#include "low/a.hpp"\n\n#include "high/b.hpp"\n' >"$work/src/low/a.cpp"
mkdir -p "$work/src/stray"
printf '\n' >"$work/src/stray/c.cpp"
if python3 "$check" "$work/layers.txt" "$work" 2>"$work/err"; then
  echo "an upward include passed the check" >&2
  exit 1
fi
grep -q '^src/low/a.cpp:3: #include "high/b.hpp" is in high, which low does not link' "$work/err" ||
  { echo "upward include not reported:" >&2; cat "$work/err" >&2; exit 1; }
grep -q '^src/stray/c.cpp: no layer holds this file' "$work/err" ||
  { echo "file of no layer not reported:" >&2; cat "$work/err" >&2; exit 1; }
[ "$(grep -c '^src/' "$work/err")" -eq 2 ] || { echo "unexpected reports:" >&2; cat "$work/err" >&2; exit 1; }
echo "ok"
