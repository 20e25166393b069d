#!/usr/bin/env bash
# CPU used by the idle program over a measured window, in percent of one core.
# Usage: bench/idle_cpu.sh <path-to-verdrift> [seconds=10]
set -euo pipefail

bin=$(readlink -f "$1")
seconds=${2:-10}
work=$(mktemp -d)
sock="verdrift-idle-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/home"
cat >"$work/launch.sh" <<LAUNCH
#!/bin/sh
cd "$work" || exit 99
echo \$\$ > "$work/pid"
exec env HOME="$work/home" COLORTERM=truecolor VERDRIFT_NO_SELF_UPDATE=1 "$bin"
LAUNCH
tmux -L "$sock" -f /dev/null new-session -d -s idle -x 120 -y 40 "sh '$work/launch.sh'; sleep 600"
for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
pid=$(cat "$work/pid")
sleep 2  # past start-up

# utime + stime, in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ticks)
end_ns=$(date +%s%N)

tmux -L "$sock" send-keys -t idle Escape
awk -v d=$((after - before)) -v hz="$hz" -v ns=$((end_ns - start_ns)) 'BEGIN {
  wall = ns / 1e9; cpu = d / hz;
  printf "idle CPU: %.3f s over %.2f s wall = %.2f%% of one core\n", cpu, wall, 100 * cpu / wall
}'
