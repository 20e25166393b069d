#!/usr/bin/env bash
# First start with nothing configured, the GitLab path of the discovery wizard against a fake
# host, the save, and the main screen with the new list; then Escape in the wizard.
# Usage: discovery_gitlab_test.sh <path-to-verdrift>
set -u
binary="$(realpath "$1")"
name=discovery-gitlab
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$(dirname "$0")/discovery/gitlab_scenario.json"
launch 45 GITLAB_ACCESS_TOKEN=glpat-e2e

# --- first-time popup, any key into the wizard ---
expect_screen 'First-time setup' "no first-time popup"
keys x
expect_screen 'Step 1: Configure repository' "any key did not open the wizard"
expect_screen 'https://gitlab.com' "GitLab default URL not prefilled"

# --- groups named by full path ---
keys Tab
clear_field
type_text "$base"
keys Tab Enter
expect_screen '\[x\] acme/payments/billing-core' "groups not listed by full path"
expect_screen '\[x\] acme/payments ' "parent group missing"

# --- services of both groups, every page, duplicates shown ---
keys Tab Tab Enter
expect_screen 'Step 3: Select services' "services step not reached"
for name in checkout refunds ledger invoices; do
  expect_screen "\[x\] $name" "service $name missing"
done
[ "$(screen | grep -c '\[x\] billing-api')" = 2 ] || fail "duplicate billing-api not shown twice"
# Both groups were asked before the first page of the first group answered (it waits for
# the second group to be asked).
first_page_2=$(grep -n '"page","2"' "$work/requests" | head -1 | cut -d: -f1)
group_13=$(grep -n 'groups/13/projects' "$work/requests" | head -1 | cut -d: -f1)
[ -n "$first_page_2" ] && [ -n "$group_13" ] && [ "$group_13" -lt "$first_page_2" ] ||
  fail "groups not asked at once (group 13 at line $group_13, page 2 at $first_page_2)"
grep -q '"page","3"' "$work/requests" || fail "third page of the group never asked"

# --- deselect one, then the templates ---
keys Down Enter
expect_screen '\[ \] refunds' "refunds not deselected"
keys Tab Tab Enter
expect_screen 'Configure and save' "save step not reached"
clear_field
type_text 'qa.local/{servicename}/version'
expect_screen 'The QA template must be an absolute http\(s\) URL' "a template without a scheme was taken"
clear_field
type_text 'http://qa.local/{servicename}/version'
keys Tab
[ "$(screen | grep -c 'http://qa.local/{servicename}/version')" = 2 ] ||
  fail "Tab did not copy the QA template into the empty PROD field"
expect_screen 'Both templates are the same' "two equal templates not pointed out"
type_text '?env=prod'
keys Tab Tab Tab Enter

# --- back on the main screen with the new list ---
expect_no_screen 'Configure and save' "wizard still shown after the save"
for name in checkout ledger billing-api invoices; do
  expect_screen "$name" "main screen lacks $name"
done
[ -f "$config" ] || fail "no configuration written"
names=$(grep -E '^ *- name:' "$config" | sed -E 's/.*name: *//' | tr '\n' ' ')
[ "$names" = "checkout ledger billing-api invoices " ] || fail "saved names: $names"
grep -q 'qa_url: "\?http://qa.local/ledger/version' "$config" || fail "QA URL not built"
grep -q 'prod_url: "\?http://qa.local/ledger/version?env=prod' "$config" || fail "PROD URL not built"
grep -q 'project_id: 104$' "$config" || fail "project id not written"

# --- the wizard was reset; Escape closes it and keeps what was typed ---
keys d
expect_screen 'Step 1: Configure repository' "d did not open the wizard"
expect_screen 'https://gitlab.com' "wizard not reset after the save"
keys Tab
type_text '/kept'
keys Escape
expect_no_screen 'Step 1: Configure repository' "Escape did not close the wizard"
keys d
expect_screen 'https://gitlab.com/kept' "closing the wizard lost its state"
keys Escape Escape
expect_screen '^EXITED 0$' "Escape on the main screen did not quit"

echo "PASS"
