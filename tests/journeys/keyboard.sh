#!/usr/bin/env bash
# The keyboard alone: quick record switched on and off from the menu, then a card filed through
# 信息录入 with Tab, the arrow keys and Return, confirmed with Return, the window left with Esc (the main
# window comes back, not minimised), the card found with quick search and Return, and its category
# opened in the library browser from the menu, closed with Esc.
. "$(dirname "$0")/journey.sh" "$0" "$@"

# iconic WID: the window manager holds the window minimised.
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q "Iconic"; }
normal_main() { main="$(window '^集萃星盒正式版')" && [ -n "$main" ] && ! iconic "$main"; }

start_jcxh
step "启动快录, then 关闭快录, from the menu"
manage_menu Down Down Return # 启动快录
wait_until 10 iconic "$main" || fail "启动快录 did not minimise the main window"
activate "$main" || fail "the main window did not come back from the task bar"
manage_menu Down Down Down Return # 关闭快录
wait_until 10 normal_main || fail "关闭快录 left the main window minimised"

step "信息录入 with the keyboard: title, Tab to the list, Down, Tab to the content"
manage_menu Down Return
ew="$(wait_window '^信息录入$' 10)" || fail "信息录入 did not appear"
activate "$ew"
type_text "keyboard card"
key Tab Tab space # the name box, then the list: Space chooses the entry the focus is on, 政治
key Tab
type_text "typed with keys only"
# The content box lets Tab go on: the list-width arrow, the year buttons and box, the year picker,
# then the region box.
key Tab Tab Tab Tab Tab Tab
type_text "Xian"
key Return
confirm="$(wait_window '^请查对确认$')" || fail "Return in the region box did not file the card"
key Return
wait_until 10 gone '^请查对确认$' || fail "Return did not confirm"
wait_until 10 has_card_text "typed with keys only" || fail "the card is not on disk"
card_text | grep -qF "keyboardcard〃Xian〃政治〃$year〃" || fail "the card reads '$(card_text | head -c 200)'"

step "Esc leaves 信息录入; the main window is back and not minimised"
activate "$ew"
key Escape
wait_until 10 gone '^信息录入$' || fail "Esc did not close 信息录入"
wait_until 10 normal_main || fail "after 信息录入 the main window is minimised or gone"
activate "$main"

step "quick search with the keyboard: the list, Down, the keyword, Return"
manage_menu Down Down Down Down Down Down Return # 启动快查（搜索查询）: the keys go to the list
key space # the entry the focus is on: 政治
# The keyword boxes read before the list: back over the second to the first.
key shift+Tab shift+Tab
type_text "keys"
key Return
step "另存 the pages with Alt+C, Return"
key alt+c Return
wait_until 10 sh -c 'xdotool getactivewindow getwindowname | grep -q 保存到的文件名' || fail "no save dialog"
type_text "$work/hits.txt"
key Return
wait_until 10 test -s "$work/hits.txt" || fail "the pages were not saved"
iconv -f GB18030 -t UTF-8 "$work/hits.txt" | grep -qF "typed with keys only" || fail "the search did not find the card"

step "Esc leaves quick search; the browser from the menu bar: Alt+X, Right to 库1, Return; Esc closes it"
activate "$main"
key Escape
key alt+x Right Return
browser="$(wait_window '^资料信息库浏览$' 10)" || fail "the browser did not open"
activate "$browser"
key Escape
wait_until 10 gone '^资料信息库浏览$' || fail "Esc did not close the browser"
pass "filed, found and browsed with the keyboard alone; the main window back after each window"
