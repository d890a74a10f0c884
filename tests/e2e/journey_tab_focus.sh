#!/usr/bin/env bash
# Tab moves the keyboard focus through the top bar to the "closed" chip, which shows the focus
# mark. Space is the pause key and is taken before any widget sees it: with the chip focused it
# neither pauses nor toggles. Enter toggles the chip: the closed rows go, and the mark stays.
# Usage: tab_focus.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
e2e_wait 30 'green>=200' 'light_blue>=500'
e2e_close_some
e2e_wait 10 "$E2E_CLOSED_BADGE>=300"
read -r cx cy cw ch < <(e2e_box light_blue "0,0,$E2E_WIN_W,44") || e2e_fail "no chip is on"
# The focus mark: the accent colour in a ring just around the chip.
ring() {
  python3 - "$E2E_WORK/shot.xwd" "$cx" "$cy" "$cw" "$ch" <<'EOF2'
import os, sys
sys.path.insert(0, os.environ["E2E_HERE"])
import shot
p = shot.Picture(sys.argv[1])
x, y, w, h = (int(v) for v in sys.argv[2:6])
accent = shot.parse_colour("accent~60")
outer = p.count(accent, p.region("%d,%d,%d,%d" % (x - 5, y - 5, w + 10, h + 10)))
inner = p.count(accent, p.region("%d,%d,%d,%d" % (x + 3, y + 3, w - 6, h - 6)))
print(outer - inner)
EOF2
}
export E2E_HERE
presses=0
until [ "$(ring)" -ge 40 ]; do
  presses=$((presses + 1))
  [ "$presses" -le 12 ] || e2e_fail "twelve Tab presses did not bring the focus to the chip"
  e2e_key Tab
  sleep 0.25
  e2e_capture
done
e2e_keep focused

e2e_key space
sleep 0.5
e2e_shows "$E2E_CLOSED_BADGE>=300" "light_blue@$cx,$cy,$cw,$ch>=200" "orange@0,$((E2E_WIN_H - 30)),300,30==0" ||
  e2e_fail "Space on the focused chip changed the list"

e2e_key Return
e2e_wait 10 "$E2E_CLOSED_BADGE<=50" "light_blue@$cx,$cy,$cw,$ch<=20"
[ "$(ring)" -ge 40 ] || e2e_fail "the focus mark went with the Enter press"
e2e_shows "orange@0,$((E2E_WIN_H - 30)),300,30==0" || e2e_fail "the list was paused"
e2e_keep toggled
e2e_setting 10 's["show_closed"] is False'
e2e_quit
e2e_done
