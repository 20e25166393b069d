#!/usr/bin/env bash
# Runs Verdrift against a local fake GitLab/GitHub with eight demo services: no network and
# no accounts needed. Builds first (like run.sh); everything it creates is removed on exit.
#   scripts/demo.sh                       the interface (its discovery wizard finds two more)
#   scripts/demo.sh report [--format F]   `verdrift report` on the demo services
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -gt 0 && "$1" != report ]]; then
  echo "usage: scripts/demo.sh [report [--format text|markdown|json] [NAME ...]]" >&2
  exit 2
fi
scripts/install_deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target verdrift verdrift-fake-host >&2
root="$PWD"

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
base="http://127.0.0.1:$port"
mkdir -p "$work/home/.verdrift"
sed "s|{base_url}|$base|g" demo/verdrift.yaml.in >"$work/home/.verdrift/verdrift.yaml"

run() {
  (cd "$work" && env HOME="$work/home" GITLAB_ACCESS_TOKEN=demo-gitlab-token \
    GITHUB_ACCESS_TOKEN=demo-github-token VERDRIFT_NO_SELF_UPDATE=1 \
    "$root/build/release/verdrift" "$@")
}

if [[ $# -gt 0 ]]; then
  status=0
  run "$@" || status=$?
  exit "$status"
fi

cat <<TEXT
The demo's GitLab and GitHub both answer at $base
To try the discovery wizard (d), give it that address as the repository base URL
(GitLab or GitHub) and these version URL templates:
  QA:   $base/versions/{servicename}/qa
  PROD: $base/versions/{servicename}/prod
It finds two services not configured yet: fraud-scoring and storefront-api.
TEXT
if [[ -t 0 ]]; then
  read -r -p "Press Enter to start..." _
fi
run
