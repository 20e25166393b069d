#!/usr/bin/env bash
# Builds and runs every check: the format, the optimised build with every test (the end-to-end
# tests in tmux run here only), the clang AddressSanitizer + UndefinedBehaviorSanitizer build
# with the unit tests and a short run of each fuzz target, the ThreadSanitizer build of the
# concurrency tests, clang-tidy over the program with clang and libc++, and the clang + libc++
# syntax pass over the tools. Fails on any failure or report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh

jobs=$(nproc)
step() {
  local started=$SECONDS
  echo "== $1"
  shift
  "$@"
  echo "== done in $((SECONDS - started)) s"
}
build_and_test() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

step "format" scripts/check_format.sh
step "dev: build and every test" build_and_test dev
step "asan: build and unit tests" build_and_test asan
step "asan: each fuzz target for 30 s" scripts/fuzz.sh 30
step "tsan: build and the concurrency-labelled tests" build_and_test tsan
step "tidy: the program with clang-tidy, clang and libc++" scripts/check_tidy.sh build/dev
step "portability: the tools with clang and libc++" scripts/check_portability.sh build/dev tools
