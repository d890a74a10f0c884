#!/usr/bin/env bash
# Times our read of both TCP tables with owners against `ss -tanp` on the same machine state,
# with CONNECTIONS loopback connections (default 3000, two sockets each) that this script holds
# open itself, and prints the ratios. Goals: steady state <= 0.2x, with new sockets <= 1x.
#   bench/tcp_read_vs_ss.sh [CONNECTIONS]
# TARNWICK_BENCH names the benchmark program (default: the one `make bench` builds).
set -euo pipefail
cd "$(dirname "$0")/.."
connections=${1:-3000}
bench=${TARNWICK_BENCH:-build/bench/bench/tarnwick_bench}
runs=20

if [ ! -x "$bench" ]; then
  make --no-print-directory deps build/bench/build.ninja
  cmake --build build/bench --target tarnwick_bench
fi
command -v ss > /dev/null || { echo "ss (iproute2) is missing" >&2; exit 1; }

coproc OPENER { python3 bench/open_loopback_sockets.py "$connections"; }
opener_pid=$OPENER_PID
trap 'kill "$opener_pid" 2> /dev/null || true' EXIT
read -r line <&"${OPENER[0]}"
[ "$line" = ready ] || { echo "the socket opener failed" >&2; exit 1; }

# ss -tanp: mean wall time of one run, in milliseconds.
ss -tanp > /dev/null
start=$(date +%s%N)
for _ in $(seq "$runs"); do ss -tanp > /dev/null; done
end=$(date +%s%N)
ss_ms=$(python3 -c "print(($end - $start) / 1e6 / $runs)")
rows=$(ss -tan | tail -n +2 | wc -l)

json=$("$bench" --benchmark_filter='^BM_TcpTableRead' --benchmark_format=json 2> /dev/null)
python3 - "$ss_ms" "$rows" "$connections" <<PY
import json, sys
ss_ms, rows, connections = float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
results = {b["name"]: b for b in json.loads('''$json''')["benchmarks"]}
def ms(b):
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
print(f"{connections} loopback connections held, {rows} TCP sockets in all")
print(f"ss -tanp                                        {ss_ms:8.2f} ms")
for name, label, goal in (
        ("BM_TcpTableRead", "steady state (nothing new since the last read)", 0.2),
        ("BM_TcpTableReadNewSockets/10", "10 new connections of a known process", 1.0),
        ("BM_TcpTableReadNewProcess/10", "10 new connections of a new process", 1.0)):
    if name not in results:
        continue
    t = ms(results[name])
    ratio = t / ss_ms
    verdict = "ok" if ratio <= goal else "ABOVE GOAL"
    print(f"{label:47} {t:8.2f} ms  {ratio:5.2f}x of ss (goal <= {goal}x: {verdict})")
PY
