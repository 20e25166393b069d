#!/usr/bin/env bash
# F1 opens the About popup, the arrows and page keys scroll it, Esc closes it without
# quitting, and a second Esc quits.
set -euo pipefail

binary="$(realpath "$1")"
name=about
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

# 16 rows, the smallest the program draws: the popup shows five of its ten lines, so there
# is something to scroll.
tmux_ new-session -d -s e2e -x 120 -y 16 -c "$work" \
  "env -u GITLAB_ACCESS_TOKEN -u GITHUB_ACCESS_TOKEN HOME='$work/home' TERM=xterm-256color VERDRIFT_NO_SELF_UPDATE=1 \
   '$binary'; echo \"EXITED \$?\"; sleep 60"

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
# Down at the end does not scroll on: the Up after it brings the line above the window in
# and takes the last line out.
keys Down Up
wait_gone "2026 The Verdrift developers"
wait_for "Verdrift compares service versions"
wait_for "Support: support@verdrift.dev"

keys PageUp
keys Up
wait_for "deployment comparison for QA and Production"

keys Escape
wait_gone "About Verdrift"
keys_handled "Esc closed the popup and quit"

# F1 closes it too.
keys F1
wait_for "About Verdrift"
keys F1
wait_gone "About Verdrift"

keys Escape
wait_for "EXITED 0"
echo "PASS"
