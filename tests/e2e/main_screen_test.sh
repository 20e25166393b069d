#!/usr/bin/env bash
# The main screen against a fake GitLab/GitHub: list order and favorites, search, a
# retrieval with its panels, copying the diff log (through a stand-in xclip, its failure,
# and OSC 52 into tmux's buffer), every retrieval error, missing tokens, hostile text shown
# inert, Esc quitting at once while a request hangs, the list and search aliases, Ctrl-C, and
# children (the clipboard tool, the browser) started without the access tokens.
set -euo pipefail

binary="$(realpath "$1")"
name=main
fixtures="$(realpath "$(dirname "$0")/../fixtures/scenarios")"
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$fixtures/main_screen.json"
mkdir -p "$work/home/.verdrift"
sed "s|{base_url}|$base|g" "$fixtures/main_screen.yaml.in" >"$work/home/.verdrift/verdrift.yaml"

# Stands in for xclip: keeps what it was given and its environment, or fails while the flag
# file exists.
cat >"$work/bin/xclip" <<SCRIPT
#!/bin/sh
env >"$work/clip_env"
[ -e "$work/clip_fail" ] && exit 1
cat >"$work/clip"
SCRIPT
chmod +x "$work/bin/xclip"

row_of() { screen | grep -nF -- "$1" | head -1 | cut -d: -f1 || true; }
expect_order() {
  local previous=0 row
  for name in "$@"; do
    row="$(row_of "│  $name")"
    [[ -z "$row" ]] && row="$(row_of "│> $name")"
    [[ -n "$row" && "$row" -gt "$previous" ]] || fail "'$name' is not in order ($*)"
    previous="$row"
  done
}

# $1: extra environment, as NAME=value words.
start() {
  launch 40 "$1"
  wait_for "Services"
}

# ---- run 1: tokens and a stand-in clipboard tool -------------------------------------
start "DISPLAY=:99 GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token"
wait_for "No service selected"
expect_order Api billing ledger Orders Slowpoke zeta-broken

# Favorites come first; the highlight stays on the service, so a second f unmarks it.
keys Down Down f
wait_for "⭐ ledger"
expect_order "⭐ ledger" Api billing Orders
grep -q '"ledger"' "$work/home/.verdrift/preferences.json" || fail "favorite not saved"
wait_for "│> ⭐ ledger"
keys f
wait_gone "⭐ ledger"
expect_order Api billing ledger Orders Slowpoke zeta-broken
wait_for "│> ledger"

retrieve billing
wait_for "Service: billing"
# tmux draws the warning sign one column wide, so only the pieces around it are compared.
wait_for "Main/Master: 0000beef ⚠️"
wait_for "Service deployed in QA is not the latest version in Main/Master ⚠️"
wait_for "QA: c3d4e5f6"
wait_for "Production: 9f8e7d6c"
merge_row="$(row_of "[Merge Bot] - Merge branch 'topic' into 'main' (aa55")"
vat_row="$(row_of "[Dana Ruiz] - Add VAT rounding rules (c3d4e5f6)")"
[[ -n "$merge_row" && -n "$vat_row" && "$merge_row" -lt "$vat_row" ]] || fail "git rows newest first"
expect_absent "Topic work that was merged"

keys c
wait_for "Copied to clipboard!"
expected_log="Service: billing
QA: c3d4e5f6
Production: 9f8e7d6c
Commits in QA not released in production:
$(screen | grep -o "\[Merge Bot\] - Merge branch 'topic' into 'main' ([0-9a-f]*)")
[Dana Ruiz] - Add VAT rounding rules (c3d4e5f6)"
[[ "$(cat "$work/clip")" == "$expected_log" ]] || fail "clipboard holds: $(cat "$work/clip")"
[[ "$(tail -c 1 "$work/clip" | od -An -c | tr -d ' ')" == '\n' ]] || fail "log ends with a line feed"
keys x
wait_gone "Copied to clipboard!"
touch "$work/clip_fail"
keys c
wait_for "Clipboard Error"
wait_for "Could not copy the diff log into the clipboard."
grep -q "Could not copy diff log into clipboard: " "$work/verdrift.log" || fail "no log record"
keys x
wait_gone "Clipboard Error"
rm "$work/clip_fail"

# o with no browser that starts (a stand-in that fails): the link shows whole, y copies it.
printf '#!/bin/sh\nenv >"%s"\nexit 3\n' "$work/open_env" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
keys o
wait_for "Could not open the compare page in the browser."
# Children get the environment without the access tokens.
for started in clip_env open_env; do
  grep -q '^DISPLAY=:99$' "$work/$started" || fail "$started lacks DISPLAY"
  if grep -q 'secret-token\|ACCESS_TOKEN' "$work/$started"; then
    fail "$started holds a token: $(grep ACCESS_TOKEN "$work/$started")"
  fi
done
wait_for "https://gitlab.acme.test/acme/billing/-/compare/9f8e7d "
wait_for " 6c...c3d4e5f6 "
grep -q "Could not open the compare page https://gitlab.acme.test/acme/billing/-/compare/" \
  "$work/verdrift.log" || fail "the link is not in the log"
keys y
wait_for "Copied to clipboard!"
[[ "$(cat "$work/clip")" == "https://gitlab.acme.test/acme/billing/-/compare/9f8e7d6c...c3d4e5f6" ]] ||
  fail "clipboard holds: $(cat "$work/clip")"
keys x
wait_gone "Copied to clipboard!"
keys o
wait_for "Could not open the compare page in the browser."
keys Escape
wait_gone "Could not open the compare page"
keys_handled "Esc closed the popup and quit"
rm "$work/bin/xdg-open"

# Search: every letter is typed, h too; Esc closes the box (as Enter does) and clamps.
keys '\'
keys o r
wait_for "🔍 or█"
expect_absent "│  ledger"
expect_absent "│  billing"
keys h
wait_for "🔍 orh█"
expect_absent "┌ Help"
keys BSpace BSpace
wait_for "🔍 o█"
# A letter right behind Escape reads as Alt+letter; an arrow key cannot join it, so the x
# after it arrives as a key of its own, and is no longer typed into the box.
keys Escape Down x
keys_handled
wait_for "🔍 o█"
expect_absent "🔍 ox"

retrieve Orders
wait_for "Error when calling Github!"
keys x
wait_gone "Error when calling Github!"
wait_for "No service selected"
keys '\'
keys BSpace Enter
retrieve ledger
wait_for "Error when calling Gitlab!"
keys x
retrieve zeta-broken
wait_for "Error when calling URL to get service deployed hashes!"
keys x

# Hostile text from the host is shown as visible stand-ins, never run by the terminal.
retrieve Api
wait_for "Service: Api"
wait_for "␛[31mred␛[0m ␇bell␛]0;pwned␇ title"
wait_for "[␛[2JEve]"
[[ "$(tmux_ display -p -t e2e '#{pane_title}')" != *pwned* ]] || fail "the title escape ran"

# Esc quits at once while a request hangs.
retrieve Slowpoke
wait_for "Data is being retrieved..."
keys h
keys_handled
expect_absent "┌ Help"
escape_quits_at_once
grep -q "gl-secret-token\|gh-secret-token" "$work/verdrift.log" && fail "a token reached the log"

# ---- run 2: no tokens; the usual aliases, and Ctrl-C -------------------------------------
start ""
retrieve billing
wait_for "GITLAB_ACCESS_TOKEN not found"
keys x
retrieve Api
wait_for "GITHUB_ACCESS_TOKEN not found"
keys x
keys G
wait_for "│> zeta-broken"
keys g
wait_for "│> Api"
keys j
wait_for "│> billing"
keys k
wait_for "│> Api"
keys ?
wait_for "┌ Help"
keys ?
wait_gone "┌ Help"
keys /
keys q
wait_for "🔍 q█"  # typed: the search box is a text field
keys C-c
keys_handled "Ctrl-C quit from a text field"
wait_for "🔍 q█"
keys BSpace Enter
keys C-a  # with Ctrl a letter does nothing: no overview
keys_handled
expect_absent "Release overview"
keys q
wait_for "EXITED 0"

# Ctrl-C quits from the main window too.
start ""
keys C-c
wait_for "EXITED 0"

# ---- run 3: no clipboard tool: OSC 52 into tmux's buffer -------------------------------
rm -f "$work/bin/xclip"
start "GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token"
tmux_ set -s set-clipboard off
retrieve billing
wait_for "Service: billing"
keys c
wait_for "Sent to the terminal's clipboard (OSC 52)"
wait_for "Inside tmux it arrives only with: tmux set -s set-clipboard on"
keys x
wait_gone "Sent to the terminal's clipboard"
# The setting is asked once per run; a new run with it on copies without the hint.
keys Escape
wait_for "EXITED 0"
start "GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token"
tmux_ set -s set-clipboard on
retrieve billing
wait_for "Service: billing"
keys c
wait_for "Sent to the terminal's clipboard (OSC 52)"
expect_absent "set-clipboard on"
for _ in $(seq 1 50); do
  [[ "$(tmux_ show-buffer 2>/dev/null || true)" == "$expected_log" ]] && break
  sleep 0.1
done
[[ "$(tmux_ show-buffer)" == "$expected_log" ]] || fail "tmux buffer holds: $(tmux_ show-buffer)"
keys x Escape
wait_for "EXITED 0"
echo "PASS"
