# shellcheck shell=bash
# shellcheck disable=SC2154,SC2034  # `binary` and `name` come from the script; `base`, `config` go to it
# Sourced by the end-to-end scripts once they have set `binary` (the program) and `name` (part
# of the tmux socket's name). Gives them a scratch folder `work` (the program runs there, so
# its verdrift.log lands there; HOME is $work/home and $work/bin comes first on PATH), a tmux
# server of their own with the session "e2e" in it, fake hosts on loopback, and the checks
# they share. Everything is stopped and removed on exit.

work="$(mktemp -d)"
socket="verdrift-$name-$$-${RANDOM}"
fake_host="$(dirname "$binary")/tools/verdrift-fake-host"
host_pids=()
mkdir -p "$work/home" "$work/bin"
config="$work/home/.verdrift/verdrift.yaml"  # the services file

tmux_() { tmux -L "$socket" -f /dev/null "$@"; }

cleanup() {
  tmux_ kill-server 2>/dev/null || true
  for pid in "${host_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Each restart gets a socket of its own: a client that reaches the old server while it is
# still shutting down fails with "server exited unexpectedly".
socket_base="$socket"
restarts=0
fresh_server() {
  tmux_ kill-server 2>/dev/null || true
  restarts=$((restarts + 1))
  socket="$socket_base-$restarts"
}

# Runs the program on a fresh server in a 160-column pane of $1 rows, with no token, display
# or self-update but for the NAME=value words that follow. The pane shows "EXITED <status>"
# once the program ends.
launch() {
  local rows=$1
  shift
  fresh_server
  rm -f "$work/verdrift.log"
  tmux_ new-session -d -s e2e -x 160 -y "$rows" -c "$work" \
    "env -u DISPLAY -u WAYLAND_DISPLAY -u GITLAB_ACCESS_TOKEN -u GITHUB_ACCESS_TOKEN \
     HOME='$work/home' TERM=xterm-256color PATH='$work/bin:$PATH' VERDRIFT_NO_SELF_UPDATE=1 \
     $* '$binary'; echo \"EXITED \$?\"; sleep 60"
}

screen() { tmux_ capture-pane -p -t e2e; }

fail() {
  echo "FAIL: $1" >&2
  echo "--- screen ---" >&2
  screen >&2 || true
  echo "--- verdrift.log ---" >&2
  cat "$work/verdrift.log" >&2 2>/dev/null || true
  exit 1
}

# Starts a fake host on a scenario file, each request it is sent written as a line of
# $work/requests; sets `base` to its URL.
start_fake_host() {
  local port
  rm -f "$work/port"
  mkfifo "$work/port"
  "$fake_host" "$1" --record "$work/requests" >"$work/port" &
  host_pids+=("$!")
  read -r port <"$work/port" || fail "the fake host did not start on $1"
  base="http://127.0.0.1:$port"
}

# Lets one answer held at the fake host's gate $1 go (a route's "gate" in the scenario).
open_gate() {
  local control reply
  exec {control}<>"/dev/tcp/127.0.0.1/${base##*:}" || fail "cannot reach the fake host"
  printf 'POST /_fake_host/gates/%s/open HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n' \
    "$1" >&"$control"
  read -r reply <&"$control"
  exec {control}>&-
  [[ "$reply" == *" 200 "* ]] || fail "the fake host did not open gate $1: $reply"
}

# Succeeds once `grep $1` ($1: -F or -E) finds the pattern $2 on the screen, within 10 s.
screen_has() {
  for _ in $(seq 1 100); do
    if screen | grep -q "$1" -- "$2"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Succeeds once the pattern is no longer on the screen, within 10 s.
screen_lacks() {
  for _ in $(seq 1 100); do
    if ! screen | grep -q "$1" -- "$2"; then return 0; fi
    sleep 0.1
  done
  return 1
}

wait_for() { screen_has -F "$1" || fail "timed out waiting for '$1'"; }

wait_gone() { screen_lacks -F "$1" || fail "'$1' is still shown"; }

expect_absent() {
  if screen | grep -qF -- "$1"; then fail "'$1' should not be shown"; fi
}

# Returns once the program has handled every key sent before: F1 opens the About popup over
# any screen and a second F1 closes it, so what the earlier keys did (or did not do) is on
# the screen by then. Fails with $1 when the program does not answer (it has quit).
keys_handled() {
  keys F1
  screen_has -F "About Verdrift" || fail "${1:-the program did not answer F1}"
  keys F1
  wait_gone "About Verdrift"
}

# A pattern (grep -E) that must show; $2 says what went wrong when it does not.
expect_screen() { screen_has -E "$1" || fail "$2"; }

# Lets the program settle, then waits (under load, a while) for the pattern to be gone.
expect_no_screen() {
  sleep 0.3
  screen_lacks -E "$1" || fail "$2"
}

keys() { tmux_ send-keys -t e2e "$@"; }

# The screen row whose line starts with $1: the services list is the left column, so this
# never finds the git panel's highlighted row.
list_row_of() { screen | grep -n -- "^$1" | head -1 | cut -d: -f1 || true; }
# Highlights the services list's row of service $1 and presses Enter.
retrieve() {
  if ! screen | grep -q -- "^│> $1 "; then
    local from to
    from="$(list_row_of "│> ")"
    to="$(list_row_of "│  $1")"
    [[ -n "$from" && -n "$to" ]] || fail "no row for $1"
    while ((from < to)); do keys Down; from=$((from + 1)); done
    while ((from > to)); do keys Up; from=$((from - 1)); done
    wait_for "│> $1"
  fi
  keys Enter
}

# Escape ends the program, its log closing normally. Where a request is in flight, the fake
# host holds it and the client's time-outs are far longer than wait_for's 10 s, so a quit that
# waited for it fails here; bench/compare_memory.sh measures how long quitting takes.
escape_quits_at_once() {
  keys Escape
  wait_for "EXITED 0"
  [[ "$(tail -1 "$work/verdrift.log")" == *"Verdrift closed successfully"* ]] || fail "last log line"
}

# Types a text literally, one key at a time.
type_text() { tmux_ send-keys -t e2e -l "$1"; }

# Empties the focused text field.
clear_field() {
  for _ in $(seq 60); do keys BSpace; done
}
