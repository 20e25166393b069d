#!/usr/bin/env bash
# Checks that every source of the program and of its tools compiles with clang and libc++ (the
# toolchain macOS ships), syntax only: the same include paths and defines as the build, with the
# other compiler and the other standard library. Lists the files that fail and exits non-zero.
#
# Usage: scripts/check_portability.sh [build-dir [folder...]]
#   build-dir  a configured build whose compile_commands.json gives the flags (default:
#              build/dev, configured with the dev preset when it is missing)
#   folder     only the sources under these folders (default: src tools)
# Environment: CLANGXX (default clang++), JOBS (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

build_dir=${1:-build/dev}
folders=("${@:2}")
[ ${#folders[@]} -gt 0 ] || folders=(src tools)
if [ ! -f "$build_dir/compile_commands.json" ]; then
  if [ $# -gt 0 ]; then
    echo "no compile_commands.json in $build_dir: configure it first" >&2
    exit 2
  fi
  cmake --preset dev >/dev/null
fi
clangxx=${CLANGXX:-clang++}
command -v "$clangxx" >/dev/null || { echo "$clangxx not found (scripts/install_deps.sh)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One clang response file per source: its include paths and defines, then the source itself.
python3 - "$build_dir/compile_commands.json" "$source_dir" "$work" "${folders[@]}" <<'EOF'
import json, os, shlex, sys

commands, source_dir, work = sys.argv[1:4]
roots = tuple(os.path.join(source_dir, d.strip("/")) + os.sep for d in sys.argv[4:])
kept_prefixes = ("-I", "-D", "-U", "-isystem", "-std=")
seen = set()
for entry in json.load(open(commands)):
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not source.startswith(roots) or source in seen:
        continue
    seen.add(source)
    words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    flags, take_next = [], False
    for word in words[1:]:
        if take_next:
            flags.append(word)
            take_next = False
        elif word in ("-I", "-D", "-isystem"):
            flags.append(word)
            take_next = True
        elif word.startswith(kept_prefixes):
            flags.append(word)
    name = os.path.relpath(source, source_dir)
    with open(os.path.join(work, f"{len(seen):04d}.rsp"), "w") as out:
        out.write(" ".join(shlex.quote(w) for w in flags + ["-stdlib=libc++", "-fsyntax-only", source]))
        out.write("\n")
    with open(os.path.join(work, f"{len(seen):04d}.name"), "w") as out:
        out.write(name + "\n")
EOF

count=$(find "$work" -name '*.rsp' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "no sources of ${folders[*]} in $build_dir/compile_commands.json" >&2
  exit 2
fi

# Each check leaves a .failed marker and its diagnostics beside its response file.
check_one() {
  local rsp=$1
  if ! "$CLANGXX" "@$rsp" >"${rsp%.rsp}.log" 2>&1; then
    touch "${rsp%.rsp}.failed"
  fi
}
export -f check_one
export CLANGXX=$clangxx

find "$work" -name '*.rsp' -print0 | sort -z |
  xargs -0 -n1 -P "${JOBS:-$(nproc)}" bash -c 'check_one "$1"' _

failed=()
for marker in "$work"/*.failed; do
  [ -e "$marker" ] || continue
  base=${marker%.failed}
  name=$(cat "$base.name")
  failed+=("$name")
  echo "== $name"
  cat "$base.log"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "${#failed[@]} of $count files do not compile with $clangxx and libc++:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "All $count files compile with $clangxx and libc++."
