#!/usr/bin/env bash
# Quick-record as a user works it: mode on from the menu; copies in another program bring up 信息快录
# with the copied text; two copies while away show the second on coming back; filed cards land on disk.
. "$(dirname "$0")/journey.sh" "$0" "$@"

A="第一条：北京新闻发布会"
B="second item, plain ASCII"
C="第三条 天津　港口"
D="第四条：上海　博览会开幕"

# The quick-record window's boxes, in its own coordinates.
content_at=(500 200)
hint_at=(500 440)

# file_open_card TITLE REGION: files the open 信息快录 and checks its report.
file_open_card() {
  file_in_quick_record "$1" "$2"
  activate "$qr" || fail "信息快录 did not come back after filing"
  read_box "$qr" "${hint_at[@]}"; hint="$box"
  case "$hint" in *"的信息已录入。"*) ;; *) fail "filing $1 reported: $hint" ;; esac
}

# Waits for the main window's clipboard poll (every 900 ms) to have seen a copy: nothing on the
# screen shows it, so give it three ticks.
let_it_tick() { sleep 3; }

start_jcxh
step "启动快录 from the menu"
manage_menu Down Down Return
wait_until 10 gone '^集萃星盒正式版' || fail "the main window did not step aside for quick-record"

step "copy A in the other program"
switch_to_other
copy "$A"
qr="$(wait_window '^信息快录$' 10)" || fail "信息快录 did not appear for the first copy"
activate "$qr" || fail "信息快录 did not take the focus"
read_box "$qr" "${content_at[@]}"; got="$box"
[ "$got" = "$A" ] || fail "信息快录 shows '$got' for the first copy"

step "file A"
file_open_card "quick one" "Beijing"
has_card_text "$A" || fail "card A is not on disk"

step "copy B while away"
switch_to_other
copy "$B"
let_it_tick
activate "$qr" || fail "信息快录 did not come back"
read_box "$qr" "${content_at[@]}"; got="$box"
[ "$got" = "$B" ] || fail "coming back shows '$got' instead of the copy made while away"

step "copy C then D while away"
switch_to_other
copy "$C"
let_it_tick
copy "$D"
let_it_tick
activate "$qr" || fail "信息快录 did not come back"
read_box "$qr" "${content_at[@]}"; got="$box"
shot "three-copies-while-away"
[ "$got" = "$D" ] || fail "after two copies while away it shows '$got' instead of the second"

step "file D"
file_open_card "quick four" "Shanghai"
has_card_text "$D" || fail "card D is not on disk"
has_card_text "$C" && fail "the overtaken copy C was filed"
rows="$(index_rows "$year" 政治 | wc -l)"
[ "$rows" -eq 2 ] || fail "the index holds $rows entries instead of 2"
card_text | grep -qF "quickfour〃Shanghai〃政治〃$year〃" || fail "card D's header is not as filed"
pass "A shown and filed; B shown on return; of C and D the later shown and filed"
