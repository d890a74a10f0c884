# Shared helpers for driving the real program as a user would: its own virtual X server, a
# DNS server and the stand-ins on loopback, real X input (xdotool), and checks of what the
# window shows (window captures, by colour) and of what it writes (the settings file).
#
# Usage, in a journey script (bash, run as `journey.sh <program> <output folder>`):
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                  # temp HOME/XDG folders, cleanup trap, default settings
#   e2e_settings '{"lang": "En"}'  # optional: keys merged over the default settings file
#   e2e_dns --cname=www.example,host.example   # optional: extra dnsmasq records
#   e2e_start_listener             # optional: the listener first, to name its port in the
#                                  # program's arguments
#   e2e_start                      # Xvfb, dnsmasq, geo stand-in, listener, the program
#   e2e_wait 10 'green>=100' 'bar_fill@0,0,400,40>=2000'   # until the window shows that
#   e2e_key ctrl+2 ; e2e_type "text" ; e2e_click X Y       # X input, window coordinates
#   e2e_setting 20 's["lang"] == "En"'   # until the settings file satisfies the expression
#   e2e_keep name                  # keeps the current picture as <output>/<journey>_name.png
#   e2e_quit                       # closes the window; the program must end with code 0
#   e2e_done                       # prints how long the journey took
#
# Picture tests are those of shot.py ("colour[@x,y,w,h]>=N", colours by palette name).
# What is left after e2e_start: $E2E_WORK (temp folder), $E2E_WID (window id), $E2E_WIN_W and
# $E2E_WIN_H (its size), $E2E_TOP_BAR_H (the top bar's height), $E2E_GEO_LOG
# (one line per location batch: "batch <n> lang=<l> <addresses>"), $E2E_DNS_LOG,
# $E2E_LISTEN_PORT and $E2E_LISTEN_LOG (one line per accepted connection), $E2E_SETTINGS.
# A missing tool fails the journey (CI or not): nothing is skipped.
set -euo pipefail

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_FIXTURES=$E2E_HERE/../app/ui/e2e
E2E_NAME=$(basename "$0" .sh)
E2E_PIDS=()
E2E_DNS_EXTRA=()
E2E_START_TIME=$(date +%s.%N)

e2e_cleanup() {
  local p
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    p=${E2E_PIDS[i]}
    kill "$p" 2>/dev/null || true
  done
  for p in "${E2E_PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "${E2E_WORK:-}" ] && rm -rf "$E2E_WORK"
}

e2e_fail() {
  echo "FAIL ($E2E_NAME): $*" >&2
  if [ -n "${E2E_WID:-}" ] && [ -n "${DISPLAY:-}" ] &&
    xwd -silent -id "$E2E_WID" -out "$E2E_WORK/failed.xwd" 2>/dev/null; then
    python3 "$E2E_HERE/shot.py" png "$E2E_WORK/failed.xwd" "$E2E_OUT/${E2E_NAME}_failed.png" &&
      echo "picture at the failure: $E2E_OUT/${E2E_NAME}_failed.png" >&2
  fi
  local f
  for f in program.stderr geo.log dns.log listen.log xvfb.log; do
    [ -s "$E2E_WORK/$f" ] && { echo "--- $f:" >&2; tail -n 40 "$E2E_WORK/$f" >&2; }
  done
  [ -f "${E2E_SETTINGS:-/nonexistent}" ] && { echo "--- settings.json:" >&2; cat "$E2E_SETTINGS" >&2; }
  exit 1
}

e2e_need() {  # command, Debian package
  command -v "$1" >/dev/null || [ -x "/usr/sbin/$1" ] ||
    e2e_fail "$1 is missing (Debian package $2; scripts/install-deps.sh installs it)"
}

e2e_init() {
  E2E_PROGRAM=$1
  E2E_OUT=$2
  mkdir -p "$E2E_OUT"
  E2E_WORK=$(mktemp -d)
  trap e2e_cleanup EXIT
  e2e_need Xvfb xvfb
  e2e_need xdotool xdotool
  e2e_need xwd x11-apps
  e2e_need xwininfo x11-utils
  e2e_need dnsmasq dnsmasq-base
  e2e_need python3 python3
  export HOME=$E2E_WORK/home XDG_CONFIG_HOME=$E2E_WORK/config XDG_DATA_HOME=$E2E_WORK/data
  export XDG_CACHE_HOME=$E2E_WORK/cache TMPDIR=$E2E_WORK/tmp
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/Tarnwick" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
  unset TARNWICK_DEMO TARNWICK_LANG TARNWICK_SHOT TARNWICK_SHOT_FRAMES APPDATA WAYLAND_DISPLAY
  E2E_SETTINGS=$XDG_CONFIG_HOME/Tarnwick/settings.json
  e2e_settings '{}'
  cp -a "$E2E_FIXTURES/proc" "$E2E_WORK/proc"
}

# Writes the settings file: the default settings with the given JSON object's keys over them.
e2e_settings() {
  python3 - "$E2E_SETTINGS" "$1" <<'EOF'
import json, sys
settings = {"lang": "En", "show_lan": False, "show_closed": True, "geo_online": True,
            "recent_urls": []}
settings.update(json.loads(sys.argv[2]))
open(sys.argv[1], "w").write(json.dumps(settings, indent=2))
EOF
}

# Waits until the file has a line matching the pattern (grep -E); false after the timeout (s).
e2e_wait_line() {
  local file=$1 pattern=$2 timeout=${3:-15}
  local end=$(($(date +%s) + timeout))
  until grep -Eq "$pattern" "$file" 2>/dev/null; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# Waits until the file has at least n lines matching the pattern; false after the timeout (s).
e2e_wait_count() {
  local file=$1 pattern=$2 n=$3 timeout=${4:-15}
  local end=$(($(date +%s) + timeout))
  until [ "$(grep -Ec "$pattern" "$file" 2>/dev/null)" -ge "$n" ]; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# Extra dnsmasq options for the records a journey needs (before e2e_start).
e2e_dns() { E2E_DNS_EXTRA+=("$@"); }

e2e_start_xvfb() {
  exec 8>"$E2E_WORK/display"
  Xvfb -displayfd 8 -screen 0 1400x900x24 -nolisten tcp -noreset >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  exec 8>&-
  e2e_wait_line "$E2E_WORK/display" '^[0-9]+' 15 || e2e_fail "Xvfb did not start"
  export DISPLAY=:$(head -n 1 "$E2E_WORK/display")
}

# dnsmasq on a free loopback port (UDP and TCP); another port when that one is taken meanwhile.
e2e_start_dns() {
  local dnsmasq ptr=() address name attempt port
  dnsmasq=$(command -v dnsmasq || echo /usr/sbin/dnsmasq)
  while read -r address name; do
    [ -n "$address" ] && ptr+=("--ptr-record=$(python3 -c 'import ipaddress, sys; print(ipaddress.ip_address(sys.argv[1]).reverse_pointer)' "$address"),$name")
  done <"$E2E_FIXTURES/ptr_records.txt"
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "$dnsmasq" --keep-in-foreground --no-resolv --no-hosts --conf-file=/dev/null --pid-file= \
      --bind-interfaces --listen-address=127.0.0.1 --port="$port" --log-queries \
      --log-facility=- "${ptr[@]}" "${E2E_DNS_EXTRA[@]}" >"$E2E_WORK/dns.log" 2>&1 &
    local pid=$!
    if e2e_wait_line "$E2E_WORK/dns.log" 'started|Address already in use|failed|FAILED' 15 &&
      grep -q started "$E2E_WORK/dns.log"; then
      E2E_PIDS+=($pid)
      E2E_DNS_LOG=$E2E_WORK/dns.log
      export TARNWICK_DNS_SERVER=127.0.0.1:$port
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -q 'Address already in use' "$E2E_WORK/dns.log" || e2e_fail "dnsmasq did not start"
  done
  e2e_fail "dnsmasq found no free port"
}

e2e_start_geo() {
  python3 -u "$E2E_FIXTURES/geo_server.py" >"$E2E_WORK/geo.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_line "$E2E_WORK/geo.log" '^[0-9]' 15 || e2e_fail "the geolocation stand-in did not start"
  E2E_GEO_LOG=$E2E_WORK/geo.log
  export TARNWICK_GEO_BASE_URL=http://127.0.0.1:$(head -n 1 "$E2E_GEO_LOG")
}

# A loopback TCP listener that accepts every connection (a reachable server for checks).
e2e_start_listener() {
  python3 -u -c '
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
print(s.getsockname()[1], flush=True)
while True:
    c, peer = s.accept()
    print("accepted", peer[0], flush=True)
    c.close()
' >"$E2E_WORK/listen.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_line "$E2E_WORK/listen.log" '^[0-9]' 15 || e2e_fail "the TCP listener did not start"
  E2E_LISTEN_LOG=$E2E_WORK/listen.log
  E2E_LISTEN_PORT=$(head -n 1 "$E2E_LISTEN_LOG")
}

# Starts everything and the program (arguments are handed to it), waits for its window.
e2e_start() {
  e2e_start_xvfb
  e2e_start_dns
  e2e_start_geo
  [ -n "${E2E_LISTEN_PORT:-}" ] || e2e_start_listener
  export TARNWICK_PROC_ROOT=$E2E_WORK/proc LIBGL_ALWAYS_SOFTWARE=1
  "$E2E_PROGRAM" "$@" >"$E2E_WORK/program.stdout" 2>"$E2E_WORK/program.stderr" &
  E2E_PROGRAM_PID=$!
  E2E_PIDS+=($E2E_PROGRAM_PID)
  local end=$(($(date +%s) + 20))
  E2E_WID=
  until E2E_WID=$(xdotool search --onlyvisible --name '^Tarnwick$' 2>/dev/null | head -n 1) && [ -n "$E2E_WID" ]; do
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "the program ended before showing its window"
    [ "$(date +%s)" -lt "$end" ] || e2e_fail "no program window within 20 s"
    sleep 0.1
  done
  local geometry
  geometry=$(xwininfo -id "$E2E_WID")
  E2E_WIN_W=$(awk '/Width:/ {print $2}' <<<"$geometry")
  E2E_WIN_H=$(awk '/Height:/ {print $2}' <<<"$geometry")
  # The top bar's height: its row of framed page tabs (32) and margins of 7 above and below.
  E2E_TOP_BAR_H=46
  # The pointer rests inside the window, and the window has the keyboard focus.
  xdotool mousemove --window "$E2E_WID" $((E2E_WIN_W / 2)) $((E2E_WIN_H - 2))
  timeout 5 xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus "$E2E_WID"
}

# -- input (coordinates are window pixels, as in the pictures)
e2e_key() { xdotool key --clearmodifiers --delay 40 "$@"; }
e2e_type() {
  python3 "$E2E_HERE/x11_keys.py" "$1" || e2e_fail "cannot map keys for: $1"
  xdotool type --delay 30 -- "$1"
}
e2e_move() { xdotool mousemove --window "$E2E_WID" "$1" "$2"; }
e2e_click() {  # x y [button]
  xdotool mousemove --window "$E2E_WID" "$1" "$2"
  sleep 0.05
  xdotool click "${3:-1}"
}

# -- pictures
# Captures the window into $E2E_WORK/shot.xwd.
e2e_capture() {
  xwd -silent -id "$E2E_WID" -out "$E2E_WORK/shot.xwd" || e2e_fail "cannot capture the window"
}

# Passes when the captured window passes every picture test (shot.py check).
e2e_shows() {
  e2e_capture
  python3 "$E2E_HERE/shot.py" check "$E2E_WORK/shot.xwd" "$@" 2>"$E2E_WORK/check.err"
}

# Waits up to timeout seconds until the window shows what the tests describe.
e2e_wait() {
  local timeout=$1
  shift
  local end
  end=$(date +%s.%N | awk -v t="$timeout" '{printf "%.3f", $1 + t}')
  until e2e_shows "$@"; do
    if awk -v now="$(date +%s.%N)" -v end="$end" 'BEGIN {exit !(now > end)}'; then
      e2e_fail "after ${timeout} s the window still fails: $(cat "$E2E_WORK/check.err")"
    fi
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "the program ended"
    sleep 0.1
  done
}

# Waits up to timeout seconds until the shell command succeeds on a fresh capture; the
# message names what was waited for.
e2e_until() {
  local timeout=$1 message=$2 end
  shift 2
  end=$(date +%s.%N | awk -v t="$timeout" '{printf "%.3f", $1 + t}')
  until e2e_capture && eval "$*"; do
    if awk -v now="$(date +%s.%N)" -v end="$end" 'BEGIN {exit !(now > end)}'; then
      e2e_fail "after ${timeout} s still not: $message"
    fi
    sleep 0.1
  done
}

# Prints "x y w h" around the pixels of a colour in the last capture (region optional).
e2e_box() { python3 "$E2E_HERE/shot.py" box "$E2E_WORK/shot.xwd" "$@"; }
# Prints "top bottom" per band of rows holding the colour in a region of the last capture.
e2e_lines() { python3 "$E2E_HERE/shot.py" lines "$E2E_WORK/shot.xwd" "$@"; }

# Keeps the last capture as <output>/<journey>_<name>.png.
e2e_keep() {
  python3 "$E2E_HERE/shot.py" png "$E2E_WORK/shot.xwd" "$E2E_OUT/${E2E_NAME}_$1.png"
}

# -- the settings file
# Waits until the settings file, read as JSON into s, satisfies the Python expression.
e2e_setting() {
  local timeout=$1 expression=$2 end
  end=$(($(date +%s) + timeout))
  until python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); sys.exit(0 if eval(sys.argv[2]) else 1)' \
    "$E2E_SETTINGS" "$expression" 2>/dev/null; do
    [ "$(date +%s)" -lt "$end" ] || e2e_fail "the settings file does not satisfy: $expression"
    sleep 0.1
  done
}

# -- the end
# Closes the window as a window manager would; the program must end with code 0.
e2e_quit() {
  python3 "$E2E_HERE/x11_close.py" "$E2E_WID" || e2e_fail "cannot ask the window to close"
  local end=$(($(date +%s) + 15)) status=0
  while kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; do
    [ "$(date +%s)" -lt "$end" ] || e2e_fail "the program did not end within 15 s of closing its window"
    sleep 0.05
  done
  wait "$E2E_PROGRAM_PID" || status=$?
  E2E_WID=
  [ "$status" -eq 0 ] || e2e_fail "exit code $status, wanted 0"
  ! grep -q 'Sanitizer\|runtime error:' "$E2E_WORK/program.stderr" || e2e_fail "sanitizer report"
}

e2e_done() {
  echo "$E2E_NAME passed in $(awk -v s="$E2E_START_TIME" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}') s"
}

# -- more about pictures
# Captures the window and keeps the capture under a name, for e2e_diff.
e2e_snap() {
  e2e_capture
  cp "$E2E_WORK/shot.xwd" "$E2E_WORK/$1.xwd"
}
# Prints "x y w h" around what changed between two named captures (region optional).
e2e_diff() { python3 "$E2E_HERE/shot.py" diff "$E2E_WORK/$1.xwd" "$E2E_WORK/$2.xwd" "${@:3}"; }
# Prints "left right" per group of columns holding the colour in a region of the last capture.
e2e_spans() { python3 "$E2E_HERE/shot.py" spans "$E2E_WORK/shot.xwd" "$@"; }
# Prints the number of pixels of a colour (region optional) in the last capture.
e2e_count() { python3 "$E2E_HERE/shot.py" count "$E2E_WORK/shot.xwd" "$@"; }

# Clicks at x y and waits until something opens (a popup): sets E2E_POPUP to "x y w h" of what
# changed in the region (x,y,w,h; default: everything below the clicked point).
e2e_open_popup() {
  local x=$1 y=$2 region=${3:-0,$(($2 + 12)),$E2E_WIN_W,$E2E_WIN_H} end
  e2e_snap before_popup
  e2e_click "$x" "$y"
  end=$(($(date +%s) + 10))
  E2E_POPUP=
  while [ -z "$E2E_POPUP" ]; do
    [ "$(date +%s)" -lt "$end" ] || e2e_fail "nothing opened after the click at $x $y"
    sleep 0.15
    e2e_snap after_popup
    E2E_POPUP=$(e2e_diff before_popup after_popup "$region" || true)
  done
  # Once more, when the popup has settled (its first frame may still be growing).
  sleep 0.2
  e2e_snap after_popup
  E2E_POPUP=$(e2e_diff before_popup after_popup "$region" || echo "$E2E_POPUP")
}

# -- the made-up process folder
# A new connection of a program: pid, remote address, remote port (established).
e2e_add_connection() {
  python3 - "$E2E_WORK/proc" "$1" "$2" "$3" <<'EOF2'
import ipaddress, os, struct, sys
proc, pid, remote, port = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
is_v6 = ":" in remote
packed = ipaddress.ip_address(remote).packed
hexed = "".join("%08X" % struct.unpack("<I", packed[i:i + 4])[0] for i in range(0, len(packed), 4))
local = ipaddress.ip_address("2001:db8:ffff::15" if is_v6 else "10.0.2.15").packed
local_hex = "".join("%08X" % struct.unpack("<I", local[i:i + 4])[0] for i in range(0, len(local), 4))
path = os.path.join(proc, "net", "tcp6" if is_v6 else "tcp")
lines = open(path).read().splitlines()
inode = 5000 + len(lines)
lines.append("%4d: %s:%04X %s:%04X 01 00000000:00000000 00:00000000 00000000  1000        0 %d 1 "
             "0000000000000000 20 4 30 10 -1" % (len(lines) - 1, local_hex, 45000 + len(lines),
                                                  hexed, port, inode))
fd = os.path.join(proc, pid, "fd", str(100 + len(lines)))
os.symlink("socket:[%d]" % inode, fd)
open(path + ".new", "w").write("\n".join(lines) + "\n")
os.replace(path + ".new", path)
EOF2
}

# The later moment of the fixture: some connections closed, curl (pid 1511) gone.
e2e_close_some() {
  local f
  for f in tcp tcp6; do
    cp "$E2E_FIXTURES/proc_later/net/$f" "$E2E_WORK/proc/net/$f.new"
    mv "$E2E_WORK/proc/net/$f.new" "$E2E_WORK/proc/net/$f"
  done
  rm -rf "$E2E_WORK/proc/1511"
}

# -- the window's known places
# The menu button: the top panel's first item (10 pt margin left, 7 pt top, 36 × 30 pt).
E2E_MENU_X=28
E2E_MENU_Y=22

# Prints the vertical centre of each line of text in a popup (E2E_POPUP), top to bottom.
e2e_popup_lines() {
  local x y w h
  read -r x y w h <<<"$E2E_POPUP"
  python3 "$E2E_HERE/shot.py" lines "$E2E_WORK/shot.xwd" dark_text~60 "$((x + 3)),$((y + 3)),$((w - 6)),$((h - 6))" |
    awk '$2 - $1 >= 4 {print int(($1 + $2) / 2)}'
}

# Opens the main menu; E2E_POPUP is its place, E2E_MENU_LINES the centres of its entries.
e2e_open_menu() {
  e2e_open_popup "$E2E_MENU_X" "$E2E_MENU_Y"
  mapfile -t E2E_MENU_LINES < <(e2e_popup_lines)
  [ "${#E2E_MENU_LINES[@]}" -ge 8 ] || e2e_fail "the main menu shows ${#E2E_MENU_LINES[@]} entries"
  E2E_MENU_X0=$(awk '{print $1 + 40}' <<<"$E2E_POPUP")
}

# Number of rows of a fill that spans the table, counted down the column at x (group rows).
e2e_bands() {  # colour x
  python3 "$E2E_HERE/shot.py" lines "$E2E_WORK/shot.xwd" "$1" "$2,0,1,$E2E_WIN_H" | awk '$2 - $1 >= 10' | wc -l
}

# The fill of a program's group row in the table, and of the grey badge of a closed row.
E2E_GROUP_FILL=group_fill
E2E_CLOSED_BADGE=badge_grey
