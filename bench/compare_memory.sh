#!/usr/bin/env bash
# Peak memory of one comparison with a huge answer, against the size of that answer.
# Usage: bench/compare_memory.sh <build-dir> [commits=95000] [full|minimal]
# Serves a GitLab comparison of <commits> commits (about 670 bytes each as GitLab writes them,
# or about 150 with only the fields the program reads: `minimal`) from the fake host and runs `verdrift report` on it, then on a one-commit comparison. The
# difference of the two peaks, divided by the answer's size, is what the answer costs.
set -euo pipefail

build=$(readlink -f "$1")
commits=${2:-95000}
shape=${3:-full}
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
