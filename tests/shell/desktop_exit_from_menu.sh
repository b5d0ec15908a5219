#!/usr/bin/env bash
# Starts jcxh on a fresh library in a real X server, chooses "退出" from its menu with the keyboard and
# expects the process to end with exit code 0 within a few seconds.
set -u
jcxh="$1"
. "$(dirname "$0")/../support/desktop.sh" "$0" "$@"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
JCXH_SPLASH_MS=0 "$jcxh" --library "$work/集萃星舟" 2>"$work/stderr" &
pid=$!

wid="$(wait_for_window '^集萃星盒正式版')"
if [ -z "$wid" ]; then
  echo "main window did not appear"; cat "$work/stderr"; kill "$pid" 2>/dev/null; exit 1
fi
title="$(xdotool getwindowname "$wid")"
case "$title" in
  *"（本机库号  "[0-9][0-9][0-9][0-9][0-9]"）") ;;
  *) echo "unexpected title: $title"; kill "$pid"; exit 1 ;;
esac

# No window manager runs here: give the window the keyboard, open "&c.程序" and take its last item.
sleep 0.3
xdotool windowfocus --sync "$wid"
xdotool key --delay 150 alt+c
sleep 0.3
xdotool key --delay 150 Up Return

for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "still running after 退出"; kill "$pid"; exit 1
fi
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "exit code $code"; cat "$work/stderr"; exit 1
fi
echo "exited with 0"
