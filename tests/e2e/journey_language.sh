#!/usr/bin/env bash
# Menu → Language → English on a German window: the texts change, "lang": "En" in the
# settings file, and the locations are asked for again in English.
# Usage: language.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_settings '{"lang": "De"}'
e2e_start
e2e_wait 30 'green>=200' 'light_blue>=500'
e2e_wait_line "$E2E_GEO_LOG" '^batch .*lang=de' 10 || e2e_fail "no first location batch in German"
e2e_move $((E2E_WIN_W / 2)) $((E2E_WIN_H - 2))
sleep 0.3
e2e_snap german
e2e_keep german

# "Sprache" is the entry before the last; its submenu opens beside it.
e2e_open_menu
language_y=${E2E_MENU_LINES[-2]}
e2e_snap menu
e2e_move "$E2E_MENU_X0" "$language_y"
end=$(($(date +%s) + 5))
until sub=$(e2e_snap submenu && e2e_diff menu submenu "$(awk '{print $1 + $3}' <<<"$E2E_POPUP"),0,$E2E_WIN_W,$E2E_WIN_H"); do
  [ "$(date +%s)" -lt "$end" ] || e2e_fail "the language submenu did not open"
  sleep 0.15
done
sleep 0.2
e2e_snap submenu
E2E_POPUP=$(e2e_diff menu submenu "$(awk '{print $1 + $3}' <<<"$E2E_POPUP"),0,$E2E_WIN_W,$E2E_WIN_H")
mapfile -t entries < <(e2e_popup_lines)
[ "${#entries[@]}" -eq 3 ] || e2e_fail "the language menu shows ${#entries[@]} entries, wanted 3"
# Along the menu row first, so that the submenu stays open, then down to "English".
read -r px _ <<<"$E2E_POPUP"
e2e_move $((px + 30)) "$language_y"
e2e_click $((px + 30)) "${entries[2]}"

e2e_setting 10 's["lang"] == "En"'
e2e_wait_line "$E2E_GEO_LOG" '^batch .*lang=en' 10 || e2e_fail "the locations were not asked again in English"
e2e_move $((E2E_WIN_W / 2)) $((E2E_WIN_H - 2))
e2e_wait 10 "light_blue>=500"
sleep 0.3
e2e_snap english
e2e_keep english
# The column titles and the status bar read otherwise now.
e2e_diff german english "0,44,$E2E_WIN_W,40" >/dev/null || e2e_fail "the column titles did not change"
e2e_diff german english "0,$((E2E_WIN_H - 30)),$E2E_WIN_W,30" >/dev/null || e2e_fail "the status bar did not change"
e2e_quit
e2e_setting 10 's["lang"] == "En"'
e2e_done
