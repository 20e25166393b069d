#!/usr/bin/env bash
# Services with a pipeline of environments against a fake GitLab/GitHub, beside a plain
# QA/Production one: a status line per environment, one step at a time in the git panel
# with [ and ] (from either panel), c copying the shown step (OSC 52 into tmux's buffer),
# a step whose environments run the same commit never asked for, the overview's Pending and
# Pipeline columns, all of it at 160x40 and 80x24, and `verdrift report` in three formats.
set -euo pipefail

binary="$(realpath "$1")"
name=pipeline
fixtures="$(realpath "$(dirname "$0")/../fixtures/pipeline")"
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$fixtures/scenario.json"
mkdir -p "$(dirname "$config")" "$work/run"
sed "s|{base_url}|$base|g" "$fixtures/verdrift.yaml.in" >"$config"
tokens="GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token"

row_of() { screen | grep -nF -- "$1" | head -1 | cut -d: -f1 || true; }
# The texts are shown on rows top to bottom, in the order given.
expect_rows_in_order() {
  local previous=0 row
  for text in "$@"; do
    row="$(row_of "$text")"
    [[ -n "$row" && "$row" -gt "$previous" ]] || fail "'$text' is not below the line before it"
    previous="$row"
  done
}
# The git panel's title says the step and its count, and shows these rows, newest first.
expect_step() {
  local title="$1"
  shift
  wait_for "$title"
  expect_rows_in_order "$title" "$@"
}
# tmux's buffer holds $1 once the program has sent it with OSC 52.
expect_copied() {
  for _ in $(seq 1 50); do
    [[ "$(tmux_ show-buffer 2>/dev/null || true)" == "$1" ]] && break
    sleep 0.1
  done
  [[ "$(tmux_ show-buffer 2>/dev/null || true)" == "$1" ]] ||
    fail "tmux buffer holds: $(tmux_ show-buffer 2>/dev/null || true)"
}
resize() { tmux_ resize-window -t e2e -x "$1" -y "$2"; }

payments_last=("staging → production ─ 3 commits"
  "[Dana Ruiz] - Pay by bank transfer (5a6b7c8d)"
  "[Ana Costa] - Drop the legacy card vault (f6f6f6f6)"
  "[Lee Park] - Split the payment ledger by currency (e5e5e5e5)")
payments_middle=("qa → staging ─ 2 commits"
  "[Dana Ruiz] - Add refund webhooks (c0ffee12)"
  "[Lee Park] - Log refund ids (b1b2b3b4)")
payments_middle_log="Service: payments
qa: c0ffee12
staging: 5a6b7c8d
staging has 1 commit that qa lacks: releasing qa would roll it back.
Commits in qa not released in staging:
[Dana Ruiz] - Add refund webhooks (c0ffee12)
[Lee Park] - Log refund ids (b1b2b3b4)"
payments_first=("dev → qa ─ 1 commit" "[Ana Costa] - Retry card captures once (d1e2f3a4)")

# No clipboard tool on PATH: the copy goes out as OSC 52, which tmux keeps in its buffer.
launch 40 "$tokens"
tmux_ set -s set-clipboard on
wait_for "Services"

# ---- 160x40: the four-environment GitLab service ----------------------------------------
retrieve payments
wait_for "Service: payments"
# staging runs a hot fix that qa lacks: the warning of that step follows the environments.
expect_rows_in_order "Main/Master: d1e2f3a" "dev: d1e2f3a4" "qa: c0ffee12" "staging: 5a6b7c8d" \
  "production: 9e8d7c6b" "staging has 1 commit that qa lacks: releasing qa would roll it back" \
  "Retrieved "
expect_absent "QA: "
expect_absent "Production: "
# The last step shows first; ] past it and [ past the first stay where they are.
expect_step "${payments_last[@]}"
keys ']'
keys_handled
expect_step "${payments_last[@]}"
keys '['
expect_step "${payments_middle[@]}"
expect_absent "staging → production"
expect_absent "Pay by bank transfer"
keys '['
expect_step "${payments_first[@]}"
keys '['
keys_handled
expect_step "${payments_first[@]}"
# The keys act from the git panel too; c copies the step shown, not the whole pipeline.
keys Right ']'
expect_step "${payments_middle[@]}"
keys c
wait_for "Sent to the terminal's clipboard (OSC 52)"
expect_copied "$payments_middle_log"
keys x
wait_gone "Sent to the terminal's clipboard"
# o opens the step's compare page; with no browser that starts, y copies its link.
printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
keys o
wait_for "Could not open the compare page in the browser."
keys y
expect_copied "https://gitlab.acme.test/acme/payments/-/compare/5a6b7c8d...c0ffee12"
keys x
wait_gone "Sent to the terminal's clipboard"
wait_gone "Could not open the compare page"
rm "$work/bin/xdg-open"
keys Left

# ---- the three-environment GitHub service, its last two running the same commit ---------
retrieve storefront
wait_for "Service: storefront"
expect_rows_in_order "Main/Master: 4b4b4b4b" "qa: 4b4b4b4b" "staging: 3c3c3c3c" \
  "production: 3c3c3c3c"
expect_step "staging → production ─ 0 commits" \
  "Nothing to release: staging and production run the same commits"
keys '['
# A message of several lines keeps its line feeds visible, on one row.
expect_step "qa → staging ─ 2 commits" \
  "[Omar Haddad] - Cache the basket summary␊␊The summary was rebuilt on every page. (4b4b4b4b)" \
  "[Mia Chen] - Show delivery dates at checkout (2d2d2d2d)"
keys c
wait_for "Sent to the terminal's clipboard (OSC 52)"
expect_copied "Service: storefront
qa: 4b4b4b4b
staging: 3c3c3c3c
Commits in qa not released in staging:
[Omar Haddad] - Cache the basket summary (4b4b4b4b)
[Mia Chen] - Show delivery dates at checkout (2d2d2d2d)"
keys x
wait_gone "Sent to the terminal's clipboard"
# Nothing asks the host to compare a commit with itself.
if grep -q "compare/3c3c3c3c\.\.\.3c3c3c3c" "$work/requests"; then
  fail "the step between equal versions was compared"
fi

# ---- the plain service beside them: QA and Production, one list, no steps ---------------
retrieve ledger
wait_for "Service: ledger"
expect_rows_in_order "QA: 6e6e6e6e" "Production: 1f1f1f1f"
wait_for "[Lee Park] - Close the books at midnight UTC (6e6e6e6e)"
keys '['
keys_handled
expect_absent "→"
expect_absent "Other step"

# GitLab is asked both ways for every step whose versions differ.
for pair in "c0ffee12 d1e2f3a4" "5a6b7c8d c0ffee12" "9e8d7c6b 5a6b7c8d"; do
  read -r later earlier <<<"$pair"
  for query in "from=$later&to=$earlier" "from=$earlier&to=$later"; do
    grep -F '"path":"/api/v4/projects/21/repository/compare"' "$work/requests" |
      grep -qF "\"raw_query\":\"$query\"" ||
      fail "payments: no compare $query"
  done
done

# ---- the overview, wide: Pending is the last step's, Pipeline lists every step ----------
keys a
wait_for "3 of 3 answered"
expect_screen "Pending Main +State +Pipeline" "no Pipeline column at 160 columns"
expect_screen "payments +5a6b7c8d +9e8d7c6b +3 yes +done, rollback.*dev→qa 1 · qa→staging 2 ↺1 · staging→production 3" \
  "payments' overview row"
expect_screen "storefront +3c3c3c3c +3c3c3c3c +0 yes +done.*qa→staging 2 · staging→production 0" \
  "storefront's overview row"
expect_screen "ledger +6e6e6e6e +1f1f1f1f +1 yes +done · just now *│" "ledger's overview row"

# ---- 80x24: no room for the Pipeline column; the main window still shows every line -----
resize 80 24
wait_gone "Pipeline"
expect_screen "payments +5a6b7c8d +9e8d7c6b +3 yes +done, rollba" "payments' narrow overview row"
keys Escape
wait_gone "Release overview"
retrieve payments
wait_for "Service: payments"
expect_rows_in_order "dev: d1e2f3a4" "qa: c0ffee12" "staging: 5a6b7c8d" "production: 9e8d7c6b"
expect_step "staging → production ─ 3 commits" "[Dana Ruiz] - Pay by bank transfer (5a6b7c8d"
wait_for "< [ ] >"
keys '['
expect_step "qa → staging ─ 2 commits" "[Dana Ruiz] - Add refund webhooks (c0ffee12)"
keys c
wait_for "Sent to the terminal's clipboard"
expect_copied "$payments_middle_log"
keys x Escape
wait_for "EXITED 0"
if grep -q "gl-secret-token\|gh-secret-token" "$work/verdrift.log"; then
  fail "a token reached the log"
fi

# ---- verdrift report: every step of a pipeline, in the three formats --------------------
for format in text markdown json; do
  status=0
  # shellcheck disable=SC2086  # the tokens are NAME=value words
  (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" VERDRIFT_NO_SELF_UPDATE=1 \
    $tokens "$binary" report --format "$format" >"$work/$format.out" 2>"$work/$format.err") ||
    status=$?
  [[ "$status" == 0 ]] || fail "report --format $format: status $status, $(cat "$work/$format.err")"
  cmp -s "$work/$format.err" "$fixtures/expected_stderr.txt" ||
    fail "report --format $format wrote to stderr: $(cat "$work/$format.err")"
done
for pair in "text txt" "markdown md" "json json"; do
  read -r format extension <<<"$pair"
  cmp -s "$work/$format.out" "$fixtures/expected.$extension" ||
    fail "the $format report differs: $(diff "$fixtures/expected.$extension" "$work/$format.out")"
done
python3 -m json.tool "$work/json.out" >/dev/null || fail "the json report does not parse"
echo "PASS"
