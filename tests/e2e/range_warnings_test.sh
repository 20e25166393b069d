#!/usr/bin/env bash
# Answers that must not pass for ordinary ones, against a fake GitLab/GitHub: Production ahead
# of QA (a GitLab hotfix found by the comparison the other way round, a GitHub range that has
# diverged) and a GitHub range the host could not serve whole. Each is shown in the status
# and git panels, the copied diff log, the release overview and the report's three formats,
# whose exit status tells an incomplete list apart.
set -euo pipefail

binary="$(realpath "$1")"
name=warnings
fixtures="$(realpath "$(dirname "$0")/../fixtures/warnings")"
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$fixtures/scenario.json"
mkdir -p "$work/home/.verdrift"
sed "s|{base_url}|$base|g" "$fixtures/verdrift.yaml.in" >"$work/home/.verdrift/verdrift.yaml"

cat >"$work/bin/xclip" <<SCRIPT
#!/bin/sh
cat >"$work/clip"
SCRIPT
chmod +x "$work/bin/xclip"

row_of() { screen | grep -nF -- "$1" | head -1 | cut -d: -f1 || true; }
retrieve_and_wait() {  # retrieves service $1 and waits for its status panel
  retrieve "$1"
  wait_for "Service: $1"
}
# The row where the git panel's top border is drawn.
git_border_row() { row_of "├────"; }

launch 40 DISPLAY=:99 GITLAB_ACCESS_TOKEN=gl-token GITHUB_ACCESS_TOKEN=gh-token
wait_for "No service selected"
plain_border="$(git_border_row)"

# ---- status panel: the rollback line, one row more while it shows, then when the answer came
# (a row every answer has) ---------------------------------------------------------------
rollback_2="Production has 2 commits that QA lacks: releasing QA would roll them back"
retrieve_and_wait hotfixed
wait_for "$rollback_2"
wait_for "Production: bbbb222"
[[ "$(row_of "$rollback_2")" -eq $(($(row_of "Production: bbbb222") + 1)) ]] ||
  fail "the rollback line is not under the Production line"
[[ "$(row_of "Retrieved ")" -eq $(($(row_of "$rollback_2") + 1)) ]] ||
  fail "the Retrieved line is not under the rollback line"
expect_screen "│Retrieved [0-9]{2}:[0-9]{2} \(just now\)" "when the answer came"
[[ "$(git_border_row)" -eq $((plain_border + 2)) ]] || fail "the status panel did not grow by two rows"
expect_screen "├─+Git─+┤" "the git panel's title is not plain"

retrieve_and_wait Reset
wait_for "Production has 3 commits that QA lacks: releasing QA would roll them back"
wait_for "[Kim Lee] - feat: try the new checkout (dddd4444)"
wait_for "Main/Master: cccc3333 ⚠️"

# ---- an incomplete range: the git panel's title and the copied log say so --------------
retrieve_and_wait Bigrange
wait_for "Git ─ 3 of 5 commits"
expect_absent "QA lacks"
expect_absent "Service deployed in QA is not the latest version"
[[ "$(git_border_row)" -eq $((plain_border + 1)) ]] || fail "the status panel kept the rollback row"
keys c
wait_for "Copied to clipboard!"
[[ "$(tail -1 "$work/clip")" == "(incomplete: 3 of 5 commits listed)" ]] ||
  fail "the copied log does not end with the incomplete line: $(cat "$work/clip")"
keys x
wait_gone "Copied to clipboard!"

# ---- the services list marks each answered service ---------------------------------------
expect_screen "│. Bigrange 3\+ +[│├]" "Bigrange's mark: a cut range"
expect_screen "│. hotfixed 0 ⚠ ↺ +[│├]" "hotfixed's mark: QA behind main, Production ahead"
expect_screen "│. Reset 1 ⚠ ↺ +[│├]" "Reset's mark"

# ---- the overview's State column -------------------------------------------------------
keys a
wait_for "3 of 3 answered"
expect_screen "│. Bigrange +FFFF6666 +eeee5555 +3\+ +yes +done, range cut · (just now|1 min ago)" "Bigrange's overview row and its age"
expect_screen "│. hotfixed +aaaa111 +bbbb222 +0 +behind +done, rollback 2" "hotfixed's overview row"
expect_screen "│. Reset +dddd4444 +cccc3333 +1 +behind +done, rollback 3" "Reset's overview row"
keys Escape
wait_gone "Release overview"
keys Escape
wait_for "EXITED 0"

# ---- the report ------------------------------------------------------------------------
report() {  # $1: name of the run; then the report's arguments
  local run="$1" status=0
  shift
  (cd "$work" && env HOME="$work/home" VERDRIFT_NO_SELF_UPDATE=1 GITLAB_ACCESS_TOKEN=gl-token \
    GITHUB_ACCESS_TOKEN=gh-token "$binary" report "$@" >"$work/$run.out" 2>"$work/$run.err") ||
    status=$?
  echo "$status" >"$work/$run.status"
}
expect_status() {
  [[ "$(cat "$work/$1.status")" == "$2" ]] ||
    fail "$1: exit status $(cat "$work/$1.status"), expected $2; stderr: $(cat "$work/$1.err")"
}
expected_warnings="hotfixed: warning: $rollback_2
Reset: warning: Production has 3 commits that QA lacks: releasing QA would roll them back
Bigrange: warning: incomplete: 3 of 5 commits listed"

for format in text markdown json; do
  report "$format" --format "$format"
  expect_status "$format" 3
  [[ "$(cat "$work/$format.err")" == "$expected_warnings" ]] ||
    fail "$format: standard error holds: $(cat "$work/$format.err")"
done
grep -qxF "(incomplete: 3 of 5 commits listed)" "$work/text.out" || fail "text: no incomplete line"
grep -qxF "$rollback_2." "$work/text.out" || fail "text: no rollback sentence"
python3 - "$work/markdown.out" <<'PYTHON' || fail "markdown: $(cat "$work/markdown.out")"
import sys
text = open(sys.argv[1], encoding="utf-8").read()
assert "## Bigrange\n\nIncomplete: 3 of 5 commits listed.\n" in text
assert "\n**Production has 2 commits that QA lacks: releasing QA would roll them back.**\n" in text
assert "\n**Production has 3 commits that QA lacks: releasing QA would roll them back.**\n" in text
PYTHON
python3 - "$work/json.out" <<'PYTHON' || fail "json: $(cat "$work/json.out")"
import json, sys
services = {s["name"]: s for s in json.load(open(sys.argv[1], encoding="utf-8"))}
got = {name: (s["complete"], s.get("total_commits", "absent"), s["production_ahead_by"],
              s["behind_main"], len(s["commits"])) for name, s in services.items()}
assert got == {"hotfixed": (True, "absent", 2, True, 0),
               "Reset": (True, "absent", 3, True, 1),
               "Bigrange": (False, 5, 0, False, 3)}, got
PYTHON

# A rollback alone is a right answer: status 0, with its warning.
report rollbacks hotfixed Reset
expect_status rollbacks 0
[[ "$(cat "$work/rollbacks.err")" == "$(head -2 <<<"$expected_warnings")" ]] ||
  fail "rollbacks: standard error holds: $(cat "$work/rollbacks.err")"
echo "PASS"
