#!/usr/bin/env bash
# Runs the explorer ($1, then its arguments) in its own X server with openbox, as a user's desktop.
if [ -z "${JCXH_IN_XVFB:-}" ]; then
  exec env JCXH_IN_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
set -u
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
log="$(mktemp)"
openbox --sm-disable >"$log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; wait $wm 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
"$@"
