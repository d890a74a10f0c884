#!/usr/bin/env bash
# The connection table end to end: the program under a virtual X server reads a made-up
# process folder, gets reverse names from a DNS server on loopback (dnsmasq with PTR records)
# and locations from a loopback stand-in of the geolocation service, and writes a screenshot.
# After the first locations have arrived, some connections close and one program exits.
# No real network and no real user folders: HOME and the XDG folders lie in a temporary folder.
# Usage: table_screenshot.sh <program> <screenshot.png>
set -euo pipefail
program=$1
shot=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/need_tools.sh"
need_tools xvfb-run=xvfb xauth=xauth dnsmasq=dnsmasq-base python3=python3

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in stderr geo.log dns.log; do
    [ -s "$work/$f" ] && { echo "--- $f:" >&2; cat "$work/$f" >&2; }
  done
  exit 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Tarnwick" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
unset TARNWICK_DEMO APPDATA
printf '{\n  "lang": "En",\n  "show_lan": false,\n  "show_closed": true,\n  "geo_online": true,\n  "recent_urls": []\n}' \
  >"$XDG_CONFIG_HOME/Tarnwick/settings.json"

cp -a "$here/proc" "$work/proc"

# Waits until the file has a line matching the pattern; false after about 15 s.
wait_for_line() {
  for _ in $(seq 300); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

python3 -u "$here/geo_server.py" >"$work/geo.log" 2>&1 &
pids+=($!)
wait_for_line "$work/geo.log" '^[0-9]' || fail "the geolocation stand-in did not start"
geo_port=$(head -n 1 "$work/geo.log")

dnsmasq=$(command -v dnsmasq || echo /usr/sbin/dnsmasq)
ptr=()
while read -r address name; do
  [ -n "$address" ] && ptr+=("--ptr-record=$(python3 -c 'import ipaddress, sys; print(ipaddress.ip_address(sys.argv[1]).reverse_pointer)' "$address"),$name")
done <"$here/ptr_records.txt"
# dnsmasq needs the port for UDP and TCP; another program may take it between our check and
# dnsmasq's bind, and dnsmasq then ends at once: try another port.
dns_started=
for _ in 1 2 3 4 5; do
  dns_port=$(python3 -c '
import socket
u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); u.bind(("127.0.0.1", 0))
port = u.getsockname()[1]
t = socket.socket(socket.AF_INET, socket.SOCK_STREAM); t.bind(("127.0.0.1", port))
print(port)')  || continue
  "$dnsmasq" --keep-in-foreground --no-resolv --no-hosts --conf-file=/dev/null --pid-file= \
    --bind-interfaces --listen-address=127.0.0.1 --port="$dns_port" --log-queries \
    --log-facility=- "${ptr[@]}" >"$work/dns.log" 2>&1 &
  dns_pid=$!
  for _ in $(seq 300); do
    grep -q 'started' "$work/dns.log" 2>/dev/null && { dns_started=1; break; }
    kill -0 "$dns_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -n "$dns_started" ]; then
    pids+=("$dns_pid")
    break
  fi
  kill "$dns_pid" 2>/dev/null || true
  wait "$dns_pid" 2>/dev/null || true
done
[ -n "$dns_started" ] || fail "dnsmasq did not start"

export TARNWICK_PROC_ROOT=$work/proc
export TARNWICK_GEO_BASE_URL=http://127.0.0.1:$geo_port
export TARNWICK_DNS_SERVER=127.0.0.1:$dns_port
export TARNWICK_LANG=en
export TARNWICK_SHOT=$work/shot.png TARNWICK_SHOT_FRAMES=${TARNWICK_SHOT_FRAMES:-600}
export LIBGL_ALWAYS_SOFTWARE=1

xvfb-run -a -s "-screen 0 1400x900x24" "$program" >"$work/stdout" 2>"$work/stderr" &
run_pid=$!
pids+=($run_pid)

# Once the first batch has been located, some connections close and curl exits.
wait_for_line "$work/geo.log" '^batch' || fail "no location request came"
cp "$here/proc_later/net/tcp" "$work/proc/net/tcp.new"
cp "$here/proc_later/net/tcp6" "$work/proc/net/tcp6.new"
mv "$work/proc/net/tcp.new" "$work/proc/net/tcp"
mv "$work/proc/net/tcp6.new" "$work/proc/net/tcp6"
rm -rf "$work/proc/1511"

status=0
wait "$run_pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status, wanted 0"
! grep -q 'Sanitizer\|runtime error:' "$work/stderr" || fail "sanitizer report"
[ "$(head -c 8 "$work/shot.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no PNG screenshot"
grep -q 'query\[PTR\]' "$work/dns.log" || fail "no reverse-name query reached the DNS server"
python3 "$here/check_shot.py" "$work/shot.png" || fail "the screenshot does not show the table"
mkdir -p "$(dirname "$shot")"
cp "$work/shot.png" "$shot"
echo "screenshot: $shot"
