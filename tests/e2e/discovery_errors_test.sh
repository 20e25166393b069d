#!/usr/bin/env bash
# Where the discovery wizard shows its errors, paste from the clipboard, a failed save that
# leaves the file alone, and Escape ending the program during first-time setup.
# Usage: discovery_errors_test.sh <path-to-verdrift>
set -u
binary="$(realpath "$1")"
name=discovery-errors
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

# Stands in for xclip: the clipboard holds one URL.
cat >"$work/bin/xclip" <<'SCRIPT'
#!/bin/sh
[ "$3" = "-o" ] && printf 'http://pasted.example'
exit 0
SCRIPT
chmod +x "$work/bin/xclip"

# --- no token: the error shows on Start only; paste; Escape quits in first-time setup ---
launch 45 DISPLAY=:99
expect_screen 'First-time setup' "no first-time popup"
keys Enter
expect_screen 'Step 1: Configure repository' "a key did not open the wizard"
keys BTab Enter
expect_screen 'Discovery error: Gitlab access token' "token error not shown on Start"
keys Tab
expect_no_screen 'Discovery error' "error still shown away from Start"
keys BTab BTab
clear_field
keys C-v
expect_screen 'http://pasted.example' "paste did not insert the clipboard"
keys Escape
expect_screen '^EXITED 0$' "Escape in first-time setup did not quit"

# --- a failing group fails the discovery; a broken file fails the save untouched ---
start_fake_host "$(dirname "$0")/discovery/errors_scenario.json"
mkdir -p "$(dirname "$config")"
cat >"$config" <<'YAML'
services:
  - name: existing
    qa_url: https://qa.old/existing
    prod_url: https://prod.old/existing
    repository:
      type: gitlab
      repository_url: https://gitlab.example.com
      project_id: 5
YAML
launch 45 GITLAB_ACCESS_TOKEN=glpat-e2e
expect_screen 'existing' "configured service not listed"
keys d
expect_screen 'Step 1: Configure repository' "d did not open the wizard"
keys Tab
clear_field
type_text "$base"
keys Tab Enter
expect_screen '\[x\] acme/broken' "groups not listed"
keys Tab Tab Enter
expect_screen 'Discovery error: Generic error' "discovery error not shown on Next"
expect_screen 'Step 2: Select groups' "left step 2 after a failed discovery"
keys Tab Down Enter Tab Tab Enter
expect_screen '\[x\] orders' "healthy group's services not discovered"
keys Tab Tab Enter
expect_screen 'Configure and save' "save step not reached"
printf 'services: [broken\n' >"$config"
cp "$config" "$work/before.yaml"
keys Tab
type_text '?env=prod'
keys Tab Tab Tab Enter
expect_screen 'Save error: Could not persist' "save error not shown"
expect_screen 'Configure and save' "left the save step after a failed save"
cmp -s "$config" "$work/before.yaml" || fail "a failed save changed the file"
keys Escape
expect_no_screen 'Configure and save' "Escape did not close the wizard"
keys d
expect_screen 'Save error: Could not persist' "closing the wizard lost its state"

echo "PASS"
