#!/usr/bin/env bash
# CPU cost of an idle window under a virtual X server: the adapter's test scene (no spinner)
# asks for a repaint every second, like the program's logic hook; the script reads the
# process's CPU time over the measuring period and prints CPU seconds per minute.
# Usage: bench/window_idle.sh <gui_window_scene binary> [seconds, default 60]
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  scene=$2 seconds=$3
  TARNWICK_SCENE_IDLE=1 "$scene" &
  pid=$!
  sleep 3  # start-up (font baking, first frames) is not idle time
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  start=$(ticks)
  sleep "$seconds"
  end=$(ticks)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  hz=$(getconf CLK_TCK)
  awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { cpu = t / hz; printf "idle window: %.3f CPU s in %d s = %.3f CPU s per minute (%.2f %% of one core)\n", cpu, s, cpu * 60 / s, cpu * 100 / s }'
  exit 0
fi

scene=${1:?usage: $0 <gui_window_scene binary> [seconds]}
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
XDG_DATA_HOME="$work" xvfb-run -a -s "-screen 0 1600x1000x24" "$0" --inside "$scene" "$seconds"
