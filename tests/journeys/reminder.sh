#!/usr/bin/env bash
# With quick-record on, bringing the main window back shows the reminder for about 7 seconds, even
# though the focus moves on right after the activation.
. "$(dirname "$0")/journey.sh" "$0" "$@"

reminder='当前为快录启动状态'

start_jcxh
manage_menu Down Down Return
wait_until 10 gone '^集萃星盒正式版' || fail "the main window did not step aside for quick-record"

step "restore the main window as from the task bar"
activate "$main" || fail "the main window did not come back"
note="$(wait_window "$reminder" 5)" || fail "no reminder appeared on activation"
shown_at=$(date +%s)
shot "reminder-on-activation"

step "the focus moves to another program"
activate "$other"
sleep 3
shown "$reminder" || fail "the reminder went away within 3 seconds"

wait_until 10 gone "$reminder" || fail "the reminder stayed for more than 10 seconds"
lasted=$(( $(date +%s) - shown_at ))
[ "$lasted" -ge 5 ] || fail "the reminder lasted only $lasted seconds"
pass "the reminder stayed about $lasted seconds"
