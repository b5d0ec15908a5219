#!/usr/bin/env bash
# Desktop test of the capture board: in a real X server, three texts copied one after another with
# xclip must land on the board in order. Usage: capture_board_desktop.sh DEMO [SCREENSHOT.png]
set -euo pipefail
demo="$1"
shot="${2:-}"

. "$(dirname "$0")/../support/desktop.sh" "$0" "$@"

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

QT_QPA_PLATFORM=xcb "$demo" --dump "$work/board.txt" &
pid=$!

# The board empties the clipboard when it opens, so copy only once its window is there.
[ -n "$(wait_for_window '快摘板')" ] || { echo "the board window did not appear"; exit 1; }

copy() {
  printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1
  # The board takes the text within a tick (900 ms) and empties the clipboard.
  for _ in $(seq 50); do
    grep -qF "$1" "$work/board.txt" 2>/dev/null && break
    sleep 0.1
  done
}

expect() {
  printf '%s\n' "$@" >"$work/expected.txt"
  if ! cmp -s "$work/expected.txt" "$work/board.txt"; then
    echo "board holds:"; cat "$work/board.txt"; echo "expected:"; cat "$work/expected.txt"
    exit 1
  fi
}

texts=("第一条：北京新闻发布会" "second item, plain ASCII" "第三条 天津　港口")
for text in "${texts[@]}"; do
  copy "$text"
done
expect "${texts[@]}"
echo "board collected ${#texts[@]} copies in order"
if [ -n "$shot" ]; then
  import -window root "$shot"
fi

# Capturing goes on while the board's window is not on the screen.
xdotool search --name '快摘板' windowunmap --sync %@ >/dev/null
if xdotool search --onlyvisible --name '快摘板' >/dev/null 2>&1; then
  echo "the board window is still on the screen"; exit 1
fi
copy "隐藏时复制的第四条"
expect "${texts[@]}" "隐藏时复制的第四条"
echo "board collected a copy while hidden"
