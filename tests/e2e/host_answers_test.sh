#!/usr/bin/env bash
# Answers real hosts send, each explained below the error popup's message: an empty GitLab
# repository (no default branch), commits whose parents are null or left out, a renamed
# GitHub repository (301), a rejected token (401), an organisation's single sign-on (403 with
# x-github-sso); and a rate-limited host, which is not asked again until its reset while the
# other hosts are, in the main screen, the release overview and the report.
set -euo pipefail

binary="$(realpath "$1")"
name=host_answers
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

reset=$(($(date +%s) + 3600))
resets_at="$(date -d "@$reset" +%H:%M)"
limit_text="rate limit reached; resets at $resets_at"

python3 - "$work" "$reset" <<'PY'
import json
import os
import sys

work, reset = sys.argv[1], sys.argv[2]
PROD = "9f8e7d6c"
QA = "c3d4e5f6"
WHEN = "2026-12-10T09:12:44.000+01:00"


def sha(text):
    return (text * 40)[:40]


def version(value):
    return {"version": value, "build": {"number": 7}, "status": "UP"}


def gitlab_commit(cid, title, parents):
    commit = {"id": sha(cid), "short_id": sha(cid)[:8], "created_at": WHEN, "title": title,
              "message": title + "\n", "author_name": "Dev", "author_email": "dev@acme.test",
              "authored_date": WHEN, "committer_name": "Dev", "committer_email": "dev@acme.test",
              "committed_date": WHEN, "web_url": "https://gitlab.acme.test/-/commit/" + sha(cid)}
    if parents != "absent":
        commit["parent_ids"] = parents
    return commit


gitlab_headers = lambda left: {"ratelimit-limit": "2000", "ratelimit-remaining": left}
routes = []
config = ["services:"]
for name in ["empty", "moved", "nullparents", "revoked", "sso", "throttled-a", "throttled-b"]:
    routes += [{"path": f"/versions/{name}/qa", "body": version(QA)},
               {"path": f"/versions/{name}/prod", "body": version(PROD)}]
    config += [f"  - name: {name}", f"    qa_url: {{base_url}}/versions/{name}/qa",
               f"    prod_url: {{base_url}}/versions/{name}/prod", "    repository:"]
    if name in ("empty", "nullparents"):
        config += ["      type: gitlab", "      repository_url: {base_url}",
                   f"      project_id: {11 if name == 'empty' else 12}"]
    elif name.startswith("throttled"):
        config += ["      type: github", "      repository_url: {limited_url}",
                   "      owner: throttled", f"      project_name: {name}"]
    else:
        config += ["      type: github", "      repository_url: {base_url}",
                   "      owner: acme", f"      project_name: {name}"]

# An empty repository: its compare is empty and its project names no default branch.
routes += [
    {"path": "/api/v4/projects/11/repository/compare", "headers": gitlab_headers("1999"),
     "body": {"commit": None, "commits": [], "diffs": [], "compare_timeout": False,
              "compare_same_ref": False}},
    {"path": "/api/v4/projects/11", "headers": gitlab_headers("1998"),
     "body": {"id": 11, "name": "empty", "path": "empty", "default_branch": None,
              "empty_repo": True, "web_url": "https://gitlab.acme.test/acme/empty"}},
]
# Parents null on one commit and left out on the other, as recorded hosts and older
# documentation examples send them.
routes += [
    {"path": "/api/v4/projects/12/repository/compare", "headers": gitlab_headers("1999"),
     "query": [["from", PROD], ["to", QA]],
     "body": {"commit": gitlab_commit("b", "second change", "absent"),
              "commits": [gitlab_commit("a", "first change", None),
                          gitlab_commit("b", "second change", "absent")],
              "diffs": [], "compare_timeout": False, "compare_same_ref": False}},
    # Production runs nothing that QA lacks.
    {"path": "/api/v4/projects/12/repository/compare", "headers": gitlab_headers("1999"),
     "query": [["from", QA], ["to", PROD]],
     "body": {"commit": None, "commits": [], "diffs": [], "compare_timeout": False,
              "compare_same_ref": False}},
    {"path": "/api/v4/projects/12", "headers": gitlab_headers("1998"),
     "body": {"id": 12, "name": "nullparents", "default_branch": "main",
              "web_url": "https://gitlab.acme.test/acme/nullparents"}},
    {"path": "/api/v4/projects/12/repository/branches/main", "headers": gitlab_headers("1997"),
     "body": {"name": "main", "merged": False, "protected": True, "default": True,
              "commit": gitlab_commit("b", "second change", None)}},
]
compare = lambda owner, name: f"/repos/{owner}/{name}/compare/{PROD}...{QA}"
routes += [
    {"path": compare("acme", "moved"), "status": 301,
     "headers": {"location": "https://api.github.com/repositories/1296269/compare/"
                             f"{PROD}...{QA}"},
     "body": {"message": "Moved Permanently",
              "url": f"https://api.github.com/repositories/1296269/compare/{PROD}...{QA}",
              "documentation_url": "https://docs.github.com/v3/#http-redirects"}},
    {"path": compare("acme", "revoked"), "status": 401,
     "body": {"message": "Bad credentials", "documentation_url": "https://docs.github.com/rest",
              "status": "401"}},
    {"path": compare("acme", "sso"), "status": 403,
     "headers": {"x-github-sso": "required; url=https://github.com/orgs/acme/sso"
                                 "?authorization_request=AZSCKtL4U8yX1H3sCQIVnVgmjmon5fWxks5Y"},
     "body": {"message": "Resource protected by organization SAML enforcement. You must grant "
                         "your Personal Access token access to this organization.",
              "documentation_url": "https://docs.github.com/articles/authenticating-to-a-"
                                   "github-organization-with-saml-single-sign-on/"}},
]
limited = []
for name in ["throttled-a", "throttled-b"]:
    limited.append(
        {"path": compare("throttled", name), "status": 403,
         "headers": {"x-ratelimit-limit": "5000", "x-ratelimit-remaining": "0",
                     "x-ratelimit-reset": reset, "x-ratelimit-used": "5000",
                     "x-ratelimit-resource": "core"},
         "body": {"message": "API rate limit exceeded for user ID 1.",
                  "documentation_url": "https://docs.github.com/rest/overview/rate-limits"}})

with open(os.path.join(work, "main.json"), "w") as f:
    json.dump({"routes": routes}, f)
with open(os.path.join(work, "limited.json"), "w") as f:
    json.dump({"routes": limited}, f)
with open(os.path.join(work, "verdrift.yaml.in"), "w") as f:
    f.write("\n".join(config) + "\n")
PY

start_fake_host "$work/limited.json"
limited_base="$base"
start_fake_host "$work/main.json"
mkdir -p "$work/home/.verdrift"
sed -e "s|{base_url}|$base|g" -e "s|{limited_url}|$limited_base|g" "$work/verdrift.yaml.in" \
  >"$config"

# Both hosts record into one file; only the limited host serves /repos/throttled/.
limited_requests() { grep -c '"path":"/repos/throttled/' "$work/requests" || true; }
main_requests() { grep -vc '"path":"/repos/throttled/' "$work/requests" || true; }
# The error popup of the retrieval of $1: its message, then the reason's words $3.
expect_error() {
  retrieve "$1"
  wait_for "$2"
  wait_for "$3"
  keys x
  wait_gone "$2"
}

launch 40 GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token
wait_for "Services"

# ---- each answer explained below the popup's message ------------------------------------
expect_error empty "Error when calling Gitlab!" \
  "the repository has no default branch — GitLab project 11 (empty)"
expect_error moved "Error when calling Github!" \
  "the repository moved to https://api.github.com/repositories/1296269/compare/"
grep -q "the repository moved to https://api.github.com/repositories/1296269/compare/" \
  "$work/verdrift.log" || fail "the log does not name the new location"
expect_error revoked "Error when calling Github!" \
  "the token was rejected (expired or revoked?) — HTTP 401 from $base/repos/acme/revoked"
expect_error sso "Error when calling Github!" \
  "the token must be authorised for the organisation's single sign-on — HTTP 403"
if grep -q "secret-token\|authorization_request" "$work/verdrift.log"; then
  fail "a token reached the log"
fi

retrieve nullparents
wait_for "Service: nullparents"
wait_for "[Dev] - second change"
wait_for "[Dev] - first change"

# ---- a rate-limited host: asked once, then not until its reset --------------------------
expect_error throttled-a "Error when calling Github!" "$limit_text — $limited_base/repos/"
[[ "$(limited_requests)" -eq 1 ]] || fail "the limited host was asked $(limited_requests) times"
expect_error throttled-b "Error when calling Github!" "$limit_text"
[[ "$(limited_requests)" -eq 1 ]] || fail "a request went to the limited host after its stop"
grep -q "$limit_text" "$work/verdrift.log" || fail "the log does not say when the limit resets"

# The overview: the limited host's rows say so at once, the others are asked as usual, and
# the title shows what each host that reports its limit has left.
before="$(main_requests)"
keys a
wait_for "7 of 7 answered"
wait_for "${limited_base#http://}: 0 left"
wait_for "${base#http://}: 1997 left"
for service in throttled-a throttled-b; do
  expect_screen "│[> ] $service .*Error when calling Github! — $limit_text" \
    "the overview row of $service does not show the limit"
done
expect_screen "│[> ] nullparents +c3d4e5f6 +9f8e7d6c +2 " "nullparents was not compared in the overview"
# Seven pairs of versions, the two GitLab services' comparisons both ways, their projects and
# one default branch, and one comparison for each of the three GitHub services left.
((($(main_requests) - before) == 7 * 2 + 2 * 2 + 2 + 1 + 3 * 1)) ||
  fail "the other hosts got $(($(main_requests) - before)) requests"
keys r
wait_for "7 of 7 answered"
[[ "$(limited_requests)" -eq 1 ]] || fail "the overview asked the limited host again"
keys Escape
wait_gone "Release overview"
keys Escape
wait_for "EXITED 0"

# ---- the report says it too, and still compares the other services -----------------------
status=0
(cd "$work" && env HOME="$work/home" GITLAB_ACCESS_TOKEN=gl-secret-token \
  GITHUB_ACCESS_TOKEN=gh-secret-token "$binary" report nullparents throttled-a \
  >"$work/report.out" 2>"$work/report.err") || status=$?
[[ "$status" == 1 ]] || fail "report exit status $status"
[[ "$(cat "$work/report.err")" == \
  "throttled-a: Error when calling Github! — $limit_text — $limited_base/repos/throttled/throttled-a/"* ]] ||
  fail "report stderr: $(cat "$work/report.err")"
grep -q "^Service: nullparents" "$work/report.out" || fail "nullparents is not reported"
echo "PASS"
