#!/usr/bin/env bash
# The entry window: the category shown in the name box is the one the card is filed under, whether it
# was chosen by clicking an entry's text, its check-box square, or with the keyboard alone. A pasted
# title with a tab and a line break files as one line. Ends with "退出" from the menu (exit code 0).
. "$(dirname "$0")/journey.sh" "$0" "$@"

# Rows of the category list (政治.z, 新闻.x, 法律.f, ...), in the window's coordinates.
row_height=$((${JCXH_ROW_HEIGHT:-18}))
row_y() { echo $((72 + 2 + $1 * row_height + row_height / 2)); }
# name_box: sets $name to the text of the category name box.
name_box() {
  read_box "$ew" 127 56
  name="$box"
}


start_jcxh
step "资料信息录入"
manage_menu Down Return
ew="$(wait_window '^信息录入$' 10)" || fail "信息录入 did not appear"
activate "$ew"

step "click the text of 新闻.x, then the check-box square of 法律.f"
click "$ew" 100 "$(row_y 1)"
name_box
[ "$name" = "新闻" ] || fail "clicking 新闻.x shows '$name'"
click "$ew" 21 "$(row_y 2)"
name_box
[ "$name" = "法律" ] || fail "clicking the square of 法律.f shows '$name'"
file_entry_card "law item" "Tianjin" "clicked on the square"
[ "$(index_rows "$year" 法律 | wc -l)" -eq 1 ] || fail "the card is not in the index of 法律"
[ -z "$(index_rows "$year" 新闻)" ] || fail "the card went to 新闻"
card_text | grep -qF "lawitem〃Tianjin〃法律〃$year〃" || fail "the 法律 card file does not hold the card"

step "keyboard only: Tab into the list, End, Up, Up"
click "$ew" 400 25 && type_text "keyed"
key Tab Tab End Up Up
name_box
chosen="$name"
[ -n "$chosen" ] || fail "the keyboard choice left the name box empty"
# The title box holds what a user pasted: a tab and a line break become spaces, then go.
printf 'keyed\tone\nline' | xclip -selection clipboard
click "$ew" 400 25 && key ctrl+a ctrl+v
file_entry_card "" "Xian" "chosen with the keyboard"
rows="$(index_rows "$year" "$chosen")"
[ "$(printf '%s\n' "$rows" | grep -c .)" -eq 1 ] || fail "the card is not in the index of $chosen (name box)"
case "$rows" in "keyedoneline&Xian&$chosen&"*) ;; *) fail "the index entry reads '$rows'" ;; esac
card_text | grep -qF "keyedoneline〃Xian〃$chosen〃$year〃" || fail "the card file does not hold the one-line title"

step "退出 the entry window, then 退出 the program from its menu"
click "$ew" 812 523
wait_until 10 gone '^信息录入$' || fail "信息录入 did not close"
main="$(wait_window '^集萃星盒正式版' 10)" || fail "the main window did not come back"
activate "$main"
key alt+c
key Up Return
wait_until 10 sh -c "! kill -0 $jcxh_pid" || fail "jcxh still runs after 退出"
wait "$jcxh_pid"
code=$?
[ "$code" -eq 0 ] || fail "jcxh ended with $code"
pass "name box, index and card file agree for a click, a square and the keyboard; exit code 0"
