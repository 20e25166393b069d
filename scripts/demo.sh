#!/usr/bin/env bash
# Runs Verdrift against a local fake GitLab/GitHub with seven demo services: no network and
# no accounts needed. Builds first (like run.sh); everything it creates is removed on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target verdrift verdrift-fake-host

work="$(mktemp -d)"
host_pid=""
cleanup() {
  [[ -n "$host_pid" ]] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/port"
build/release/tools/verdrift-fake-host demo/scenario.json >"$work/port" &
host_pid=$!
read -r port <"$work/port"
mkdir -p "$work/home/.verdrift"
sed "s|{base_url}|http://127.0.0.1:$port|g" demo/verdrift.yaml.in >"$work/home/.verdrift/verdrift.yaml"

cd "$work"
env HOME="$work/home" GITLAB_ACCESS_TOKEN=demo-gitlab-token GITHUB_ACCESS_TOKEN=demo-github-token \
  VERDRIFT_NO_SELF_UPDATE=1 "$OLDPWD/build/release/verdrift"
