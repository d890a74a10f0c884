#!/usr/bin/env bash
# Menu → online location lookup off: "Location lookup off" in orange in the status bar,
# geo_online false in the settings file, and a new connection's address is not sent to the
# location service; a click on the status bar's switch turns it on and the request is made.
# Usage: geo_online.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
e2e_wait 30 'green>=200' 'light_blue>=500'
e2e_wait_line "$E2E_GEO_LOG" '^batch' 10 || e2e_fail "no first location batch"
switch="$((E2E_WIN_W - 400)),$((E2E_WIN_H - 30)),400,30"
e2e_shows "orange@$switch==0" || e2e_fail "the location switch is orange while lookup is on"

# The fifth entry: "Look up location online (…)".
e2e_open_menu
e2e_click "$E2E_MENU_X0" "${E2E_MENU_LINES[4]}"
e2e_wait 10 "orange~90@$switch>=15"
e2e_keep off
e2e_setting 10 's["geo_online"] is False'

# A new connection of ssh: its reverse name is asked, its location is not.
e2e_add_connection 1450 198.51.100.77 443
e2e_wait_line "$E2E_DNS_LOG" 'query\[PTR\] 77\.100\.51\.198' 10 || e2e_fail "the new connection was not seen"
sleep 1.5
! grep -q '^batch .* 198\.51\.100\.77\b' "$E2E_GEO_LOG" || e2e_fail "a location was asked with lookup off"

# On again through the switch in the status bar.
e2e_capture
read -r sx sy sw sh < <(e2e_box orange~90 "$switch") || e2e_fail "no switch text"
e2e_click $((sx + sw / 2)) $((sy + sh / 2))
e2e_wait_line "$E2E_GEO_LOG" '^batch .* 198\.51\.100\.77\b' 10 || e2e_fail "no location request after turning lookup on"
e2e_wait 10 "orange@$switch==0" "grey_text~60@$switch>=15"
e2e_setting 10 's["geo_online"] is True'
e2e_quit
e2e_done
