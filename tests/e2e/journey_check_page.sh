#!/usr/bin/env bash
# Ctrl+2, an address with a Unicode label typed, Enter: the report with its punycode form,
# CNAME, entries, reachability and locations; the address is first in recent_urls after
# exit, and the recent button's popup runs the check again.
# Usage: check_page.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# bücher.example is an alias of a host with a loopback address (the TCP listener answers
# there), a located IPv4 address and a located IPv6 address.
e2e_dns --cname=xn--bcher-kva.example,shop.cdn.example \
  --host-record=shop.cdn.example,127.0.0.1 --host-record=shop.cdn.example,198.51.100.20,2001:db8:4860::20 \
  --local-ttl=300
e2e_start
e2e_wait 30 'green>=200'
address="http://bücher.example:$E2E_LISTEN_PORT/"

e2e_key ctrl+2
# The page: the input row with the accent "Check" button, and no report yet.
e2e_wait 10 "accent>=2500" "light_blue==0"
e2e_type "$address"
e2e_key Return
e2e_wait_line "$E2E_DNS_LOG" 'query\[A\] xn--bcher-kva\.example' 10 || e2e_fail "the name was not asked in its punycode form"
e2e_wait_line "$E2E_LISTEN_LOG" '^accepted' 10 || e2e_fail "the reachability probe did not reach the listener"
e2e_wait_line "$E2E_GEO_LOG" '^batch .*198\.51\.100\.20' 10 || e2e_fail "the entries' locations were not asked"
# Three entries with their IPv4/IPv6 badges, two country badges, one "yes, port" in green, the
# CNAME arrow in light grey.
e2e_wait 15 "light_blue>=900" "$E2E_CLOSED_BADGE>=400" "green~40@0,44,$E2E_WIN_W,$((E2E_WIN_H - 80))>=40" \
  "light_grey~30>=5"
e2e_keep report
# The recent button follows the "Check" button at the end of the input row.
e2e_capture
read -r bx by bw bh < <(e2e_box accent "0,44,$E2E_WIN_W,200") || e2e_fail "no Check button"
# Its popup opens below it (the report's spinner may still turn further left).
e2e_open_popup $((bx + bw + 20)) $((by + bh / 2)) "$((bx + bw + 2)),$((by + bh + 2)),$E2E_WIN_W,300"
mapfile -t entries < <(e2e_popup_lines)
[ "${#entries[@]}" -eq 1 ] || e2e_fail "the recent popup shows ${#entries[@]} entries, wanted 1"
read -r px _ <<<"$E2E_POPUP"
# The check runs again: its probe reaches the listener once more.
probes=$(grep -c '^accepted' "$E2E_LISTEN_LOG")
e2e_click $((px + 40)) "${entries[0]}"
e2e_wait_count "$E2E_LISTEN_LOG" '^accepted' $((probes + 1)) 15 ||
  e2e_fail "the recent entry did not run the check again"
e2e_wait 15 "light_blue>=900" "$E2E_CLOSED_BADGE>=400"
e2e_quit
e2e_setting 10 "s['recent_urls'] == ['$address'.strip()]"
e2e_done
