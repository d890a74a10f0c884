#!/usr/bin/env bash
# The check page: the program starts with a URL of a made-up name with a Unicode label as its
# start address. dnsmasq answers it through a CNAME with a public IPv4 and IPv6 address and
# the two loopback addresses, each with its reverse name; the location stand-in places the
# public ones; a loopback listener on the URL's port answers on 127.0.0.1 only, so ::1
# refuses. Once the check is done the report is kept as two pictures, top and scrolled down.
# Usage: check_page.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_dns --local-ttl=300 --cname=xn--bcher-kva.tarnwick.test,edge.cdn.tarnwick.test \
  --host-record=edge.cdn.tarnwick.test,198.51.100.20,2001:db8:4860::20 \
  --host-record=edge.cdn.tarnwick.test,127.0.0.1,::1
e2e_start_listener
e2e_start "https://Bücher.tarnwick.test:$E2E_LISTEN_PORT/"
# As tall as the virtual screen allows, so that most of the report is in view.
xdotool windowmove --sync "$E2E_WID" 0 0 2>/dev/null || xdotool windowmove "$E2E_WID" 0 0
xdotool windowsize --sync "$E2E_WID" 1280 900 2>/dev/null || xdotool windowsize "$E2E_WID" 1280 900
sleep 0.3
geometry=$(xwininfo -id "$E2E_WID")
W=$(awk '/Width:/ {print $2}' <<<"$geometry")
H=$(awk '/Height:/ {print $2}' <<<"$geometry")

# Reachable in green (127.0.0.1) and not in red, country badges, IP-version badges, the
# "Check" button and the map links in the accent colour.
e2e_wait 30 'green~40>=150' 'red~40>=30' 'badge_grey>=300' 'light_blue>=700' 'accent>=2500'
# The result card is the first white band at the column's right end (the input row ends
# before it); its title row shows a spinner after the name until the check is done (the
# punycode form beside the name is grey, far from the spinner's dark).
e2e_capture
# The column's left edge: where the address field and the cards begin (below the top bar,
# whose selected tab is white too).
page="0,$E2E_TOP_BAR_H,$W,$((H - E2E_TOP_BAR_H))"
read -r x0 _ < <(e2e_box white "$page") || e2e_fail "no white field or card"
bands=$(e2e_lines white "$((x0 + 855)),$E2E_TOP_BAR_H,1,$((H - E2E_TOP_BAR_H))") ||
  e2e_fail "no result card"
top=${bands%% *}
e2e_wait 15 "dark_text~60@$((x0 + 170)),$((top + 4)),680,28<=0"
e2e_keep report

grep -q 'query\[A\] xn--bcher-kva.tarnwick.test' "$E2E_DNS_LOG" || e2e_fail "no A query for the punycode name"
grep -q 'query\[AAAA\] xn--bcher-kva.tarnwick.test' "$E2E_DNS_LOG" || e2e_fail "no AAAA query"
grep -q 'query\[PTR\]' "$E2E_DNS_LOG" || e2e_fail "no reverse-name query"
grep -q 'accepted 127.0.0.1' "$E2E_LISTEN_LOG" || e2e_fail "the probe did not reach the listener"
grep -q '^batch 2 .*198.51.100.20' "$E2E_GEO_LOG" || e2e_fail "no location request for the public addresses"

# The last card (::1, refused) comes into view when the page scrolls, and the input row with
# its accent button goes out of view.
e2e_move $((W / 2)) $((H / 2))
xdotool click --repeat 20 --delay 20 5
e2e_wait 10 'accent<=1500' 'red~40>=30' 'light_blue>=300'
e2e_keep report_end

e2e_quit
e2e_done
