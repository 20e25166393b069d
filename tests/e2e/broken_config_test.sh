#!/usr/bin/env bash
# A services configuration file that cannot be parsed ends the program at start: exit
# status 1, "run failed" followed by the cause on standard error, the terminal back in its
# normal state, and the file left exactly as it was.
set -euo pipefail

binary="$(realpath "$1")"
name=broken-config
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

mkdir -p "$work/home/.verdrift"
printf 'services:\n  - name: billing\n    qa_url: [unclosed\n' > "$work/home/.verdrift/verdrift.yaml"
cp "$work/home/.verdrift/verdrift.yaml" "$work/before.yaml"

# The shell in the pane outlives the program, so the terminal can be inspected afterwards.
tmux_ new-session -d -s e2e -x 100 -y 30 -c "$work" \
  "env HOME='$work/home' VERDRIFT_NO_SELF_UPDATE=1 '$binary' 2>'$work/stderr'; echo \$? >'$work/status.tmp'; \
   stty -a >'$work/stty'; mv '$work/status.tmp' '$work/status'; sleep 60"

for _ in $(seq 1 200); do
  [[ -f "$work/status" ]] && break
  sleep 0.1
done
[[ -f "$work/status" ]] || fail "the program did not end within 20 seconds"

status="$(cat "$work/status")"
[[ "$status" == "1" ]] || fail "exit status $status, expected 1; stderr: $(cat "$work/stderr")"

stderr="$(cat "$work/stderr")"
cause="Error while deserializing configuration"
[[ "$stderr" == *"$cause"* ]] || fail "standard error lacks the cause: $stderr"
before_cause="${stderr%%"$cause"*}"
[[ "$before_cause" == *"run failed"* ]] || fail "\"run failed\" does not come before the cause: $stderr"
where="$work/home/.verdrift/verdrift.yaml: "
[[ "$stderr" == *"$where"*"line "*", column "* ]] || fail "standard error lacks the file, line and column: $stderr"

# Terminal restored: line editing and echo back, normal screen, cursor shown.
stty_out="$(cat "$work/stty")"
[[ " $stty_out " =~ [[:space:]]icanon[[:space:]] ]] || fail "canonical mode not restored: $stty_out"
[[ " $stty_out " =~ [[:space:]]echo[[:space:]] ]] || fail "echo not restored: $stty_out"
alternate="$(tmux_ display-message -p -t e2e '#{alternate_on}')"
[[ "$alternate" == "0" ]] || fail "still on the alternate screen"
cursor="$(tmux_ display-message -p -t e2e '#{cursor_flag}')"
[[ "$cursor" == "1" ]] || fail "cursor still hidden"

cmp -s "$work/before.yaml" "$work/home/.verdrift/verdrift.yaml" || fail "the file was changed"
grep -q 'Failure when parsing services config: error=' "$work/verdrift.log" ||
  fail "the parse failure is not in verdrift.log"

echo "PASS"
