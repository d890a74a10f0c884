#!/usr/bin/env bash
# The detail panel: the "detail" demonstration selects the first located connection with a
# reverse name, and the panel at the right shows its four cards (program with path,
# destination with PTR name, server location, history) and the two actions.
# Usage: detail_panel.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export TARNWICK_DEMO=detail
e2e_start
W=$E2E_WIN_W
H=$E2E_WIN_H
# Between the window's top and bottom bars.
panel="$((W - 330)),60,320,$((H - 110))"
# The panel's grey fill around its white cards, the table's selection bar; then, scrolled to
# its end, its accent button.
e2e_wait 30 "bar_fill@$panel>=20000" "white@$panel>=60000" "border@$panel>=800" \
  'accent@0,0,6,'"$H"'>=40'
for _ in 1 2 3 4 5 6 7 8 9 10; do e2e_click $((W - 170)) $((H / 2)) 5; done
e2e_wait 10 "accent@$panel>=2000"
e2e_keep panel

e2e_quit
e2e_done
