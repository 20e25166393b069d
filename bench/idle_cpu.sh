#!/usr/bin/env bash
# CPU used by an idle full-screen program over a measured window, in percent of one core.
# Usage: bench/idle_cpu.sh <program> [seconds=10] [arguments...]
# The program is Verdrift, or a peer measured the same way, e.g. `bench/idle_cpu.sh less 10
# /etc/services`.
set -euo pipefail

bin=$(command -v "$1")
bin=$(readlink -f "$bin")
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
args=$(printf ' %q' "$@")
work=$(mktemp -d)
sock="verdrift-idle-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/home"
cat >"$work/launch.sh" <<LAUNCH
#!/bin/sh
cd "$work" || exit 99
echo \$\$ > "$work/pid"
exec env HOME="$work/home" COLORTERM=truecolor VERDRIFT_NO_SELF_UPDATE=1 "$bin"$args
LAUNCH
tmux -L "$sock" -f /dev/null new-session -d -s idle -x 120 -y 40 "sh '$work/launch.sh'; sleep 600"
for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
pid=$(cat "$work/pid")
sleep 2  # past start-up

# Nanoseconds on a CPU, summed over every thread (the first field of each schedstat).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
before=$(cpu_ns)
start_ns=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ns)
end_ns=$(date +%s%N)

awk -v d=$((after - before)) -v ns=$((end_ns - start_ns)) -v name="$(basename "$bin")" 'BEGIN {
  wall = ns / 1e9; cpu = d / 1e9;
  printf "%s idle CPU: %.4f s over %.2f s wall = %.3f%% of one core\n", name, cpu, wall, 100 * cpu / wall
}'
