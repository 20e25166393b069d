#!/usr/bin/env bash
# The include check on a made-up tree of two layers: downward includes pass; an upward one in
# each form the compiler accepts (quoted, angled, relative), an include that leaves src/ and a
# file of no layer fail with their place named.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check_layers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/low" "$work/src/high"
printf '# layer, folders, links\nlow low \nhigh high low\n' >"$work/layers.txt"
printf '#pragma once\n' >"$work/src/low/a.hpp"
printf '#include "high/b.hpp"\n#include "low/a.hpp"\n#include <vector>\n#include "b.hpp"\n' \
  >"$work/src/high/b.cpp"
printf '#pragma once\n#include "low/a.hpp"\n' >"$work/src/high/b.hpp"
python3 "$check" "$work/layers.txt" "$work" >/dev/null

printf '#include "low/a.hpp"\n\n#include "high/b.hpp"\n#include <high/b.hpp>\n#include "../high/b.hpp"\n#include "../../outside.hpp"\n' \
  >"$work/src/low/a.cpp"
mkdir -p "$work/src/stray"
printf '\n' >"$work/src/stray/c.cpp"
if python3 "$check" "$work/layers.txt" "$work" 2>"$work/err"; then
  echo "an upward include passed the check" >&2
  exit 1
fi
expected=(
  'src/low/a.cpp:3: #include "high/b.hpp" is in high, which low does not link'
  'src/low/a.cpp:4: #include <high/b.hpp> is in high, which low does not link'
  'src/low/a.cpp:5: #include "../high/b.hpp" is in high, which low does not link'
  'src/low/a.cpp:6: #include "../../outside.hpp" leaves src/'
  'src/stray/c.cpp: no layer holds this file'
)
for line in "${expected[@]}"; do
  grep -qF "$line" "$work/err" || { echo "not reported: $line" >&2; cat "$work/err" >&2; exit 1; }
done
[ "$(grep -c '^src/' "$work/err")" -eq "${#expected[@]}" ] ||
  { echo "unexpected reports:" >&2; cat "$work/err" >&2; exit 1; }
echo "ok"
