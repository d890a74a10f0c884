#!/usr/bin/env bash
# A click on a connection row opens the detail panel at the right; Esc closes it, and a second
# Esc empties the filter typed before.
# Usage: detail_panel.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
e2e_wait 30 'green>=200' 'light_blue>=500'
[ "$(e2e_bands "$E2E_GROUP_FILL" 300)" -eq 7 ] || e2e_fail "not seven program groups at the start"

e2e_key ctrl+f
e2e_type firefox
e2e_wait 10 "$E2E_GROUP_FILL<=45000" "$E2E_GROUP_FILL>=20000"
[ "$(e2e_bands "$E2E_GROUP_FILL" 300)" -eq 1 ] || e2e_fail "the filter leaves more than the firefox group"

# The first connection row under the group row.
read -r _ group_bottom < <(python3 "$E2E_HERE/shot.py" lines "$E2E_WORK/shot.xwd" "$E2E_GROUP_FILL" "300,0,1,$E2E_WIN_H")
e2e_click 300 $((group_bottom + 15))
panel="$((E2E_WIN_W - 320)),$((group_bottom + 40)),300,300"
e2e_wait 10 "bar_fill@$panel>=3000" "white@$panel>=40000"
e2e_keep open

e2e_key Escape
e2e_wait 10 "bar_fill@$panel<=300"
[ "$(e2e_bands "$E2E_GROUP_FILL" 300)" -eq 1 ] || e2e_fail "the first Esc changed the filter"

e2e_key Escape
e2e_wait 10 "$E2E_GROUP_FILL>=150000"
[ "$(e2e_bands "$E2E_GROUP_FILL" 300)" -eq 7 ] || e2e_fail "the second Esc did not empty the filter"
e2e_quit
e2e_done
