#!/usr/bin/env bash
# The capture board as a user works it: copies in another program collect in order (a copy offered
# only as "text/plain;charset=utf-8" too); the board's own copy reaches the other program; a passage
# goes to 信息快录 with 转录信息卡, the board comes back while the user is away, the card is filed, and
# the board collects again, also while minimised.
. "$(dirname "$0")/journey.sh" "$0" "$@"

T1="第一条：北京新闻发布会"
T2="second item, plain ASCII"
T3="第三条 天津　港口"
T4="第四条 收回快录以后"
T5="第五条 最小化时复制"

board_at=(350 250)
# Where the board's buttons sit: the menu bar comes first.
menu_bar=$((${JCXH_MENU_BAR:-22}))
hand_over_at=(513 $((menu_bar + 15)))

# unowned: the board took the copy and emptied the clipboard.
unowned() { ! timeout 2 xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1; }
collect() {
  copy "$@"
  wait_until 10 unowned || fail "the board did not take '$1'"
}
# board_text: sets $got to the board's text.
board_text() {
  activate "$board" || fail "the board did not take the focus"
  wait_until 10 shown '^快摘板' || fail "the board is not on the screen"
  read_box "$board" "${board_at[@]}"
  got="$box"
}

start_jcxh
step "启动快摘板"
manage_menu Return
board="$(wait_window '^快摘板' 10)" || fail "the board did not appear"

step "three copies in the other program"
switch_to_other
collect "$T1"
collect "$T2"
collect "$T3" 'text/plain;charset=utf-8'
board_text
expected="$(printf '%s\n%s\n%s' "$T1" "$T2" "$T3")"
[ "$got" = "$expected" ] || fail "the board holds '$got'"

step "the board's own copy stays on the clipboard for other programs"
sleep 3
clipboard_is "$expected" || fail "the board swallowed its own copy: the clipboard holds '$(clipboard)'"

step "转录信息卡 with the second line selected"
click "$board" "${board_at[@]}"
key ctrl+Home Down shift+End
click "$board" "${hand_over_at[@]}"
qr="$(wait_window '^信息快录$' 10)" || fail "转录信息卡 did not open 信息快录"
activate "$qr"
read_box "$qr" 500 200; got="$box"
[ "$got" = "$T2" ] || fail "信息快录 shows '$got' instead of the selected line"

step "going to the other program brings the board back"
switch_to_other
wait_until 10 shown '^快摘板' || fail "the board did not come back while 信息快录 was left"
shot "board-back-while-away"

step "file the card"
activate "$qr" || fail "信息快录 did not take the focus again"
read_box "$qr" 500 200; got="$box"
[ "$got" = "$T2" ] || fail "back in 信息快录 the content is '$got'"
file_in_quick_record "board item" "Tianjin"
has_card_text "$T2" || fail "the card is not on disk"
click "$qr" 812 523 # 退出
wait_until 10 gone '^信息快录$' || fail "信息快录 did not close"

step "the board collects again"
wait_until 10 shown '^快摘板' || fail "the board did not come back after 信息快录 closed"
switch_to_other
collect "$T4"
board_text
case "$got" in *"$T4") ;; *) fail "after the hand-over the board holds '$got'" ;; esac

step "and while minimised"
xdotool windowminimize "$board"
wait_until 10 gone '^快摘板' || fail "the board did not minimise"
switch_to_other
collect "$T5"
board_text
case "$got" in *"$T4"$'\n'"$T5") ;; *) fail "after minimising the board holds '$got'" ;; esac
pass "collected in order, handed over and back, filed, collecting again"
