#!/usr/bin/env bash
# Builds the program (optimised) and runs it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target verdrift
exec build/release/verdrift "$@"
