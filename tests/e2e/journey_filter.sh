#!/usr/bin/env bash
# Two words typed into the filter field (Ctrl+F) leave only the rows that match both; the
# clear button beside the field empties it again.
# Usage: filter.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
e2e_wait 30 'green>=200' 'light_blue>=500'
open_rows() {  # the green dots of open rows, down the table's first column
  python3 "$E2E_HERE/shot.py" lines "$E2E_WORK/shot.xwd" green "25,50,30,$((E2E_WIN_H - 90))" | wc -l
}
[ "$(open_rows)" -ge 15 ] || e2e_fail "fewer than 15 open rows at the start"

e2e_key ctrl+f
e2e_type "mail imap"
# Only thunderbird's connection to its IMAP server: one group row, one open row.
e2e_wait 10 "$E2E_GROUP_FILL<=45000" "$E2E_GROUP_FILL>=20000"
e2e_until 10 "one group and one open row match both words" \
  '[ "$(e2e_bands "$E2E_GROUP_FILL" 300)" -eq 1 ] && [ "$(open_rows)" -eq 1 ]'
e2e_keep filtered

# The filter field is the widest white field in the top bar (looked for above its text); the
# clear button follows it.
read -r field_left field_right < <(for y in 12 13 14 15 16; do e2e_spans white "0,$y,$E2E_WIN_W,1"; done |
  awk '{print $2 - $1, $1, $2}' | sort -n | tail -n 1 | cut -d' ' -f2-)
[ $((field_right - field_left)) -ge 130 ] || e2e_fail "no filter field in the top bar"
e2e_click $((field_right + 14)) 22
e2e_wait 10 "$E2E_GROUP_FILL>=150000"
[ "$(e2e_bands "$E2E_GROUP_FILL" 300)" -eq 7 ] || e2e_fail "the clear button did not empty the filter"
[ "$(open_rows)" -ge 15 ] || e2e_fail "the rows did not come back"
e2e_quit
e2e_done
