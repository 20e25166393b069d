#!/usr/bin/env bash
# Peak memory and time of `verdrift report` against a GitLab host whose comparison answer
# never ends, in each place the reading can be caught: padding before the list, one commit
# without end, white space inside the list, and the diffs after a whole list. Each run must
# fail the service with a reason well within the request deadline, in bounded memory.
# Usage: bench/endless_compare.sh <build-dir>
set -euo pipefail

build=$(readlink -f "$1")
work=$(mktemp -d)
host_pid=
trap '[ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
commit = {"id": "a" * 40, "short_id": "aaaaaaaa", "title": "Change", "author_name": "Dana",
          "parent_ids": ["b" * 40]}
whole = json.dumps(commit)
# (service, body sent first, then repeated without end)
shapes = [
    ("padding", '{"pad":"', "A"),
    ("commit", '{"commits":[{"id":"' + "a" * 40 + '","title":"', "A"),
    ("spaces", '{"commits":[' + whole + ',', " \n"),
    ("diffs", '{"commit":null,"commits":[' + whole + '],"diffs":[', '{"diff":"+x\\n"},'),
]
routes = []
for project, (name, start, filler) in enumerate(shapes, start=1):
    routes += [
        {"path": f"/versions/{name}/qa", "body": {"version": "bbbbbbbb"}},
        {"path": f"/versions/{name}/prod", "body": {"version": "aaaaaaaa"}},
        {"path": f"/api/v4/projects/{project}", "body": {"id": project, "name": name,
          "default_branch": "main"}},
        {"path": f"/api/v4/projects/{project}/repository/branches/main",
         "body": {"name": "main", "commit": commit}},
        {"path": f"/api/v4/projects/{project}/repository/compare", "text": start,
         "headers": {"Content-Type": "application/json"}, "repeat": filler},
    ]
with open(f"{work}/scenario.json", "w") as out:
    json.dump({"routes": routes}, out)
with open(f"{work}/services.yaml", "w") as out:
    out.write("services:\n")
    for project, (name, _, _) in enumerate(shapes, start=1):
        out.write(f"""  - name: {name}
    qa_url: http://127.0.0.1:PORT/versions/{name}/qa
    prod_url: http://127.0.0.1:PORT/versions/{name}/prod
    repository:
      type: gitlab
      repository_url: http://127.0.0.1:PORT
      project_id: {project}
""")
PY

mkfifo "$work/port"
"$build/tools/verdrift-fake-host" "$work/scenario.json" >"$work/port" &
host_pid=$!
read -r port <"$work/port"
mkdir -p "$work/home/.verdrift"
sed "s/PORT/$port/g" "$work/services.yaml" >"$work/home/.verdrift/verdrift.yaml"

printf '%-8s %8s %9s %6s  %s\n' answer peak seconds status reason
for name in padding commit spaces diffs; do
  status=0
  (cd "$work" && env HOME="$work/home" GITLAB_ACCESS_TOKEN=bench VERDRIFT_NO_SELF_UPDATE=1 \
    /usr/bin/time -f '%M %e' -o "$work/usage" "$build/verdrift" report --format text "$name" \
    >"$work/out" 2>"$work/err") || status=$?
  read -r peak seconds < <(tail -n 1 "$work/usage")
  reason=$(grep -m1 -o 'client::gitlab [^ ]* .*' "$work/verdrift.log" | cut -d' ' -f3- | cut -c1-110)
  printf '%-8s %6.1f MiB %7s s %6s  %s\n' "$name" "$(echo "$peak / 1024" | bc -l)" "$seconds" \
    "$status" "${reason:-none logged}"
done
