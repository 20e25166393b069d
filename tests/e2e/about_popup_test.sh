#!/usr/bin/env bash
# F1 opens the About popup, the arrows and page keys scroll it, Esc closes it without
# quitting, and a second Esc quits.
set -euo pipefail

binary="$(realpath "$1")"
work="$(mktemp -d)"
socket="verdrift-about-$$-${RANDOM}"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home"
# 12 rows: the popup shows three of its ten lines, so there is something to scroll.
tmux_ new-session -d -s e2e -x 120 -y 12 -c "$work" \
  "env -u GITLAB_ACCESS_TOKEN -u GITHUB_ACCESS_TOKEN HOME='$work/home' TERM=xterm-256color \
   '$binary'; echo \"EXITED \$?\"; sleep 60"

screen() { tmux_ capture-pane -p -t e2e; }

fail() {
  echo "FAIL: $1" >&2
  echo "--- screen ---" >&2
  screen >&2 || true
  echo "--- verdrift.log ---" >&2
  cat "$work/verdrift.log" >&2 2>/dev/null || true
  exit 1
}

wait_for() {
  for _ in $(seq 1 100); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for '$1'"
}

wait_gone() {
  for _ in $(seq 1 100); do
    if ! screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "'$1' is still shown"
}

expect_absent() {
  if screen | grep -qF -- "$1"; then fail "'$1' should not be shown"; fi
}

keys() { tmux_ send-keys -t e2e "$@"; }

# The window frame is up once its top corner is drawn.
wait_for "┌"
keys F1
wait_for "About Verdrift"
wait_for "deployment comparison for QA and Production"
wait_for "F1/Esc"
expect_absent "Support:"

keys Down
keys Down
wait_for "Verdrift compares service versions"
wait_gone "deployment comparison"

keys PageDown
wait_for "2026 The Verdrift developers"
wait_for "Support: support@verdrift.dev"
keys Down
sleep 0.3
wait_for "2026 The Verdrift developers"

keys PageUp
keys Up
wait_for "deployment comparison for QA and Production"

keys Escape
wait_gone "About Verdrift"
sleep 0.3
expect_absent "EXITED"

# F1 closes it too.
keys F1
wait_for "About Verdrift"
keys F1
wait_gone "About Verdrift"

keys Escape
wait_for "EXITED 0"
echo "PASS"
