#!/usr/bin/env bash
# The smallest journey: the program starts on the made-up process folder, shows the located
# connection table, and ends normally when its window is closed, keeping its settings.
# Usage: start_and_close.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
# Open connections (green dots) and the blue country badges of located ones.
e2e_wait 20 'green>=200' 'light_blue>=500'
e2e_keep table
e2e_quit
e2e_setting 5 's["lang"] == "En" and s["geo_online"] is True'
e2e_done
