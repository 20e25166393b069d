#!/usr/bin/env bash
# Start-up, drawing, quitting and every abnormal exit of the real binary in a tmux pane.
# Usage: spine_test.sh <path-to-verdrift>
set -u

binary="$(realpath "$1")"
name=spine
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

cat >"$work/launch.sh" <<EOF
#!/bin/sh
cd "$work" || exit 99
echo \$\$ > "$work/pid"
exec env HOME="$work/home" COLORTERM=truecolor VERDRIFT_NO_SELF_UPDATE=1 "$binary"
EOF

# Runs the program on a fresh server in a 120x40 pane; after it ends the pane prints its exit
# status and the terminal settings.
open_session() {
  rm -f "$work/pid" "$work/verdrift.log"
  fresh_server
  tmux_ new-session -d -s e2e -x 120 -y 40 \
    "sh '$work/launch.sh'; echo EXIT=\$?; stty -a | tr '\n' ' '; echo; echo DONE; sleep 600"
}

start() {
  open_session
  expect_screen '^┌─+┐$' "$1: no window frame"
}

# After the program ended: normal screen, cursor visible, cooked mode with echo.
check_restored() {
  local label=$1
  expect_screen '^DONE$' "$label: program did not end"
  [ "$(tmux_ display -p -t e2e '#{alternate_on}')" = 0 ] || fail "$label: still on the alternate screen"
  [ "$(tmux_ display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "$label: cursor hidden"
  local settings
  settings=$(screen | grep -E '(^| )-?icanon ')
  echo "$settings" | grep -Eq '(^| )icanon ' || fail "$label: raw mode still on (icanon off)"
  echo "$settings" | grep -Eq '(^| )echo ' || fail "$label: echo still off"
}

# --- drawing, Escape, log ---
start "normal run"
title=$(screen | sed -n '3,6p')
echo "$title" | grep -q '█' || fail "big title missing"
# Centred: as many blank columns on the left as on the right of the title.
left=$(echo "$title" | sed -E 's/[^ ].*//' | awk '{print length}' | sort -n | head -1)
right=$(echo "$title" | sed -E 's/.*[^ ]//' | awk '{print length}' | sort -n | head -1)
[ "$left" -le 1 ] && [ "$right" -le 1 ] || fail "title not centred: left $left right $right"
tmux_ capture-pane -p -e -t e2e | grep -q '38;2;76;175;80' || fail "title not in RGB(76,175,80)"

# Resizing redraws at the new size without any key.
tmux_ resize-window -t e2e -x 150 -y 30
expect_screen '^┌─{148}┐$' "no redraw after resize"
expect_screen '^│ {148}│$' "header sides missing after resize"

keys Escape
expect_screen '^EXIT=0$' "Escape did not quit with status 0"
check_restored "Escape"
log="$work/verdrift.log"
ts='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]+Z'
head -1 "$log" | grep -Eq "^$ts info utils::self_update self_update\.cpp:[0-9]+ Self update skipped: VERDRIFT_NO_SELF_UPDATE is set$" ||
  fail "first log record: $(head -1 "$log")"
sed -n 2p "$log" | grep -Eq "^$ts info verdrift main\.cpp:[0-9]+ Verdrift started!$" ||
  fail "second log record: $(sed -n 2p "$log")"
tail -1 "$log" | grep -Eq "^$ts info verdrift main\.cpp:[0-9]+ Verdrift closed successfully$" ||
  fail "last log record: $(tail -1 "$log")"

# --- the log is truncated at every start ---
start "second run"
keys Escape
expect_screen '^EXIT=0$' "second run did not quit"
[ "$(grep -c 'Verdrift started!' "$log")" = 1 ] || fail "log not truncated"

# --- unwritable working directory: message, failure, terminal untouched ---
out=$(cd /proc && HOME="$work/home" VERDRIFT_NO_SELF_UPDATE=1 "$binary" 2>"$work/err" </dev/null)
status=$?
[ "$status" -ne 0 ] || fail "unwritable cwd exited 0"
grep -Eq '^cannot create log file: .+' "$work/err" || fail "no log-file error: $(cat "$work/err")"
[ -z "$out" ] || fail "wrote to the terminal before failing"

# --- signals restore the terminal and print the crash message ---
for sig in TERM HUP SEGV ABRT; do
  start "SIG$sig"
  kill -s "$sig" "$(cat "$work/pid")"
  expect_screen "^Application panicked: received signal SIG$sig" "SIG$sig: no crash message"
  expect_screen '^Please check verdrift.log for details$' "SIG$sig: no log pointer"
  check_restored "SIG$sig"
  grep -q "^Application panicked: received signal SIG$sig" "$log" ||
    fail "SIG$sig: crash message not in the log"
done

echo "PASS"
