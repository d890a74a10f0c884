#!/usr/bin/env bash
# What the running window costs while it watches many connections: opens N loopback
# connections (2N sockets), runs the real program under a virtual X server, and prints its CPU
# seconds per second and its resident and anonymous memory, beside one `ss -tanp` on the same
# sockets.
#   bench/window_cost.sh N [SECONDS, default 30]
# TARNWICK_BIN names the program (default: the Release build of `make build`).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inside" ]; then
  bin=$2 seconds=$3
  "$bin" &
  pid=$!
  sleep 5 # start-up and the first refreshes (every socket is new then) are not steady state
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  start=$(ticks)
  sleep "$seconds"
  end=$(ticks)
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  anon=$(awk '/^RssAnon:/ {print $2}' "/proc/$pid/status")
  files=$(awk '/^RssFile:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2> /dev/null || true
  awk -v t=$((end - start)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    -v rss="$rss" -v anon="$anon" -v files="$files" 'BEGIN {
      printf "window: %.4f CPU s per second over %d s\n", t / hz / s, s
      printf "window: resident %.1f MB, anonymous %.1f MB, file-backed %.1f MB\n",
        rss / 1024, anon / 1024, files / 1024 }'
  exit 0
fi

connections=${1:?usage: $0 N [seconds]}
seconds=${2:-30}
bin=${TARNWICK_BIN:-$here/../build/release/tarnwick}
[ -x "$bin" ] || { echo "no program at $bin (make build, or set TARNWICK_BIN)" >&2; exit 1; }
command -v xvfb-run > /dev/null || { echo "xvfb-run is missing" >&2; exit 1; }
command -v ss > /dev/null || { echo "ss (iproute2) is missing" >&2; exit 1; }

work=$(mktemp -d)
openers=()
trap 'kill "${openers[@]}" 2> /dev/null || true; rm -rf "$work"' EXIT
# One process may hold fewer descriptors than the sockets asked for: several openers share
# them, each holding its stdin (a pipe that stays open until this script ends).
per_opener=$((($(ulimit -Hn) - 64) / 2 / 2 * 2))
mkfifo "$work/hold"
exec 3<> "$work/hold"
i=0
for ((left = connections; left > 0; left -= per_opener)); do
  n=$((left < per_opener ? left : per_opener))
  python3 "$here/open_loopback_sockets.py" "$n" < "$work/hold" > "$work/ready.$i" &
  openers+=($!)
  i=$((i + 1))
done
for ((j = 0; j < i; j++)); do
  until grep -q ready "$work/ready.$j" 2> /dev/null; do
    kill -0 "${openers[$j]}" 2> /dev/null || { echo "the socket opener failed" >&2; exit 1; }
    sleep 0.2
  done
done
echo "$connections loopback connections held, $(ss -tan | tail -n +2 | wc -l) TCP sockets in all"

# A fresh settings and store folder; lookups stay on this machine.
XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" TARNWICK_LANG=en \
  TARNWICK_GEO_BASE_URL=http://127.0.0.1:9 TARNWICK_DNS_SERVER=127.0.0.1:9 \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$0" --inside "$bin" "$seconds"

python3 - << 'PY'
import resource, subprocess, time
start = time.monotonic()
subprocess.run(["ss", "-tanp"], stdout=subprocess.DEVNULL, check=True)
wall = time.monotonic() - start
use = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"ss -tanp: {use.ru_utime + use.ru_stime:.3f} CPU s, {wall:.3f} s for one run")
PY
