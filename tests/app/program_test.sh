#!/usr/bin/env bash
# The program as a whole. "window": under a virtual X server it renders frames, writes the last
# one to a PNG file and ends with code 0 while an address check still waits for an answer that
# never comes. "no-display": without any display it ends with "Error: ..." and code 1.
# No real network and no real user folders: a silent DNS server on loopback, a closed loopback
# port for the location service, and HOME and the XDG folders in a temporary folder.
set -euo pipefail
program=$1
mode=$2
source "$(dirname "$0")/../support/need_tools.sh"
[ "$mode" = no-display ] || need_tools xvfb-run=xvfb xauth=xauth python3=python3

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Tarnwick" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
unset TARNWICK_DEMO TARNWICK_LANG APPDATA TARNWICK_SHOT TARNWICK_SHOT_FRAMES
# Locations stay off, and the service would be a closed port anyway.
printf '{\n  "lang": null,\n  "show_lan": false,\n  "show_closed": true,\n  "geo_online": false,\n  "recent_urls": []\n}' \
  >"$XDG_CONFIG_HOME/Tarnwick/settings.json"
export TARNWICK_GEO_BASE_URL=http://127.0.0.1:9

fail() {
  echo "FAIL: $*" >&2
  echo "--- standard error of the program:" >&2
  cat "$work/stderr" >&2 || true
  exit 1
}

case $mode in
no-display)
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" example.org >"$work/stdout" 2>"$work/stderr" || status=$?
  [ "$status" -eq 1 ] || fail "exit code $status, wanted 1"
  head -n 1 "$work/stderr" | grep -q '^Error: .' || fail "no line beginning with 'Error: '"
  ! grep -q 'Sanitizer\|runtime error:' "$work/stderr" || fail "sanitizer report"
  ;;
window)
  # A DNS server that takes every query and never answers.
  python3 -u -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
while True:
    data = s.recvfrom(4096)[0]
    labels, i = [], 12
    while i < len(data) and data[i]:
        labels.append(data[i + 1:i + 1 + data[i]].decode("ascii", "replace"))
        i += 1 + data[i]
    print("query " + ".".join(labels))
' >"$work/dns.log" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/dns.log" ] && break; sleep 0.05; done
  port=$(head -n 1 "$work/dns.log")
  [ -n "$port" ] || fail "the silent DNS server did not start"
  export TARNWICK_DNS_SERVER=127.0.0.1:$port
  export LIBGL_ALWAYS_SOFTWARE=1
  export TARNWICK_SHOT=$work/shot.png TARNWICK_SHOT_FRAMES=30
  # A window store from a hostile or broken editor: a size the X server refuses and a
  # position whose sums overflow. The window opens on the screen all the same.
  mkdir -p "$XDG_DATA_HOME/Tarnwick"
  printf '[Tarnwick][Window]\nPos=2147483600,2147483600\nSize=65536,65536\nMaximized=0\n\n' \
    >"$XDG_DATA_HOME/Tarnwick/gui.ini"

  status=0
  xvfb-run -a -s "-screen 0 1400x900x24" "$program" --elevated unresolvable.example.test \
    >"$work/stdout" 2>"$work/stderr" || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status, wanted 0"
  ! grep -q 'Sanitizer\|runtime error:' "$work/stderr" || fail "sanitizer report"
  [ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no PNG screenshot"
  size=$(python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$work/shot.png")
  read -r shot_w shot_h <<<"$size"
  [ "$shot_w" -le 1400 ] && [ "$shot_h" -le 900 ] && [ "$shot_w" -ge 640 ] && [ "$shot_h" -ge 400 ] ||
    fail "window of $size pixels on a 1400 x 900 screen"
  # The check had asked its question, which was never answered: it was still running.
  grep -q '^query unresolvable\.example\.test$' "$work/dns.log" ||
    fail "the address check sent no DNS query"
  ;;
*)
  echo "usage: $0 <program> window|no-display" >&2
  exit 2
  ;;
esac
echo "ok: $mode"
