# Shared by the discovery wizard's end-to-end scripts: a tmux server, fake hosts on
# loopback, HOME in a temporary folder, and helpers to type and read the screen.
# The sourcing script sets BIN (the program) and NAME (for the tmux socket) first.

WORK=$(mktemp -d)
SOCK="verdrift-$NAME-$$"
FAILS=0
RUN=0
HOST_PIDS=""
FAKE_HOST="$(dirname "$BIN")/tools/verdrift-fake-host"
SCENARIOS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  for pid in $HOST_PIDS; do kill "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  FAILS=$((FAILS + 1))
}

finish() {
  if [ "$FAILS" -ne 0 ]; then
    echo "$FAILS check(s) failed"
    exit 1
  fi
  echo "all $NAME checks passed"
}

mkdir -p "$WORK/home" "$WORK/run" "$WORK/bin"
CONFIG="$WORK/home/.verdrift/verdrift.yaml"

# Starts a fake host on a scenario; sets HOST_URL and HOST_LOG (one request per line).
start_host() {
  local scenario=$1
  HOST_LOG="$WORK/requests-$RANDOM.jsonl"
  "$FAKE_HOST" "$scenario" --record "$HOST_LOG" >"$WORK/port" 2>"$WORK/host.err" &
  HOST_PIDS="$HOST_PIDS $!"
  for _ in $(seq 50); do
    [ -s "$WORK/port" ] && break
    sleep 0.1
  done
  HOST_URL="http://127.0.0.1:$(head -1 "$WORK/port")"
}

tmx() { tmux -L "$SOCK" "$@"; }
screen() { tmx capture-pane -p -t "vd$RUN"; }
keys() { tmx send-keys -t "vd$RUN" "$@"; }
# Types a text literally, one key at a time.
type_text() { tmx send-keys -t "vd$RUN" -l "$1"; }
# Empties the focused text field.
clear_field() {
  for _ in $(seq 60); do keys BSpace; done
}

tmux -L "$SOCK" -f /dev/null new-session -d -s keep -x 80 -y 24 "sleep 600"

# Opens a fresh 160x45 session running the program with the given extra environment.
open_session() {
  [ "$RUN" -gt 0 ] && tmx kill-session -t "vd$RUN" 2>/dev/null
  RUN=$((RUN + 1))
  cat >"$WORK/launch.sh" <<LAUNCH
#!/bin/sh
cd "$WORK/run" || exit 99
exec env -u DISPLAY -u WAYLAND_DISPLAY -u GITLAB_ACCESS_TOKEN -u GITHUB_ACCESS_TOKEN \\
  HOME="$WORK/home" PATH="$WORK/bin:\$PATH" COLORTERM=truecolor VERDRIFT_NO_SELF_UPDATE=1 $* "$BIN"
LAUNCH
  tmx new-session -d -s "vd$RUN" -x 160 -y 45 "sh '$WORK/launch.sh'; echo EXIT=\$?; sleep 600"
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

# Fails with a label and the screen when the pattern does not show.
expect_screen() {
  local pattern=$1 label=$2
  wait_for "$pattern" || {
    fail "$label"
    screen
  }
}

# Lets the program settle, then waits (under load, a while) for the pattern to be gone.
expect_no_screen() {
  local pattern=$1 label=$2
  sleep 0.3
  for _ in $(seq 100); do
    screen | grep -Eq -- "$pattern" || return 0
    sleep 0.1
  done
  fail "$label"
  screen
}
