#!/usr/bin/env bash
# The release overview against a fake GitLab/GitHub serving 30 services: rows filling in as
# the answers come (one slow service holding up nobody), every column and error text, the
# three orders, moving the highlight, Enter showing a held answer without asking again,
# answers held while the overview is closed, the search filter, copying every pending log,
# retrieving again, closing and quitting with requests in flight, and a page move in a short
# terminal.
set -euo pipefail

binary="$(realpath "$1")"
name=overview
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

# The host's answers, the services config, and what the overview must show for them.
expected="$work/expected"
python3 - "$expected" <<'PY'
import hashlib
import json
import os
import sys

out = sys.argv[1]
os.makedirs(out)


def sha(*parts):
    return hashlib.sha1("/".join(map(str, parts)).encode()).hexdigest()


# name, host, pending commits, main moved on past QA, a merged topic among them, failure
SERVICES = [
    ("accounts", "gitlab", 3, False, False, None),
    ("Billing", "github", 7, True, True, None),
    ("catalog", "gitlab", 0, False, False, None),
    ("Checkout", "github", 1, True, False, None),
    ("crashy", "gitlab", 0, False, False, "compare_500"),
    ("delivery", "github", 4, False, False, None),
    ("Emails", "gitlab", 2, True, False, None),
    ("fraud", "github", 0, True, False, None),
    ("Garbled", "github", 0, False, False, "version_garbage"),
    ("ghost", "gitlab", 0, False, False, "version_404"),
    ("hubcrash", "github", 0, False, False, "compare_500"),
    ("identity", "gitlab", 5, False, True, None),
    ("Inventory", "github", 6, False, False, None),
    ("invoices", "gitlab", 1, False, False, None),
    ("ledger", "gitlab", 12, True, True, None),
    ("loyalty", "github", 2, False, False, None),
    ("Maps", "gitlab", 3, True, False, None),
    ("notifications", "github", 0, False, False, None),
    ("orders", "gitlab", 8, False, False, None),
    ("Payments", "github", 9, True, True, None),
    ("pricing", "gitlab", 0, False, False, None),
    ("Quotes", "github", 1, False, False, None),
    ("ratings", "gitlab", 4, True, False, None),
    ("Search", "github", 2, False, True, None),
    ("shipping", "gitlab", 6, False, False, None),
    ("slowpoke", "gitlab", 2, True, False, "slow"),
    ("Tax", "github", 0, False, False, None),
    ("uploads", "gitlab", 10, False, False, None),
    ("Vault", "github", 3, True, False, None),
    ("wishlist", "gitlab", 5, False, False, None),
]
FAVORITES = ["wishlist", "Maps"]
# Versions reported as full hashes: they match the branch's full id, not its short id.
FULL_VERSIONS = {"Inventory", "uploads"}
SEARCH = "ING"
VERSION_ERROR = "Error when calling URL to get service deployed hashes!"
WHEN = "2026-12-10T09:12:44.000+01:00"


def version(value, build):
    return {"version": value, "build": {"number": build, "date": "2026-12-15T16:02:11Z"},
            "status": "UP"}


def gitlab_commit(commit):
    return {"id": commit["id"], "short_id": commit["id"][:8], "created_at": WHEN,
            "parent_ids": commit["parents"], "title": commit["title"],
            "message": commit["title"] + "\n", "author_name": commit["author"],
            "author_email": "dev@acme.test", "authored_date": WHEN,
            "committer_name": commit["author"], "committer_email": "dev@acme.test",
            "committed_date": WHEN, "trailers": {}, "extended_trailers": {},
            "web_url": f"https://gitlab.acme.test/-/commit/{commit['id']}"}


def github_commit(name, commit):
    return {"url": f"https://api.github.acme.test/repos/acme/{name}/commits/{commit['id']}",
            "sha": commit["id"], "node_id": "C_" + commit["id"][:10],
            "html_url": f"https://github.acme.test/acme/{name}/commit/{commit['id']}",
            "commit": {"author": {"name": commit["author"], "email": "dev@acme.test",
                                  "date": "2026-12-10T08:12:44Z"},
                       "committer": {"name": "GitHub", "email": "noreply@github.acme.test",
                                     "date": "2026-12-10T08:12:44Z"},
                       "message": commit["title"], "comment_count": 0},
            "parents": [{"sha": p, "url": "", "html_url": ""} for p in commit["parents"]]}


def gitlab_routes(name, project_id, prod, qa, commits, main_head, failure):
    compare = {"path": f"/api/v4/projects/{project_id}/repository/compare",
               "query": [["from", prod], ["to", qa]]}
    if failure == "compare_500":
        return [dict(compare, status=500, body={"message": "500 Internal Server Error"})]
    compare["body"] = {
        "commit": gitlab_commit(commits[-1]) if commits else None,
        "commits": [gitlab_commit(c) for c in commits], "diffs": [], "compare_timeout": False,
        "compare_same_ref": not commits,
        "web_url": f"https://gitlab.acme.test/acme/{name}/-/compare/{prod}...{qa}"}
    # Production runs nothing QA lacks.
    reverse = {"path": compare["path"], "query": [["from", qa], ["to", prod]],
               "body": {"commit": None, "commits": [], "diffs": [], "compare_timeout": False,
                        "compare_same_ref": False}}
    project = {"id": project_id, "name": name, "path": name.lower(),
               "path_with_namespace": f"acme/{name.lower()}", "default_branch": "main",
               "visibility": "private", "web_url": f"https://gitlab.acme.test/acme/{name.lower()}"}
    last = gitlab_commit({"id": main_head, "title": "Latest on main", "author": "Release Train",
                          "parents": []})
    return [compare] + ([reverse] if qa != prod else []) + [
            {"path": f"/api/v4/projects/{project_id}", "body": project},
            {"path": f"/api/v4/projects/{project_id}/repository/branches/main",
             "body": {"name": "main", "merged": False, "protected": True, "default": True,
                      "commit": last}}]


def github_routes(name, prod, qa, commits, main_head, failure):
    compare = {"path": f"/repos/acme/{name}/compare/{prod}...{qa}"}
    if failure == "compare_500":
        return [dict(compare, status=500, body={"message": "Server Error"})]
    compare["body"] = {
        "html_url": f"https://github.acme.test/acme/{name}/compare/{prod}...{qa}",
        "status": "ahead" if commits else "identical", "ahead_by": len(commits), "behind_by": 0,
        "total_commits": len(commits), "commits": [github_commit(name, c) for c in commits],
        "files": []}
    project = {"id": 9000 + len(name), "node_id": "R_kgDO", "name": name,
               "full_name": f"acme/{name}", "private": True,
               "owner": {"login": "acme", "id": 77},
               "html_url": f"https://github.acme.test/acme/{name}", "default_branch": "main"}
    last = {"sha": main_head, "node_id": "C_x",
            "commit": {"author": {"name": "Release Train", "email": "rt@acme.test",
                                  "date": "2026-12-15T10:00:00Z"},
                       "message": "Latest on main"},
            "url": "", "html_url": "", "comments_url": "", "author": None, "committer": None,
            "parents": []}
    return [compare,
            {"path": f"/repos/acme/{name}", "body": project},
            {"path": f"/repos/acme/{name}/branches/main",
             "body": {"name": "main", "commit": last, "_links": {}, "protected": True,
                      "protection": {}, "protection_url": ""}}]


routes = []
config = ["services:"]
rows = {}      # name -> the row's words as shown
pending = {}   # name -> pending commits, for the answered services
behind = {}
logs = {}
requests = 0

for number, (name, host, count, main_moved, merge, failure) in enumerate(SERVICES, start=1):
    project_id = 100 + number
    hash_length = 40 if name in FULL_VERSIONS else 8
    prod = sha(name, "prod")[:hash_length]
    # Oldest first, as the hosts send them; the newest is what QA runs.
    commits = []
    parent = sha(name, "prod")
    for k in range(count - 1 if merge else count):
        commits.append({"id": sha(name, "c", k), "title": f"{name} change {k + 1}",
                        "author": f"Dev {k % 3}", "parents": [parent]})
        parent = commits[-1]["id"]
    if merge:
        topic = {"id": sha(name, "topic"), "title": f"{name} topic work",
                 "author": "Topic Author", "parents": [parent]}
        commits.append(topic)
        commits.append({"id": sha(name, "merge"), "title": f"Merge branch 'topic' of {name}",
                        "author": "Merge Bot", "parents": [parent, topic["id"]]})
        parent = commits[-1]["id"]
    qa = parent[:hash_length]
    main_head = sha(name, "main") if main_moved else parent

    config += [f"  - name: {name}",
               f"    qa_url: {{base_url}}/versions/{name}/qa",
               f"    prod_url: {{base_url}}/versions/{name}/prod",
               "    repository:",
               f"      type: {host}",
               "      repository_url: {base_url}"]
    if host == "gitlab":
        config.append(f"      project_id: {project_id}")
    else:
        config += ["      owner: acme", f"      project_name: {name}"]

    qa_route = {"path": f"/versions/{name}/qa", "body": version(qa, 800 + number)}
    prod_route = {"path": f"/versions/{name}/prod", "body": version(prod, 700 + number)}
    if failure == "slow":
        qa_route["gate"] = name  # answers once the test opens the gate
    elif failure == "version_404":
        qa_route = {"path": f"/versions/{name}/qa", "status": 404, "text": "no such service"}
    elif failure == "version_garbage":
        prod_route = {"path": f"/versions/{name}/prod", "text": "<html>maintenance</html>"}
    routes += [qa_route, prod_route]
    requests += 2
    if failure in ("version_404", "version_garbage"):
        rows[name] = [name, "-", "-", "-", "-", VERSION_ERROR, "·", "AGE"]
        logs[name] = f"Service: {name}\nError: {VERSION_ERROR}\n"
        continue

    if host == "gitlab":
        routes += gitlab_routes(name, project_id, prod, qa, commits, main_head, failure)
    else:
        routes += github_routes(name, prod, qa, commits, main_head, failure)
    if failure == "compare_500":
        requests += 1
        rows[name] = [name, "-", "-", "-", "-", f"Error when calling {host.capitalize()}!", "·",
                      "AGE"]
        logs[name] = f"Service: {name}\nError: Error when calling {host.capitalize()}!\n"
        continue
    requests += 3
    if host == "gitlab" and qa != prod:
        requests += 1  # the comparison the other way round

    # What the git panel lists: newest first, merged-in heads left out.
    heads = {p for c in commits for p in c["parents"][1:]}
    kept = [c for c in reversed(commits) if c["id"] not in heads]
    assert len(kept) == count, name
    pending[name] = count
    behind[name] = not main_head.startswith(qa)
    rows[name] = [name, qa[:8], prod[:8], str(count), "behind" if behind[name] else "yes", "done",
                  "·", "AGE"]
    logs[name] = "".join(
        [f"Service: {name}\n", f"QA: {qa}\n", f"Production: {prod}\n",
         "Commits in QA not released in production:\n"] +
        [f"[{c['author']}] - {c['title']} ({c['id'][:8]})\n" for c in kept])

listed = sorted((s[0] for s in SERVICES), key=lambda n: (n not in FAVORITES, n.lower()))
most_pending = sorted(listed, key=lambda n: (n not in pending, -pending.get(n, 0)))
behind_first = sorted(listed, key=lambda n: not behind.get(n, False))


def write(file, text):
    with open(os.path.join(out, file), "w") as f:
        f.write(text)


def lines(items):
    return "".join(f"{item}\n" for item in items)


write("scenario.json", json.dumps({"routes": routes}))
write("verdrift.yaml.in", lines(config))
write("preferences.json", json.dumps({"favorites": {"set": FAVORITES}}))
write("order_list", lines(listed))
write("order_pending", lines(most_pending))
write("order_behind", lines(behind_first))
write("rows", lines(" ".join(rows[n]) for n in listed))
write("pending", lines(f"{n} {c}" for n, c in pending.items()))
write("requests", f"{requests}\n")
write("search", SEARCH)
write("order_search", lines(n for n in listed if SEARCH.lower() in n.lower()))
# One log per service with pending commits or a failure, in the order shown, a blank line
# between. A failure's reason (after " — ") is left out here and checked apart.
write("clip_pending_order",
      "\n".join(logs[n] for n in most_pending if pending.get(n) or n not in pending))
PY

start_fake_host "$expected/scenario.json"
mkdir -p "$work/home/.verdrift"
sed "s|{base_url}|$base|g" "$expected/verdrift.yaml.in" >"$work/home/.verdrift/verdrift.yaml"
cp "$expected/preferences.json" "$work/home/.verdrift/preferences.json"

cat >"$work/bin/xclip" <<SCRIPT
#!/bin/sh
cat >"$work/clip"
SCRIPT
chmod +x "$work/bin/xclip"

requests_sent() { wc -l <"$work/requests"; }
round="$(cat "$expected/requests")"  # requests of one retrieval of every service

# $1: what is awaited; then a command that succeeds once it holds, run again on every try
# (so it must read the screen itself, not be handed a value read once).
wait_until() {
  local what="$1"
  shift
  for _ in $(seq 1 100); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting until $what"
}

# The overview's rows as shown, one per line, as single-spaced words without the highlight;
# an answer's age (how long a run takes varies) reads AGE.
overview_lines() {
  screen | awk '/^│  Service +QA +Production +Pending +Main +State/ { on = 1; next }
                on && /^└/ { exit }
                on' | sed -e 's/│$//'
}
overview_rows() {
  overview_lines | sed -E 's/^│(> |  )//' | awk 'NF { $1 = $1; print }' |
    sed -E 's/ · (just now|[0-9]+ (min|h|d) ago)$/ · AGE/'
}
highlighted() { overview_lines | grep '^│> ' | awk '{ print $2 }'; }

rows_are() { [[ "$(overview_rows)" == "$(cat "$1")" ]]; }
names_are() { [[ "$(overview_rows | cut -d' ' -f1)" == "$(cat "$1")" ]]; }
highlight_is() { [[ "$(highlighted)" == "$1" ]]; }
highlight_left() {  # some row other than $1 is highlighted
  local now
  now="$(highlighted)"
  [[ -n "$now" && "$now" != "$1" ]]
}
rows_shown_are() { [[ "$(overview_rows | wc -l)" -eq "$1" ]]; }
requests_are() { [[ "$(requests_sent)" -eq "$1" ]]; }
expect_rows() {  # $1: the file of the expected rows, $2: "rows" or "names"
  local kind="${2:-rows}"
  for _ in $(seq 1 100); do
    if "${kind}_are" "$1"; then return 0; fi
    sleep 0.1
  done
  echo "--- expected $kind ---" >&2
  cat "$1" >&2
  fail "the overview's $kind differ from $(basename "$1")"
}
# No request goes out for a while after a key that must not send any.
expect_no_request_since() {
  sleep 0.3
  [[ "$(requests_sent)" -eq "$1" ]] || fail "$(($(requests_sent) - $1)) requests were sent"
}

select_row() {  # moves the overview's highlight onto service $1
  local names from to
  names="$(overview_rows | cut -d' ' -f1)"
  from="$(grep -nxF -- "$(highlighted)" <<<"$names" | cut -d: -f1)"
  to="$(grep -nxF -- "$1" <<<"$names" | cut -d: -f1)"
  [[ -n "$from" && -n "$to" ]] || fail "no overview row for $1"
  while ((from < to)); do keys Down; from=$((from + 1)); done
  while ((from > to)); do keys Up; from=$((from - 1)); done
  wait_until "$1 is highlighted" highlight_is "$1"
}

git_rows() { screen | grep -cE '│(> |  )\[' || true; }
shows() { screen | grep -qE -- "$1"; }
# In one look at the screen: every row answered but the slow one.
only_slowpoke_waits() {
  local now
  now="$(screen)"
  grep -qF "29 of 30 answered" <<<"$now" &&
    grep -qE '^│[> ] slowpoke +- +- +- +- +waiting…' <<<"$now"
}
git_rows_are() { [[ "$(git_rows)" -eq "$1" ]]; }
pending_of() { awk -v name="$1" '$1 == name { print $2 }' "$expected/pending"; }

start() {  # $1: the terminal's height
  launch "$1" DISPLAY=:99 GITLAB_ACCESS_TOKEN=gl-token GITHUB_ACCESS_TOKEN=gh-token
  wait_for "Services"
  wait_for "No service selected"
}

start 45

# ---- rows fill in as the answers come; the slow service holds up nobody ----------------
keys a
wait_for "Release overview ─ "
wait_until "the header line is shown" shows '│  Service +QA +Production +Pending +Main +State'
wait_for "Release overview ─ 29 of 30 answered ─ order: list "
wait_until "the slow service is the one waiting" only_slowpoke_waits
expect_rows "$expected/order_list" names  # favorites first, then by lower-cased name
wait_until "the first row is highlighted" highlight_is Maps

# Closed before the slow answer: it is taken in the background and held.
keys Escape
wait_gone "Release overview"
wait_for "No service selected"
open_gate slowpoke
wait_until "every request of the first round is sent" requests_are "$round"
keys a
wait_for "30 of 30 answered ─ order: list "
expect_rows "$expected/rows"
expect_no_request_since "$round"

# ---- the orders, and copying the logs in the order shown --------------------------------
keys s
wait_for "30 of 30 answered ─ order: most pending first "
expect_rows "$expected/order_pending" names
[[ "$(overview_rows | head -1 | cut -d' ' -f1)" == ledger ]] || fail "ledger has the most pending"
keys c
wait_for "Copied to clipboard!"
sed 's/^\(Error: .*\) — .*/\1/' "$work/clip" >"$work/clip_without_reasons"
cmp -s "$work/clip_without_reasons" "$expected/clip_pending_order" ||
  fail "clipboard differs: $(diff "$expected/clip_pending_order" "$work/clip_without_reasons" |
    head -20)"
ghost_error="Error: Error when calling URL to get service deployed hashes! — QA: HTTP 404 from"
grep -qxF "$ghost_error $base/versions/ghost/qa" "$work/clip" ||
  fail "the copy lacks ghost's reason: $(grep -A1 'Service: ghost' "$work/clip")"
hubcrash_error="Error: Error when calling Github! — HTTP 500 from $base/repos/acme/hubcrash/"
grep -qF "$hubcrash_error" "$work/clip" ||
  fail "the copy lacks hubcrash's reason: $(grep -A1 'Service: hubcrash' "$work/clip")"
keys x
wait_gone "Copied to clipboard!"
wait_for "order: most pending first "
keys s
wait_for "30 of 30 answered ─ order: QA behind main first "
expect_rows "$expected/order_behind" names
keys s
wait_for "30 of 30 answered ─ order: list "
expect_rows "$expected/rows"
wait_until "the highlight follows its row through the orders" highlight_is Maps

# Up and Down wrap around; a page move stops at the ends.
keys Up
wait_until "Up wraps to the last row" highlight_is Vault
keys Down
wait_until "Down wraps to the first row" highlight_is Maps
keys PageDown
wait_until "PageDown stops at the last row" highlight_is Vault
keys PageUp
wait_until "PageUp stops at the first row" highlight_is Maps

# ---- Enter shows a held answer as a retrieval would, without asking again ---------------
# ledger and Payments drop a merged-in topic commit, Inventory reports full hashes, catalog
# has nothing pending.
for service in ledger Payments Inventory catalog; do
  sent="$(requests_sent)"
  select_row "$service"
  keys Enter
  wait_gone "Release overview"
  wait_for "Service: $service"
  wait_for "│> $service"
  pending="$(pending_of "$service")"
  wait_until "the git panel of $service lists $pending rows" git_rows_are "$pending"
  keys a  # reopening asks for nothing either
  wait_for "30 of 30 answered"
  expect_no_request_since "$sent"
  wait_until "reopening starts at the first row" highlight_is Maps
done

# On a failed row Enter shows that service's own error, never the last service's panels.
select_row crashy
keys Enter
wait_gone "Release overview"
wait_for "│> crashy"
wait_for "Error when calling Gitlab!"
keys x
wait_gone "Error when calling Gitlab!"
wait_for "No service selected"
expect_absent "Service: catalog"
expect_no_request_since "$round"

# ---- the search filter lists only the matching services, from held answers --------------
keys "\\"
keys -l "$(cat "$expected/search")"
keys Enter
keys a
search_count="$(wc -l <"$expected/order_search")"
wait_for "$search_count of $search_count answered"
expect_rows "$expected/order_search" names
expect_no_request_since "$round"
keys Escape
wait_gone "Release overview"
keys "\\"
for _ in $(seq 1 "$(wc -c <"$expected/search")"); do keys BSpace; done
keys Enter
wait_for "│  ⭐ wishlist"

# ---- r retrieves every row again; Enter on a row still waiting selects it, panels empty --
keys a
wait_for "30 of 30 answered"
expect_no_request_since "$round"
wait_until "reopening starts at the first row" highlight_is Maps
select_row slowpoke
keys r
wait_for "29 of 30 answered"
wait_until "slowpoke keeps the highlight" shows '^│> slowpoke +- +- +- +- +waiting…'
keys Enter
wait_gone "Release overview"
wait_for "│> slowpoke"
wait_for "No service selected"
expect_absent "Data is being retrieved..."
open_gate slowpoke
wait_until "every request of the second round is sent" requests_are $((2 * round))
keys a
wait_for "30 of 30 answered ─ order: list "
expect_rows "$expected/rows"
expect_no_request_since $((2 * round))

# ---- Esc closes the overview, a second one quits at once, also with requests in flight ---
keys r
wait_for "29 of 30 answered"
keys Escape
wait_gone "Release overview"
wait_for "No service selected"
keys a  # still running
wait_for "Release overview ─ "
keys Escape
wait_gone "Release overview"
escape_quits_at_once

# ---- a page move goes one screenful ------------------------------------------------------
# Too short for every row: the application's top line takes 1 row (no title below 30 rows),
# the overview's borders and header 3 more.
height=25
shown=$((height - 4))
start "$height"
keys a
wait_for "Release overview ─ "
wait_until "the overview lists $shown rows" rows_shown_are "$shown"
wait_until "the first row is highlighted" highlight_is Maps
keys PageDown
wait_until "PageDown moves the highlight" highlight_left Maps
position="$(grep -nxF -- "$(highlighted)" "$expected/order_list" | cut -d: -f1)"
# The last row shown, or the first one below it; never past rows the user has not seen.
((position == shown || position == shown + 1)) ||
  fail "PageDown went from row 1 to row $position with $shown rows shown"
keys PageUp
wait_until "PageUp goes back to the first row" highlight_is Maps
keys Escape
wait_gone "Release overview"
keys Escape
wait_for "EXITED 0"
echo "PASS"
