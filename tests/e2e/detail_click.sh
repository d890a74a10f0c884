#!/usr/bin/env bash
# A click on a connection row opens the detail panel at the right; a second click on the same
# row closes it, and the table takes the whole width again.
# Usage: detail_click.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
W=$E2E_WIN_W
H=$E2E_WIN_H
# Between the window's top and bottom bars.
panel="$((W - 330)),60,320,$((H - 110))"
e2e_wait 20 'green>=200' 'light_blue>=500' "bar_fill@$panel<=12000"

# The first connection row lies under the first group row.
read -r _ group_bottom < <(e2e_lines group_fill "300,0,1,$H")
row_y=$((group_bottom + 14))
e2e_click 300 "$row_y"
e2e_wait 10 "bar_fill@$panel>=20000" "white@$panel>=60000" 'accent@0,0,6,'"$H"'>=20'
e2e_keep open
# Its accent button at the end of the panel.
for _ in 1 2 3 4 5 6 7 8 9 10; do e2e_click $((W - 170)) $((H / 2)) 5; done
e2e_wait 10 "accent@$panel>=2000"
# Out of the double-click time, then the same row again.
sleep 0.6
e2e_click 300 "$row_y"
e2e_wait 10 "bar_fill@$panel<=12000" 'accent@0,0,6,'"$H"'==0'
e2e_quit
e2e_done
