#!/usr/bin/env bash
# The GitHub path of the discovery wizard over an existing configuration: the default URL
# follows the host, organizations, personal repositories when none is selected, and the
# merge keeps every byte of the file (comments, unknown keys) and adds the new entries.
# Usage: discovery_github_test.sh <path-to-verdrift>
set -u
binary="$(realpath "$1")"
name=discovery-github
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$(dirname "$0")/discovery/github_scenario.json"
mkdir -p "$(dirname "$config")"
cat >"$config" <<YAML
# Hand-written: the save adds below and keeps every line.
services:
  - name: zeta
    qa_url: https://qa.old/zeta
    prod_url: https://prod.old/zeta
    repository:
      type: gitlab
      repository_url: https://gitlab.example.com
      project_id: 9
  - name: billing
    qa_url: https://qa.old/billing
    prod_url: https://prod.old/billing
    note: kept when services are added
    repository:
      type: github
      repository_url: $base
      owner: acme-payments
      project_name: billing
tickets:
  url: https://tickets.example.test
YAML
cp "$config" "$work/before.yaml"
launch 45 GITHUB_ACCESS_TOKEN=ghp-e2e

expect_screen 'billing' "existing services not listed"
keys d
expect_screen 'Step 1: Configure repository' "d did not open the wizard"

# --- switching the host swaps an untouched default URL ---
keys Enter Down Enter
expect_screen 'GitHub ▾' "GitHub not chosen"
expect_screen 'https://api.github.com' "GitHub default URL not swapped in"

keys Tab
clear_field
type_text "$base"
keys Tab Enter
expect_screen '\[x\] acme-payments' "organizations not listed"
expect_screen '\[x\] acme-ops' "second organization missing"

# --- no organization selected: the personal repositories ---
keys Enter Down Enter
expect_screen '\[ \] acme-ops' "organizations not deselected"
keys Tab Tab Enter
expect_screen '\[x\] dotfiles' "personal repositories not discovered"
grep -q '"/organizations/' "$work/requests" && fail "organizations asked with none selected"

# --- both organizations: only their repositories, by id, in list order ---
keys Tab Enter
expect_screen 'Step 2: Select groups' "Back did not return to the groups"
keys Tab Enter Up Enter
expect_screen '\[x\] acme-ops' "organizations not selected again"
keys Tab Tab Enter
expect_screen '\[x\] deployer' "organization repositories not discovered"
expect_screen '\[x\] invoices' "first organization's repositories missing"
expect_no_screen 'dotfiles' "personal repositories listed with organizations selected"
[ "$(grep -c '"/user/repos"' "$work/requests")" = 1 ] || fail "personal repositories asked again"

# --- save: existing entries keep values and order, new ones appended ---
keys Tab Tab Enter
expect_screen 'Configure and save' "save step not reached"
clear_field
type_text 'https://qa.new/{servicename}'
keys Tab
clear_field
type_text 'https://prod.new/{servicename}'
keys Tab Tab Tab Enter
expect_no_screen 'Configure and save' "wizard still shown after the save"
names=$(grep -E '^ *- name:' "$config" | sed -E 's/.*name: *//' | tr '\n' ' ')
[ "$names" = "zeta billing invoices deployer " ] || fail "merged names: $names"
grep -q 'qa_url: "\?https://qa.old/billing' "$config" || fail "existing billing lost its URL"
grep -q 'https://qa.new/deployer' "$config" || fail "new service not built from the template"
grep -q 'prod_url: https://prod.new/deployer' "$config" || fail "PROD URL not built"
# Every old byte is still there, in order, the new entries between the list and tickets.
head -c "$(grep -b '^tickets:' "$work/before.yaml" | cut -d: -f1)" "$work/before.yaml" >"$work/head"
cmp -s "$work/head" <(head -c "$(stat -c %s "$work/head")" "$config") || fail "file's start changed"
tail -n 2 "$config" | cmp -s - <(tail -n 2 "$work/before.yaml") || fail "tickets key lost"
ls "$(dirname "$config")" | grep -q backup && fail "a backup for a plain addition"
expect_screen 'deployer' "main screen lacks the new service"

echo "PASS"
