#!/usr/bin/env bash
# Menu → About: the help window over the darkened window; a click on the darkened backdrop
# leaves it open and reaches nothing below; Esc closes it.
# Usage: help_window.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
e2e_wait 30 'green>=200' 'light_blue>=500'

# The last entry: "About Tarnwick".
e2e_open_menu
e2e_click "$E2E_MENU_X0" "${E2E_MENU_LINES[-1]}"
# White under black at alpha 100/255, around a white dialog in the middle.
centre="$((E2E_WIN_W / 2 - 150)),$((E2E_WIN_H / 2 - 60)),300,120"
e2e_wait 10 '#9b9b9b~2>=200000' "white@$centre>=20000"
e2e_keep open

# A click on the backdrop, over a connection row.
e2e_click 300 $((E2E_WIN_H / 2 + 250))
sleep 0.5
e2e_shows '#9b9b9b~2>=200000' "white@$centre>=20000" || e2e_fail "a click on the backdrop closed the help window"

e2e_key Escape
e2e_wait 10 '#9b9b9b~2<=1000' 'green>=200'
# The click on the backdrop selected nothing: no detail panel.
e2e_shows "bar_fill@$((E2E_WIN_W - 320)),200,300,300<=300" || e2e_fail "the backdrop click reached the table"
e2e_quit
e2e_done
