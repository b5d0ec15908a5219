#!/usr/bin/env bash
# Cards filed through the entry window are found with 搜索查询, the result pages are saved with 另存,
# and a card is corrected in the library browser; each step is checked on disk.
. "$(dirname "$0")/journey.sh" "$0" "$@"

# Places in the main window (1278 x 770 on a 1280 x 800 screen, below its menu bar) and in the browser.
law_in_main=(55 99)
keyword_at=(1033 40)
region_at=(390 733)
search_at=(1143 734)
close_search_at=(1237 734)
page_at=(700 380)
library1_menu_at=(219 11)
law_in_library1=(250 393)
first_title_at=(99 66)
browser_content_at=(669 265)
modify_at=(505 536)

file_card() {
  click "$ew" 100 119 # 法律.f
  file_entry_card "$@"
}

start_jcxh
step "file three cards through 信息录入"
manage_menu Down Return
ew="$(wait_window '^信息录入$' 10)" || fail "信息录入 did not appear"
activate "$ew"
file_card "harbour one" "Tianjin" "the new harbour opens in spring"
file_card "market" "Tianjin" "a market without the word"
file_card "harbour two" "Tianjin" "second harbour pier built"
[ "$(index_rows "$year" 法律 | wc -l)" -eq 3 ] || fail "the index of 法律 does not hold 3 cards"
click "$ew" 812 523
wait_until 10 gone '^信息录入$' || fail "信息录入 did not close"
activate "$main" || fail "the main window did not come back"

step "搜索查询 for 'harbour' in 法律, region Tianjin"
manage_menu Down Down Down Down Down Down Return # 启动快查（搜索查询）
click "$main" "${law_in_main[@]}"
click "$main" "${keyword_at[@]}" && type_text "harbour"
click "$main" "${region_at[@]}" && type_text "Tianjin"
click "$main" "${search_at[@]}"
has_hits() { read_box "$main" "${page_at[@]}" && case "$box" in *"second harbour pier built"*) ;; *) false ;; esac; }
wait_until 20 has_hits || fail "the first result page holds '$box'"
shot "search-results"
case "$box" in *"the new harbour opens in spring"*) ;; *) fail "a hit is missing: '$box'" ;; esac
case "$box" in *"a market without the word"*) fail "a card without the keyword was found" ;; esac

step "另存 the pages"
key alt+c Return
wait_until 10 sh -c 'xdotool getactivewindow getwindowname | grep -q 保存到的文件名' || fail "no save dialog"
type_text "$work/hits.txt"
key Return
wait_until 10 test -s "$work/hits.txt" || fail "the pages were not saved"
iconv -f GB18030 -t UTF-8 "$work/hits.txt" | grep -qF "second harbour pier built" || fail "the saved page lacks a hit"

step "the browser: correct a card's content"
activate "$main"
click "$main" "${close_search_at[@]}" # 关闭: leave quick search, the category menus come back
click "$main" "${library1_menu_at[@]}"
click "$main" "${law_in_library1[@]}"
browser="$(wait_window '^资料信息库浏览$' 10)" || fail "the browser did not open"
activate "$browser"
click "$browser" "${first_title_at[@]}"
click "$browser" "${browser_content_at[@]}"
key ctrl+End
type_text " corrected"
click "$browser" "${modify_at[@]}"
wait_window '^提示$' 10 >/dev/null || fail "no message after 内容修改确认"
key Return
wait_until 10 has_card_text "the new harbour opens in spring corrected" || fail "the corrected content is not on disk"
card_text | grep -qF "second harbour pier built" || fail "another card of the file was lost"
[ "$(card_text | grep -o '◇' | wc -l)" -eq 3 ] || fail "the card file no longer holds three cards"
pass "found, saved to disk, corrected in the browser"
