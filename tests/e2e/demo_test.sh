#!/usr/bin/env bash
# The demo's host and services as scripts/demo.sh serves them: the discovery wizard finds the
# two services not configured yet on the GitLab and the GitHub side and saves them, and
# `verdrift report` compares every demo service, the discovered ones too.
# Usage: demo_test.sh <path-to-verdrift>
set -u
binary="$(realpath "$1")"
name=demo
demo="$(realpath "$(dirname "$0")/../../demo")"
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$demo/scenario.json"
mkdir -p "$(dirname "$config")"
sed "s|{base_url}|$base|g" "$demo/verdrift.yaml.in" >"$config"

# Runs `verdrift report` with the demo's tokens; its output in $work/report.out.
report() {
  (cd "$work" && env HOME="$work/home" GITLAB_ACCESS_TOKEN=demo-gitlab-token \
    GITHUB_ACCESS_TOKEN=demo-github-token VERDRIFT_NO_SELF_UPDATE=1 \
    "$binary" report "$@" >"$work/report.out" 2>"$work/report.err")
}

# $1: GitLab or GitHub, $2: a group (or organisation) the host lists.
discover_with() {
  keys d
  expect_screen 'Step 1: Configure repository' "d did not open the wizard"
  if [[ "$1" == GitHub ]]; then
    keys Enter Down Enter
    expect_screen "$1 ▾" "$1 not chosen"
  fi
  keys Tab
  clear_field
  type_text "$base"
  keys Tab Enter
  expect_screen "\[x\] $2" "$2 not listed on $1"
  keys Tab Tab Enter
  expect_screen 'Step 3: Select services' "services step not reached on $1"
  keys Tab Tab Enter
  expect_screen 'Configure and save' "save step not reached on $1"
  clear_field
  type_text "$base/versions/{servicename}/qa"
  keys Tab
  clear_field
  type_text "$base/versions/{servicename}/prod"
  keys Tab Tab Tab Enter
  expect_no_screen 'Configure and save' "wizard still shown after the save on $1"
}

launch 45 GITLAB_ACCESS_TOKEN=demo-gitlab-token GITHUB_ACCESS_TOKEN=demo-github-token
expect_screen 'payments-api' "demo services not listed"
discover_with GitLab acme/risk
expect_screen 'fraud-scoring' "the GitLab discovery did not add fraud-scoring"
discover_with GitHub acme-shop
expect_screen 'storefront-api' "the GitHub discovery did not add storefront-api"
keys Escape
expect_screen '^EXITED 0$' "Escape on the main screen did not quit"
names=$(grep -E '^  - name:' "$config" | sed -E 's/.*name: *//' | sort | tr '\n' ' ')
[ "$names" = "billing-worker checkout-web fraud-scoring inventory-service notifications orders-api payments-api search-indexer storefront-api user-profile " ] ||
  fail "saved names: $names"
# The wizard's save keeps the pipeline service's environments as written, in their order.
stages=$(grep -E '^      - \{ name: ' "$config" | sed -E 's/.*name: ([a-z]+),.*/\1/' | tr '\n' ' ')
[ "$stages" = "dev qa staging production " ] || fail "saved environments: $stages"
grep -qE '^      - \{ name: staging, url: ".*/versions/orders-api/staging" \}$' "$config" ||
  fail "staging's line not kept"
ls "$(dirname "$config")" | grep -q backup && fail "a backup for a plain addition"

# Every demo service compares but inventory-service, whose version endpoint fails.
status=0
report || status=$?
[ "$status" = 1 ] || fail "report exit status $status, expected 1: $(cat "$work/report.err")"
grep -q '^inventory-service: ' "$work/report.err" || fail "no error for inventory-service"
for service in payments-api checkout-web billing-worker notifications search-indexer \
  user-profile orders-api fraud-scoring storefront-api; do
  grep -q "^Service: $service\$" "$work/report.out" || fail "report lacks $service"
done
report --format markdown fraud-scoring storefront-api ||
  fail "markdown report failed: $(cat "$work/report.err")"
grep -q '^- Score card-not-present payments with the new model (33cc44dd, Ana Costa)$' \
  "$work/report.out" || fail "fraud-scoring's commit missing: $(cat "$work/report.out")"
grep -q '^## storefront-api$' "$work/report.out" || fail "storefront-api missing"
# The pipeline service reports a section per step.
report orders-api || fail "orders-api's report failed: $(cat "$work/report.err")"
steps=$(grep '^Commits in ' "$work/report.out" | tr '\n' '|')
[ "$steps" = "Commits in dev not released in qa:|Commits in qa not released in staging:|Commits in staging not released in production:|" ] ||
  fail "orders-api's steps: $steps"

echo "PASS"
