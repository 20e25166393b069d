#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over every source of src/, its own headers included, with the
# flags of a configured build and libc++ (the standard library macOS ships), so that it is also
# the check that the program compiles with clang and libc++. Prints the findings and exits
# non-zero on any.
#
# Usage: scripts/check_tidy.sh [build-dir] [file...]
#   build-dir  a configured build with compile_commands.json (default: build/dev)
#   file       only these sources (default: every .cpp under src/)
# Environment: JOBS (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/dev}
shift || true
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "no compile_commands.json in $build_dir: configure it first" >&2
  exit 2
fi
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
[ -n "$tidy" ] || { echo "run-clang-tidy not found (scripts/install_deps.sh)" >&2; exit 2; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.cpp')
fi
# run-clang-tidy takes regexes; anchor each file so that one never matches another.
patterns=()
for file in "${files[@]}"; do patterns+=("$(pwd)/${file//./\\.}\$"); done
"$tidy" -quiet -extra-arg=-stdlib=libc++ -p "$build_dir" -j "${JOBS:-$(nproc)}" "${patterns[@]}"
