# Sourced by the end-to-end scripts: a tmux server of their own, the session "e2e" in it,
# and the checks they share. Needs `work` (a scratch folder holding verdrift.log) and
# `socket` (the server's name) to be set first.

tmux_() { tmux -L "$socket" -f /dev/null "$@"; }

# Each restart gets a socket of its own: a client that reaches the old server while it is
# still shutting down fails with "server exited unexpectedly".
socket_base="$socket"
restarts=0
fresh_server() {
  tmux_ kill-server 2>/dev/null || true
  restarts=$((restarts + 1))
  socket="$socket_base-$restarts"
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
