#!/usr/bin/env bash
# Peak memory of comparisons with huge answers.
# Usage: bench/compare_memory.sh <build-dir> [commits=95000] [full|minimal] [overview]
# Serves a GitLab comparison of <commits> commits (about 670 bytes each as GitLab writes them,
# or about 150 with only the fields the program reads: `minimal`) from the fake host.
# By default runs `verdrift report` on it, then on a one-commit comparison: the difference of
# the two peaks, divided by the answer's size, is what the answer costs.
# With `overview`, runs the interface in tmux over 40 services with that answer, opens the
# release overview (a), waits until every row is answered, closes it (Esc) and quits (Esc):
# prints the peak, the memory still held once the overview is closed, and the time from the
# quitting key to the end of the process.
set -euo pipefail

build=$(readlink -f "$1")
commits=${2:-95000}
shape=${3:-full}
mode=${4:-report}
overview_services=40
work=$(mktemp -d)
host_pid=
trap '[ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

python3 - "$work" "$commits" "$shape" <<'PY'
import json, sys
work, count, shape = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def commit(i):
    sha = f"{i:040x}"
    if shape == "minimal":
        return {"id": sha, "short_id": sha[:8], "title": f"Change {i}", "author_name": "Dana",
                "parent_ids": [f"{i + 1:040x}"]}
    return {"id": sha, "short_id": sha[:8], "created_at": "2026-12-10T08:31:02.000+01:00",
            "parent_ids": [f"{i + 1:040x}"], "title": f"Change number {i} of the billing rounding",
            "message": f"Change number {i} of the billing rounding\n", "author_name": "Dana Ruiz",
            "author_email": "dana@acme.test", "authored_date": "2026-12-10T08:31:02.000+01:00",
            "committer_name": "Dana Ruiz", "committer_email": "dana@acme.test",
            "committed_date": "2026-12-10T08:31:02.000+01:00", "trailers": {},
            "extended_trailers": {},
            "web_url": f"https://gitlab.acme.test/acme/billing/-/commit/{sha}"}

for name, n in (("huge", count), ("tiny", 1)):
    with open(f"{work}/compare-{name}.json", "w") as out:
        out.write('{"commit": null, "commits": [')
        for i in range(n):
            if i: out.write(",")
            json.dump(commit(i), out)
        out.write('], "diffs": [], "compare_timeout": false, "compare_same_ref": false,'
                  ' "web_url": "https://gitlab.acme.test/acme/billing/-/compare/a...b"}')

routes = []
for name, project in (("huge", 1), ("tiny", 2)):
    routes += [
        {"path": f"/versions/{name}/qa", "body": {"version": "bbbbbbbb"}},
        {"path": f"/versions/{name}/prod", "body": {"version": "aaaaaaaa"}},
        {"path": f"/api/v4/projects/{project}", "body": {"id": project, "name": name,
          "default_branch": "main", "web_url": f"https://gitlab.acme.test/acme/{name}"}},
        {"path": f"/api/v4/projects/{project}/repository/branches/main",
         "body": {"name": "main", "commit": commit(count + 1)}},
        # Production runs nothing QA lacks: the comparison the other way round is empty.
        {"path": f"/api/v4/projects/{project}/repository/compare",
         "query": [["from", "bbbbbbbb"], ["to", "aaaaaaaa"]],
         "body": {"commit": None, "commits": [], "diffs": [], "compare_timeout": False,
                  "compare_same_ref": False}},
        {"path": f"/api/v4/projects/{project}/repository/compare",
         "body_file": f"compare-{name}.json"},
    ]
with open(f"{work}/scenario.json", "w") as out:
    json.dump({"routes": routes}, out)
PY

mkfifo "$work/port"
"$build/tools/verdrift-fake-host" "$work/scenario.json" >"$work/port" &
host_pid=$!
read -r port <"$work/port"

mkdir -p "$work/home/.verdrift"

if [ "$mode" = overview ]; then
  for i in $(seq 1 "$overview_services"); do
    cat <<YAML
  - name: service-$i
    qa_url: http://127.0.0.1:$port/versions/huge/qa
    prod_url: http://127.0.0.1:$port/versions/huge/prod
    repository:
      type: gitlab
      repository_url: http://127.0.0.1:$port
      project_id: 1
YAML
  done | { echo "services:"; cat; } >"$work/home/.verdrift/verdrift.yaml"

  socket="verdrift-bench-$$"
  tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
  trap 'tmux_ kill-server 2>/dev/null; [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
  tmux_ new-session -d -s bench -x 160 -y $((overview_services + 20)) -c "$work" \
    "env HOME=$work/home GITLAB_ACCESS_TOKEN=bench VERDRIFT_NO_SELF_UPDATE=1 \
     /usr/bin/time -f %M -o $work/peak $build/verdrift; echo EXITED; sleep 600"
  screen() { tmux_ capture-pane -p -t bench; }
  wait_for() {  # a text on the screen, up to 120 s
    for _ in $(seq 1 12000); do screen | grep -q "$1" && return 0; sleep 0.01; done
    echo "timed out waiting for: $1" >&2; screen >&2; exit 1
  }
  wait_for "service-1"
  # The pane's shell runs time, which runs the program.
  pid=$(pgrep -P "$(pgrep -P "$(tmux_ display -p -t bench '#{pane_pid}')")")
  started=$(date +%s.%N)
  tmux_ send-keys -t bench a
  wait_for "$overview_services of $overview_services answered"
  answered=$(date +%s.%N)
  tmux_ send-keys -t bench Escape
  while screen | grep -q "answered"; do sleep 0.01; done
  sleep 1
  held=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  quit_key=$(date +%s.%N)
  tmux_ send-keys -t bench Escape
  while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
  quit_done=$(date +%s.%N)
  wait_for EXITED
  body=$(stat -c %s "$work/compare-huge.json")
  awk -v body="$body" -v n="$commits" -v s="$overview_services" -v peak="$(tail -n 1 "$work/peak")" \
      -v held="$held" -v t0="$started" -v t1="$answered" -v q0="$quit_key" -v q1="$quit_done" 'BEGIN {
    printf "overview: %d services, each comparison %d commits, %.1f MiB\n", s, n, body / 1048576
    printf "every row answered after %.1f s\n", t1 - t0
    printf "peak RSS: %.1f MiB\n", peak / 1024
    printf "RSS with the overview closed: %.1f MiB\n", held / 1024
    printf "quitting took %.3f s\n", q1 - q0
  }'
  exit 0
fi

for project in 1 2; do
  name=$([ $project = 1 ] && echo huge || echo tiny)
  cat <<YAML
  - name: $name
    qa_url: http://127.0.0.1:$port/versions/$name/qa
    prod_url: http://127.0.0.1:$port/versions/$name/prod
    repository:
      type: gitlab
      repository_url: http://127.0.0.1:$port
      project_id: $project
YAML
done | { echo "services:"; cat; } >"$work/home/.verdrift/verdrift.yaml"

peak_kib() {
  (cd "$work" && env HOME="$work/home" GITLAB_ACCESS_TOKEN=bench VERDRIFT_NO_SELF_UPDATE=1 \
    /usr/bin/time -f '%M' -o "$work/peak" "$build/verdrift" report --format text "$1" >/dev/null)
  tail -n 1 "$work/peak"
}
body=$(stat -c %s "$work/compare-huge.json")
tiny=$(peak_kib tiny)
huge=$(peak_kib huge)
awk -v body="$body" -v tiny="$tiny" -v huge="$huge" -v n="$commits" 'BEGIN {
  mib = 1024 * 1024
  printf "answer: %d commits, %.1f MiB\n", n, body / mib
  printf "peak RSS: %.1f MiB with it, %.1f MiB with a one-commit answer\n", huge / 1024, tiny / 1024
  printf "the answer costs %.1f MiB = %.2f times its size\n", (huge - tiny) / 1024, (huge - tiny) * 1024 / body
}'
