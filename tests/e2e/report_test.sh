#!/usr/bin/env bash
# `verdrift report` against a fake GitLab/GitHub: the three formats compared with expected
# files (hostile names and titles stay inert), the exit statuses, json that parses and
# round-trips, no self-update and no token anywhere; --help and --version; and an unknown
# argument still opens the interface.
set -euo pipefail

binary="$(realpath "$1")"
name=report
fixtures="$(realpath "$(dirname "$0")/../fixtures/report")"
source_dir="$(realpath "$(dirname "$0")/../..")"
# shellcheck source=tests/e2e/tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

start_fake_host "$fixtures/scenario.json"
mkdir -p "$work/home/.verdrift" "$work/empty_home" "$work/run"
sed "s|{base_url}|$base|g" "$fixtures/verdrift.yaml.in" >"$work/home/.verdrift/verdrift.yaml"

home="$work/home"
tokens=(GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token)
# Runs the program in $work/run as run $1 with the other arguments; keeps $1.out, $1.err
# and $1.status. The self-update is left on and pointed at the fake host: a report must
# not run it.
run() {
  local name="$1" status=0
  shift
  (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY -u GITLAB_ACCESS_TOKEN \
    -u GITHUB_ACCESS_TOKEN -u VERDRIFT_NO_SELF_UPDATE HOME="$home" \
    VERDRIFT_RELEASES_URL="$base" "${tokens[@]}" "$binary" "$@" \
    >"$work/$name.out" 2>"$work/$name.err") || status=$?
  echo "$status" >"$work/$name.status"
}
expect_status() {
  local got
  got="$(cat "$work/$1.status")"
  [[ "$got" == "$2" ]] || fail "$1: exit status $got, expected $2; stderr: $(cat "$work/$1.err")"
}
expect_file() {  # $1: what the run wrote, $2: the expected file, where {port} is the host's
  local expected="$work/expected_$(basename "$2")"
  sed "s|{port}|${base##*:}|g" "$2" >"$expected"
  cmp -s "$1" "$expected" || fail "$(basename "$1") differs from $(basename "$2"):
$(diff "$expected" "$1" | cat -A)"
}
expect_text() {  # $1: file, $2: its whole expected content (without the last line feed)
  [[ "$(cat "$1")" == "$2" ]] || fail "$(basename "$1") holds: $(cat -A "$1")"
}

# ---- the three formats: every service, one of them failing ------------------------------
run text report
run markdown report --format markdown
run json report --format=json
for name in text markdown json; do
  expect_status "$name" 1
  expect_file "$work/$name.err" "$fixtures/expected_stderr.txt"
done
expect_file "$work/text.out" "$fixtures/expected.txt"
expect_file "$work/markdown.out" "$fixtures/expected.md"
expect_file "$work/json.out" "$fixtures/expected.json"

python3 -m json.tool "$work/json.out" >/dev/null || fail "the json report does not parse"
python3 - "$work/json.out" <<'PYTHON' || fail "the json report does not round-trip"
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
assert json.dumps(json.loads(text), indent=2, ensure_ascii=False) + "\n" == text
PYTHON

# No raw control character but line feeds reaches the terminal in text and markdown.
for name in text markdown json; do
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/$name.out" "$work/$name.err"; then
    fail "a control character in the $name report"
  fi
done

# The report logs as the program always does, but never self-updates.
grep -q "Verdrift report started" "$work/run/verdrift.log" || fail "no start record in the log"
if grep -qi "self update\|self-update" "$work/run/verdrift.log"; then fail "the report self-updated"; fi
if grep -q '"/api/v4/projects/[^"]*/releases"' "$work/requests"; then fail "releases were asked for"; fi

# ---- selections -------------------------------------------------------------------------
run one report ledger
expect_status one 0
expect_text "$work/one.out" "Service: ledger
QA: bbbb1111
Production: bbbb1111
Commits in QA not released in production:"
expect_text "$work/one.err" ""

run two report --format json ledger billing
expect_status two 0
python3 - "$work/two.out" <<'PYTHON' || fail "json of two services: $(cat "$work/two.out")"
import json, sys
names = [service["name"] for service in json.load(open(sys.argv[1], encoding="utf-8"))]
assert names == ["billing", "ledger"], names
PYTHON

# A report that cannot be written is a failure.
status=0
(cd "$work/run" && env HOME="$home" "${tokens[@]}" "$binary" report ledger >/dev/full \
  2>"$work/full.err") || status=$?
[[ "$status" == 1 ]] || fail "writing to a full disk gave exit status $status"
expect_text "$work/full.err" "verdrift: cannot write the report to standard output"

# ---- usage errors: status 2, a message and the hint, nothing on standard output ---------
run unknown_name report ledger nope
run bad_format report --format xml
run bad_option report --all
for name in unknown_name bad_format bad_option; do
  expect_status "$name" 2
  expect_text "$work/$name.out" ""
  [[ "$(tail -1 "$work/$name.err")" == "Try 'verdrift --help' for more information." ]] ||
    fail "$name: no hint to --help"
done
expect_text "$work/unknown_name.err" "verdrift: no configured service is named 'nope'
Try 'verdrift --help' for more information."

# ---- set-up failures: status 1 with a clear message -------------------------------------
tokens=()
run no_token report billing
expect_status no_token 1
expect_text "$work/no_token.err" "billing: GITLAB_ACCESS_TOKEN not found"
tokens=(GITLAB_ACCESS_TOKEN=gl-secret-token GITHUB_ACCESS_TOKEN=gh-secret-token)

home="$work/empty_home"
run no_config report
expect_status no_config 1
[[ "$(cat "$work/no_config.err")" == "verdrift: no services configured: "* ]] ||
  fail "no configuration: $(cat "$work/no_config.err")"
mkdir -p "$home/.verdrift"
printf 'services:\n  - name: billing\n    qa_url: [unclosed\n' >"$home/.verdrift/verdrift.yaml"
run broken_config report
expect_status broken_config 1
[[ "$(cat "$work/broken_config.err")" == "verdrift: Error while deserializing configuration ($home/.verdrift/verdrift.yaml: "*" at line "*", column "* ]] ||
  fail "broken configuration: $(cat "$work/broken_config.err")"
home="$work/home"

if grep -rq "gl-secret-token\|gh-secret-token" "$work"/*.out "$work"/*.err "$work/run/verdrift.log"; then
  fail "a token was printed or logged"
fi

# ---- --help and --version: standard output, status 0, no log file ---------------------
rm -f "$work/run/verdrift.log"
run help --help
expect_status help 0
for text in "verdrift report [--format text|markdown|json] [NAME ...]" GITLAB_ACCESS_TOKEN \
  GITHUB_ACCESS_TOKEN VERDRIFT_NO_SELF_UPDATE "~/.verdrift/verdrift.yaml" "press H"; do
  grep -qF -- "$text" "$work/help.out" || fail "--help does not mention $text"
done
run version --version
expect_status version 0
version="$(sed -n 's/^project(verdrift VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
expect_text "$work/version.out" "verdrift $version"
[[ ! -e "$work/run/verdrift.log" ]] || fail "--help or --version wrote a log file"

# ---- in a terminal: a report leaves its modes alone; an unknown argument opens the UI ---
fresh_server
tmux_ new-session -d -s e2e -x 120 -y 30 -c "$work/run" \
  "env HOME='$work/home' VERDRIFT_NO_SELF_UPDATE=1 TERM=xterm-256color sh -c \
   'stty -a >$work/stty_before; \"$binary\" report ledger >/dev/null; stty -a >$work/stty_after; \
    \"$binary\" --no-such-flag; echo EXITED \$?'; sleep 60"
wait_for "Services"
keys Escape
wait_for "EXITED 0"
cmp -s "$work/stty_before" "$work/stty_after" || fail "the report changed the terminal modes"
echo "PASS"
