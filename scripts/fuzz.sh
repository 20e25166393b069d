#!/usr/bin/env bash
# Builds the libFuzzer targets (they live in the clang ASan + UBSan preset, build/asan), replays
# every kept reproducer, then fuzzes each target for the given seconds (default 30), one after
# another.
# Usage: scripts/fuzz.sh [seconds] [target...]   (targets: the names of fuzz/*_fuzz.cpp)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
build="$root/build/asan"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi

cd "$root"
cmake --preset asan >/dev/null
cmake --build --preset asan --target "${targets[@]/#/fuzz_}" -j"${FUZZ_JOBS:-$(nproc)}"

# Host answers from the test fixtures, each behind the byte that picks its decoder.
seed_json() {
  local corpus=$1 index=0
  for fixture in gitlab/groups gitlab/group_projects gitlab/project gitlab/branch gitlab/compare \
                 github/user_orgs github/user_repos github/repo github/branch github/compare; do
    { printf "\\$(printf '%03o' "$index")"; cat "$root/tests/fixtures/$fixture.json"; } \
      >"$corpus/fixture-$index"
    index=$((index + 1))
  done
  cp "$root/tests/fixtures/github/org_repos.json" "$corpus/org_repos-raw"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for name in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$name"
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  [ -d "$root/fuzz/seeds/$name" ] && cp -n "$root/fuzz/seeds/$name"/* "$corpus/"
  [ "$name" = json_decoders ] && seed_json "$corpus"
  if [ -d "$root/fuzz/regressions/$name" ]; then
    echo "== $name: replaying kept reproducers"
    "$binary" "$root/fuzz/regressions/$name"/*
  fi
  echo "== $name: fuzzing for ${seconds}s"
  log="$build/fuzz/$name.log"
  if ! "$binary" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/$name-" "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz_$name found a problem; the input is in $build/fuzz/$name-*" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log"
done
