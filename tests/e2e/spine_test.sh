#!/usr/bin/env bash
# Start-up, drawing, quitting and every abnormal exit of the real binary in a tmux pane.
# Usage: spine_test.sh <path-to-verdrift>
set -u

BIN=$(readlink -f "$1")
WORK=$(mktemp -d)
SOCK="verdrift-spine-$$"
FAILS=0

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  FAILS=$((FAILS + 1))
}

mkdir -p "$WORK/home" "$WORK/run"
cat >"$WORK/launch.sh" <<EOF
#!/bin/sh
cd "$WORK/run" || exit 99
echo \$\$ > "$WORK/pid"
exec env HOME="$WORK/home" COLORTERM=truecolor VERDRIFT_NO_SELF_UPDATE=1 "$BIN"
EOF

tmx() { tmux -L "$SOCK" "$@"; }
RUN=0
screen() { tmx capture-pane -p -t "vd$RUN"; }

# One server for the whole script; each run gets a session of its own.
tmux -L "$SOCK" -f /dev/null new-session -d -s keep -x 80 -y 24 "sleep 600"

# Opens a fresh 120x40 session running the program; after it ends the pane prints its exit
# status and the terminal settings.
open_session() {
  rm -f "$WORK/pid" "$WORK/run/verdrift.log"
  [ "$RUN" -gt 0 ] && tmx kill-session -t "vd$RUN" 2>/dev/null
  RUN=$((RUN + 1))
  tmx new-session -d -s "vd$RUN" -x 120 -y 40 \
    "sh '$WORK/launch.sh'; echo EXIT=\$?; stty -a | tr '\n' ' '; echo; echo DONE; sleep 600"
}

# Waits up to 10 s for a pattern (grep -E) on the visible screen.
wait_for() {
  local pattern=$1
  for _ in $(seq 100); do
    screen | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}

start() {
  open_session
  wait_for '^┌─+┐$' || fail "$1: no window frame"
}

# After the program ended: normal screen, cursor visible, cooked mode with echo.
check_restored() {
  local label=$1
  wait_for '^DONE$' || { fail "$label: program did not end"; screen; return; }
  [ "$(tmx display -p -t "vd$RUN" '#{alternate_on}')" = 0 ] || fail "$label: still on the alternate screen"
  [ "$(tmx display -p -t "vd$RUN" '#{cursor_flag}')" = 1 ] || fail "$label: cursor hidden"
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
tmx capture-pane -p -e -t "vd$RUN" | grep -q '38;2;76;175;80' || fail "title not in RGB(76,175,80)"

# Resizing redraws at the new size without any key.
tmx resize-window -t "vd$RUN" -x 150 -y 30
wait_for '^┌─{148}┐$' || fail "no redraw after resize"
wait_for '^│ {148}│$' || fail "header sides missing after resize"

tmx send-keys -t "vd$RUN" Escape
wait_for '^EXIT=0$' || fail "Escape did not quit with status 0"
check_restored "Escape"
log="$WORK/run/verdrift.log"
ts='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]+Z'
head -1 "$log" | grep -Eq "^$ts info utils::self_update self_update\.cpp:[0-9]+ Self update skipped: VERDRIFT_NO_SELF_UPDATE is set$" ||
  fail "first log record: $(head -1 "$log")"
sed -n 2p "$log" | grep -Eq "^$ts info verdrift main\.cpp:[0-9]+ Verdrift started!$" ||
  fail "second log record: $(sed -n 2p "$log")"
tail -1 "$log" | grep -Eq "^$ts info verdrift main\.cpp:[0-9]+ Verdrift closed successfully$" ||
  fail "last log record: $(tail -1 "$log")"

# --- the log is truncated at every start ---
start "second run"
tmx send-keys -t "vd$RUN" Escape
wait_for '^EXIT=0$' || fail "second run did not quit"
[ "$(grep -c 'Verdrift started!' "$log")" = 1 ] || fail "log not truncated"

# --- unwritable working directory: message, failure, terminal untouched ---
out=$(cd /proc && HOME="$WORK/home" VERDRIFT_NO_SELF_UPDATE=1 "$BIN" 2>"$WORK/err" </dev/null)
status=$?
[ "$status" -ne 0 ] || fail "unwritable cwd exited 0"
grep -Eq '^cannot create log file: .+' "$WORK/err" || fail "no log-file error: $(cat "$WORK/err")"
[ -z "$out" ] || fail "wrote to the terminal before failing"

# --- signals restore the terminal and print the crash message ---
for sig in TERM HUP SEGV ABRT; do
  start "SIG$sig"
  kill -s "$sig" "$(cat "$WORK/pid")"
  wait_for "^Application panicked: received signal SIG$sig" || fail "SIG$sig: no crash message"
  wait_for '^Please check verdrift.log for details$' || fail "SIG$sig: no log pointer"
  check_restored "SIG$sig"
done

if [ "$FAILS" -ne 0 ]; then
  echo "$FAILS check(s) failed"
  exit 1
fi
echo "all spine checks passed"
