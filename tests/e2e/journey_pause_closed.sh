#!/usr/bin/env bash
# Space pauses the list (the Paused mark in the status bar, the list frozen) and resumes it;
# the "closed" chip hides and shows closed rows; the remove-closed button empties them.
# Usage: pause_closed.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
e2e_wait 30 'green>=200' 'light_blue>=500'
status="0,$((E2E_WIN_H - 30)),300,30"
toolbar="$((E2E_WIN_W - 300)),0,300,44"
e2e_wait 10 "green@0,$((E2E_WIN_H - 30)),30,30>=20" "orange@$status==0"

e2e_key space
e2e_wait 10 "orange~60@$status>=20" "light_blue@$toolbar>=300"
e2e_keep paused
# Connections close while paused: the list stays as it was.
e2e_close_some
sleep 2.5
e2e_shows "$E2E_CLOSED_BADGE<=50" || e2e_fail "the paused list changed"

e2e_key space
e2e_wait 10 "green@0,$((E2E_WIN_H - 30)),30,30>=20" "orange@$status==0" "light_blue@$toolbar<=50"
e2e_wait 10 "$E2E_CLOSED_BADGE>=300"
e2e_keep closed

# The "closed" chip is the one that is on (blue) in the top bar.
read -r cx cy cw ch < <(e2e_box light_blue "0,0,$E2E_WIN_W,44") || e2e_fail "no chip is on"
e2e_click $((cx + cw / 2)) $((cy + ch / 2))
e2e_wait 10 "$E2E_CLOSED_BADGE<=50" "light_blue@$cx,$cy,$cw,$ch<=20"
e2e_setting 10 's["show_closed"] is False'
e2e_click $((cx + cw / 2)) $((cy + ch / 2))
e2e_wait 10 "$E2E_CLOSED_BADGE>=300"
e2e_setting 10 's["show_closed"] is True'

# The toolbar at the right end: the pause button, and left of it the remove-closed button.
e2e_move $((E2E_WIN_W / 2)) $((E2E_WIN_H - 2))
e2e_capture
mapfile -t buttons < <(e2e_spans dark_text~60 "$((E2E_WIN_W - 400)),8,400,28" 20)
[ "${#buttons[@]}" -ge 2 ] || e2e_fail "no toolbar buttons found"
read -r left right <<<"${buttons[-2]}"
e2e_click $(((left + right) / 2)) 22
e2e_wait 10 "$E2E_CLOSED_BADGE<=50" "light_blue@$cx,$cy,$cw,$ch>=200"
e2e_keep removed
e2e_quit
e2e_done
