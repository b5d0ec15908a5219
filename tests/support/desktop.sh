# Sourced by the desktop tests: runs the calling script inside its own Xvfb server and offers helpers.
# Usage, at the top of a test script: . "$(dirname "$0")/../support/desktop.sh" "$0" "$@"
if [ -z "${JCXH_IN_XVFB:-}" ]; then
  # A start number of our own keeps parallel desktop tests from racing for the same display.
  exec env JCXH_IN_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x800x24" "$@"
fi
unset JCXH_LIBRARY

# wait_for_window NAME_REGEX [TENTHS]: prints the first visible window whose name matches, or nothing.
wait_for_window() {
  local wid=""
  for _ in $(seq "${2:-100}"); do
    wid="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  printf '%s' "$wid"
}
