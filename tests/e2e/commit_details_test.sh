#!/usr/bin/env bash
# The details of one commit against a fake GitLab/GitHub: Right to the git panel, Enter on a
# commit, the popup's content (author, date and age, full id, page, whole message), y copying
# the id under the copied notice, Esc closing the popup without quitting; a host that does not
# know the commit, and a GitHub answer without a page and with hostile text.
set -euo pipefail

binary="$(realpath "$1")"
name=details
fixtures="$(realpath "$(dirname "$0")/../fixtures/scenarios")"
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$fixtures/main_screen.json"
mkdir -p "$work/home/.verdrift"
sed "s|{base_url}|$base|g" "$fixtures/main_screen.yaml.in" >"$work/home/.verdrift/verdrift.yaml"

# Stands in for xclip: keeps what it was given.
cat >"$work/bin/xclip" <<SCRIPT
#!/bin/sh
cat >"$work/clip"
SCRIPT
chmod +x "$work/bin/xclip"

vat_id="c3d4e5f61ce90038514c3304135948d263e93345"

launch 40 "DISPLAY=:99 GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token"
wait_for "Services"
retrieve billing
wait_for "Service: billing"
wait_for "[Dana Ruiz] - Add VAT rounding rules (c3d4e5f6)"

# The newest commit (the merge) is on top: Down highlights the VAT commit.
keys Right Down Enter
wait_for "┌ Commit c3d4e5f6 "
wait_for "Author: Dana Ruiz"
expect_screen "Date: 2026-12-10 09:12:44 \+01:00 \(([0-9]+ (min|h|d) ago|just now)\)" "no date and age"
wait_for "Id: $vat_id"
wait_for "Page: https://gitlab.acme.test/acme/billing/-/commit/$vat_id"
wait_for "Round half cents to even, as the auditors asked."
wait_for "Refs: FIN-2231"
wait_for "Y copy id ─ O open page ─ Esc close"
grep -qF "\"path\":\"/api/v4/projects/7/repository/commits/$vat_id\"" "$work/requests" ||
  fail "the commit was not asked for"

keys y
wait_for "Copied to clipboard!"
[[ "$(cat "$work/clip")" == "$vat_id" ]] || fail "clipboard holds: $(cat "$work/clip")"
keys x
wait_gone "Copied to clipboard!"
wait_for "Author: Dana Ruiz"  # the notice took the key; the popup stays
keys Escape
wait_gone "┌ Commit c3d4e5f6 "
keys_handled "Esc closed the popup and quit"
wait_for "Service: billing"

# A commit the host does not know: its answer's reason, in the popup.
keys Up Enter
wait_for "┌ Commit aa552956"
wait_for "Error when calling Gitlab!"
wait_for "HTTP 404"
keys Escape
wait_gone "┌ Commit aa552956"

# GitHub: no page in the answer (and none to build for this host), host text made inert.
keys Left
retrieve Api
wait_for "Service: Api"
keys Right Down Enter
wait_for "┌ Commit c115be1e"
wait_for "Page: none known for this commit"
wait_for "Fix ␛[31mred␛[0m ␇bell␛]0;pwned␇ title"
expect_absent "O open page"
[[ "$(tmux_ display -p -t e2e '#{pane_title}')" != *pwned* ]] || fail "the title escape ran"
grep -F '"path":"/repos/acme/Api/commits/c115be1ee1881c55f535fc0cbf95d78bcc1a5f0e"' "$work/requests" |
  grep -qF '"raw_query":"per_page=1"' || fail "the GitHub commit was not asked with one file a page"
keys Escape
wait_gone "┌ Commit c115be1e"

grep -q "gl-secret-token\|gh-secret-token" "$work/verdrift.log" && fail "a token reached the log"
escape_quits_at_once
echo "PASS"
