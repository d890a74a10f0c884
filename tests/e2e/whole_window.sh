#!/usr/bin/env bash
# The whole window in one UI language, kept as pictures for review: the connections page with
# top bar, status bar, the detail panel of the "detail" demonstration's connection and the
# table; the help window from the main menu over the darkened window; the check page after a
# check reached through Ctrl+2.
# Usage: whole_window.sh <program> <output folder> <En|De>
source "$(dirname "$0")/lib.sh"
lang=$3
e2e_init "$1" "$2"
E2E_NAME=whole_window_$(tr '[:upper:]' '[:lower:]' <<<"$lang")
e2e_settings "{\"lang\": \"$lang\"}"
e2e_dns --host-record=shop.cdn.example,127.0.0.1 --host-record=shop.cdn.example,198.51.100.20
export TARNWICK_DEMO=detail
e2e_start
W=$E2E_WIN_W
H=$E2E_WIN_H
# The table's green dots and the status bar's live dot at its left end; the panel's fill
# around its cards.
e2e_wait 30 'green>=200' 'light_blue>=500' "green@0,$((H - 30)),40,30>=20" \
  "bar_fill@$((W - 330)),60,320,$((H - 110))>=20000"
e2e_move $((W / 2)) $((H - 2))
sleep 0.3
e2e_snap connections
e2e_keep connections

# Menu → About: white under black at alpha 100/255 around the white dialog.
e2e_open_menu
e2e_click "$E2E_MENU_X0" "${E2E_MENU_LINES[-1]}"
centre="$((W / 2 - 150)),$((H / 2 - 60)),300,120"
e2e_wait 5 '#9b9b9b~2>=200000' "white@$centre>=20000"
e2e_keep help
e2e_key Escape
e2e_wait 5 '#9b9b9b~2<=1000' 'green>=200'

# Ctrl+2 and a check of a name the local DNS server knows.
e2e_key ctrl+2
e2e_wait 5 "accent>=2500"
e2e_type "shop.cdn.example:$E2E_LISTEN_PORT"
e2e_key Return
e2e_wait_line "$E2E_LISTEN_LOG" '^accepted' 10 || e2e_fail "the reachability probe did not reach the listener"
e2e_wait 10 "light_blue>=400" "green~40@0,44,$W,$((H - 80))>=40"
sleep 0.5
e2e_snap check
e2e_keep check
e2e_quit
e2e_done
