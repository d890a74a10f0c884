#!/usr/bin/env bash
# The main menu and its language submenu through real X input: a click on the menu button
# opens the German menu below it; the pointer on "Sprache" opens the language submenu beside
# it; "English" switches every text, keeps the choice in the settings file and asks for the
# locations again in English; the submenu then reads in English. A click on the menu button
# closes the menu again.
# Usage: main_menu.sh <program> <output folder>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_settings '{"lang": "De"}'
e2e_start
H=$E2E_WIN_H
# Located connections in the table: the first batch of locations was asked for in German.
e2e_wait 20 'green>=200' 'light_blue>=500'
e2e_wait_line "$E2E_GEO_LOG" '^batch .* lang=de ' 10 || e2e_fail "no location batch in German"

# The menu button at the bar's left end opens the menu below it, over the table.
e2e_click 28 22
# The popup's frame: its left edge at the bar's margin, below the button.
e2e_wait 10 "border@10,$((E2E_TOP_BAR_H + 20)),1,200>=150"
# The popup by its border: its left and right edges, then how far down the right one runs.
mapfile -t edges < <(e2e_spans border "0,200,700,1")
[ "${#edges[@]}" -ge 2 ] || e2e_fail "no menu popup"
read -r right _ <<<"${edges[1]}"
read -r _ bottom < <(e2e_lines border "$right,$E2E_TOP_BAR_H,1,$((H - E2E_TOP_BAR_H))") ||
  e2e_fail "no menu popup"
[ "$right" -ge 310 ] || e2e_fail "the menu is narrower than 300 pt (right edge at $right)"
e2e_keep de
# One band of dark text per entry (the loose ends of check marks and descenders left out);
# "Sprache" is the last but one.
mapfile -t rows < <(e2e_lines dark_text~60 "20,$E2E_TOP_BAR_H,$((right - 40)),$((bottom - E2E_TOP_BAR_H))" |
  awk '$2 - $1 >= 3')
[ "${#rows[@]}" -ge 9 ] || e2e_fail "the menu shows ${#rows[@]} rows of text"
read -r top low <<<"${rows[${#rows[@]} - 2]}"
language_y=$(((top + low) / 2))

# The pointer on "Sprache" opens the submenu beside the menu, its left edge right of the
# menu's; "English" is its third entry.
e2e_move 100 "$language_y"
submenu_edge="$((right + 1)),$((language_y - 10)),6,80"
e2e_wait 10 "border@$submenu_edge>=60"
sleep 0.3  # the frame after the submenu's first one, which it drew before sizing its rows
e2e_capture
# Rows of text, without the loose tails of descenders ("g").
mapfile -t choices < <(e2e_lines dark_text~60 "$((right + 20)),$((language_y - 12)),40,90" |
  awk '$2 - $1 >= 3')
[ "${#choices[@]}" -eq 3 ] || e2e_fail "the language menu shows ${#choices[@]} entries"
read -r top low <<<"${choices[2]}"
e2e_move $((right + 10)) "$language_y"
e2e_click $((right + 40)) $(((top + low) / 2))

# The choice is kept, and the locations are asked for again, in English.
e2e_setting 10 's["lang"] == "En"'
e2e_wait_line "$E2E_GEO_LOG" '^batch .* lang=en ' 15 || e2e_fail "no location batch in English"
# The menu closed with the choice; opened again it reads in English, with its submenu.
e2e_wait 10 "border@$right,$((E2E_TOP_BAR_H + 20)),1,200<=10"
e2e_click 28 22
e2e_wait 10 "border@$right,$((E2E_TOP_BAR_H + 20)),1,200>=150"
e2e_move 100 "$language_y"
e2e_wait 10 "border@$submenu_edge>=60"
sleep 0.3
e2e_capture
e2e_keep language_en

# A click on the menu button closes the menu.
e2e_click 28 22
e2e_wait 10 "border@$right,$((E2E_TOP_BAR_H + 20)),1,200<=10"
e2e_quit
e2e_done
