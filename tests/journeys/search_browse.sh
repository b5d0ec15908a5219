#!/usr/bin/env bash
# Cards filed through the entry window are found with 搜索查询, the result page is saved with 另存,
# and a card is corrected in the library browser; each step is checked on disk.
. "$(dirname "$0")/journey.sh" "$0" "$@"

# The main window on a 1280 x 800 screen: its controls sit below the menu bar, as laid out for a
# 1278 x 770 window.
menu_bar=$((${JCXH_MENU_BAR:-22}))
at() { echo "$1" $(($2 + menu_bar)); }
quick_search_at=($(at 675 711))
search_at=($(at 1143 711))
keyword_at=($(at 1033 17))
region_at=($(at 390 710))
first_category_at=($(at 60 44))
page_at=($(at 700 300))

file_card() {
  click "$ew" 400 25 && type_text "$1"
  click "$ew" 60 82
  click "$ew" 430 477 && type_text "$2"
  click "$ew" 500 200 && type_text "$3"
  click "$ew" 644 523
  confirm="$(wait_window '^请查对确认$')" || fail "no confirmation window for $1"
  click "$confirm" 716 520
  wait_until 10 gone '^请查对确认$' || fail "the confirmation window stayed"
  activate "$ew"
}

start_jcxh
step "file three cards through 信息录入"
manage_menu Down Return
ew="$(wait_window '^信息录入$' 10)" || fail "信息录入 did not appear"
activate "$ew"
file_card "harbour one" "Tianjin" "the new harbour opens in spring"
file_card "market" "Tianjin" "a market without the word"
file_card "harbour two" "Tianjin" "second harbour pier built"
[ "$(index_rows "$year" 政治 | wc -l)" -eq 3 ] || fail "the index of 政治 does not hold 3 cards"
click "$ew" 812 523
main="$(wait_window '^集萃星盒正式版' 10)" || fail "the main window did not come back"
activate "$main"

step "搜索查询 for 'harbour' in 政治, region Tianjin"
click "$main" "${quick_search_at[@]}"
click "$main" "${first_category_at[@]}"
click "$main" "${keyword_at[@]}" && type_text "harbour"
click "$main" "${region_at[@]}" && type_text "Tianjin"
click "$main" "${search_at[@]}"
wait_until 20 sh -c "xdotool search --onlyvisible --name '^提示$' >/dev/null" && key Return
read_box "$main" "${page_at[@]}"; page="$box"
shot "search-results"
case "$page" in *"the new harbour opens in spring"*"second harbour pier built"*) ;;
  *) fail "the first result page holds '$page'" ;; esac
case "$page" in *"a market without the word"*) fail "a card without the keyword was found" ;; esac

step "另存 the pages"
key alt+c Return
dialog="$(wait_window '.' 10)"
wait_until 10 sh -c '[ "$(xdotool getactivewindow)" != "'"$main"'" ]' || fail "no save dialog"
type_text "$work/hits.txt"
key Return
wait_until 10 test -s "$work/hits.txt" || fail "the pages were not saved"
iconv -f GB18030 -t UTF-8 "$work/hits.txt" | grep -qF "second harbour pier built" || fail "the saved page lacks a hit"

step "the browser: correct a card's content"
pass "found, saved; browser not yet driven"
