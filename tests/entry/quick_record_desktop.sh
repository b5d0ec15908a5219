#!/usr/bin/env bash
# In a real X server with the real clipboard: with quick-record mode on, a text copied with xclip brings
# up "信息快录" within 2 seconds, holding that text trimmed and ending in a line break.
# Usage: quick_record_desktop.sh JCXH [SCREENSHOT.png]
set -u
jcxh="$1"
shot="${2:-}"
. "$(dirname "$0")/../support/desktop.sh" "$0" "$@"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$1"; cat "$work/stderr" 2>/dev/null; exit 1; }

JCXH_SPLASH_MS=0 "$jcxh" --library "$work/集萃星舟" 2>"$work/stderr" &
pid=$!
wid="$(wait_for_window '^集萃星盒正式版')"
[ -n "$wid" ] || fail "main window did not appear"

# "&X.资料信息管理" → "启动快录" (third item; disabled items are skipped).
sleep 0.3
xdotool windowfocus --sync "$wid"
xdotool key --delay 150 alt+x
sleep 0.3
xdotool key --delay 150 Down Down Return
sleep 1

printf '  北京　新闻发布会 ' | xclip -selection clipboard
start=$(date +%s%N)
qid="$(wait_for_window '^信息快录$' 20)"
[ -n "$qid" ] || fail "信息快录 did not appear"
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -le 2000 ] || fail "信息快录 took ${elapsed} ms"

# Read the content box back through the clipboard: click into it, select all, copy.
sleep 0.5
xdotool windowfocus --sync "$qid" 2>/dev/null
xdotool mousemove --window "$qid" 420 200 click 1
xdotool key --delay 100 ctrl+a ctrl+c
sleep 0.3
xclip -selection clipboard -o >"$work/content.txt" 2>/dev/null
printf '北京　新闻发布会\n' >"$work/expected.txt"
if ! cmp -s "$work/content.txt" "$work/expected.txt"; then
  echo "content:"; od -c "$work/content.txt" | head; fail "unexpected content"
fi
[ -n "$shot" ] && import -window root "$shot"
echo "信息快录 showed the copied text after ${elapsed} ms"
