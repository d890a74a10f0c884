#!/usr/bin/env bash
# The window under a virtual X server: it opens with its options (title, class, size, minimum
# size, centred), draws the scene and writes the screenshot, and keeps its geometry.
# Usage: screenshot_test.sh <scene program> <work folder>
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  scene=$2 work=$3
  fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
  "$scene" &
  pid=$!
  for _ in $(seq 400); do
    [ -e "$work/sync/ready" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -e "$work/sync/ready" ] || fail "the window did not come up"
  info=$(xwininfo -name "Tarnwick scene") || fail "no window titled 'Tarnwick scene'"
  grep -q "Width: 1240" <<<"$info" || fail "width: $info"
  grep -q "Height: 760" <<<"$info" || fail "height: $info"
  grep -q "Absolute upper-left X:  180" <<<"$info" || fail "not centred: $info"
  grep -q "Absolute upper-left Y:  120" <<<"$info" || fail "not centred: $info"
  props=$(xprop -name "Tarnwick scene" WM_CLASS WM_NORMAL_HINTS _NET_WM_ICON) || fail "xprop"
  grep -q '"TarnwickScene"' <<<"$props" || fail "class: $props"
  grep -q "minimum size: 640 by 400" <<<"$props" || fail "minimum size: $props"
  touch "$work/sync/go"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL: exit code $status" >&2; exit 1; }
  exit 0
fi

scene=$1 work=$2
source "$(dirname "$0")/../../support/need_tools.sh"
need_tools xvfb-run=xvfb xauth=xauth xwininfo=x11-utils xprop=x11-utils
rm -rf "$work"
mkdir -p "$work/data" "$work/sync"
export XDG_DATA_HOME="$work/data" TARNWICK_SHOT="$work/scene.png" TARNWICK_SHOT_FRAMES=30
export TARNWICK_SCENE_SYNC="$work/sync"
xvfb-run -a -s "-screen 0 1600x1000x24" "$0" --inside "$scene" "$work"
[ -s "$work/scene.png" ] || { echo "FAIL: no screenshot" >&2; exit 1; }
"$scene" --check "$work/scene.png"
grep -q '^\[Tarnwick\]\[Window\]' "$work/data/TarnwickScene/gui.ini" ||
  { echo "FAIL: the window geometry was not stored" >&2; exit 1; }
echo "screenshot: $work/scene.png"
