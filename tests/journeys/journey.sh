# The bootstrap of every journey: sourced at the top of a journey script as
#   . "$(dirname "$0")/journey.sh" "$0" "$@"
# It runs the script inside its own Xvfb with openbox, starts "another program" (xmessage) and offers
# helpers to start jcxh on a fresh library, drive it with xdotool, copy with xclip and wait for
# conditions with timeouts (never fixed sleeps alone: the machine may be loaded).
# The script's first argument is the jcxh binary. Every journey ends with one verdict line:
# "PASS: <what>" (exit 0) or "FAIL: <why>" (exit 1).
if [ -z "${JCXH_IN_XVFB:-}" ]; then
  # A start number of our own keeps parallel runs from racing for the same display.
  exec env JCXH_IN_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x800x24" bash "$@"
fi
set -u
unset JCXH_LIBRARY
export QT_QPA_PLATFORM=xcb JCXH_SPLASH_MS=0 LANG=C.UTF-8 LC_ALL=C.UTF-8
jcxh="$(realpath "$2")"
journey_name="$(basename "$0" .sh)"
work="$(mktemp -d)"
library="$work/集萃星舟"
shots="${JCXH_JOURNEY_SHOTS:-}" # a folder: screenshots at each shot() call
pids=()

cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $journey_name: $*"
  [ -s "$work/jcxh.err" ] && { echo "--- jcxh stderr"; tail -20 "$work/jcxh.err"; }
  shot "failure"
  exit 1
}
pass() { echo "PASS: $journey_name: $*"; exit 0; }
step() { echo "-- $*"; }

# wait_until SECONDS COMMAND...: true as soon as COMMAND succeeds, false after SECONDS.
wait_until() {
  local limit=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  until "$@" 2>/dev/null; do
    [ "$(date +%s%N)" -gt "$limit" ] && return 1
    sleep 0.1
  done
}

# window NAME_REGEX: the first mapped window whose name matches, or nothing.
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
shown() { [ -n "$(window "$1")" ]; }
# wait_window NAME_REGEX [SECONDS]: prints the window id once it is mapped, fails otherwise.
wait_window() {
  wait_until "${2:-20}" shown "$1" || return 1
  window "$1"
}
gone() { ! shown "$1"; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# activate WID: asks the window manager to give WID the focus, as a click on it or its task bar entry would.
# On a loaded machine a request can be lost between the window manager and the program: it is asked
# again until the window has the focus.
activate() {
  local try
  for try in 1 2 3 4 5; do
    xdotool windowactivate "$1" 2>/dev/null
    wait_until 4 is_active "$1" && return 0
  done
  return 1
}
# switch_to_other: the user goes to the other program. A window left empties the clipboard as it
# loses the focus, so the next copy waits a person's moment for that to be done.
switch_to_other() {
  activate "$other" || fail "the other program did not take the focus"
  sleep 1
}
# click WID X Y: a left click at (X, Y) inside the window.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.2; }
key() { xdotool key --delay 120 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.2; }

# copy TEXT [TARGET]: "another program" puts TEXT on the clipboard (xclip keeps offering it until a
# program takes the clipboard over). TARGET is the offered type, by default the usual UTF8_STRING.
copy() {
  if [ -n "${2:-}" ]; then
    printf '%s' "$1" | xclip -selection clipboard -t "$2"
  else
    printf '%s' "$1" | xclip -selection clipboard
  fi
}
# Reading is bounded: an owner that does not answer must not hang the journey.
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
clipboard_empty() { [ -z "$(clipboard)" ]; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# read_box WID X Y: sets $box to the text of the box at (X, Y), read as a user would: click into it,
# select all, copy. Tried three times, as a click can land while the window is still coming up.
clipboard_filled() { [ -n "$(timeout 2 xclip -selection clipboard -o 2>/dev/null)" ]; }
read_box() {
  box=""
  local try
  for try in 1 2 3; do
    click "$1" "$2" "$3"
    printf '' | xclip -selection clipboard
    key ctrl+a ctrl+c
    if wait_until 3 clipboard_filled; then
      box="$(clipboard)"
      return 0
    fi
  done
  return 1
}

shot() {
  [ -n "$shots" ] || return 0
  mkdir -p "$shots"
  import -window root "$shots/$journey_name-$1.png" 2>/dev/null
}

# The stand-in for another program, found by its instance name so that no title encoding matters.
start_other() {
  xmessage -name other -title "另一个程序" -geometry 300x120+960+620 "another program" &
  pids+=($!)
}
other_window() { xdotool search --onlyvisible --classname '^other$' 2>/dev/null | head -1; }
other_shown() { [ -n "$(other_window)" ]; }

# What the desktop held when a stand-in did not show, for the log.
describe_desktop() {
  echo "-- desktop: openbox $(pgrep -x openbox >/dev/null && echo running || echo gone)," \
    "xmessage $(pgrep -x xmessage >/dev/null && echo running || echo gone)"
  xwininfo -root -children 2>/dev/null | sed -n '1,20p'
  tail -5 "$work/openbox.log" 2>/dev/null
}

start_desktop() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_until 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
  start_other
  if ! wait_until 20 other_shown; then
    # The stand-in is test scaffolding: a start that stalled is retried once, and the log says so.
    describe_desktop
    start_other
    wait_until 20 other_shown || fail "the other program did not appear"
  fi
  other="$(other_window)"
}

# file_in_quick_record TITLE REGION: fills the open 信息快录 ($qr), files it under the first category
# (政治) and confirms it in 请查对确认.
file_in_quick_record() {
  local confirm
  click "$qr" 400 25 && type_text "$1"
  click "$qr" 60 82
  click "$qr" 430 477 && type_text "$2"
  click "$qr" 644 523
  confirm="$(wait_window '^请查对确认$')" || fail "no confirmation window for $1"
  click "$confirm" 716 520
  wait_until 10 gone '^请查对确认$' || fail "the confirmation window stayed"
}

# start_jcxh: the program on a fresh library; sets $main to its main window.
start_jcxh() {
  "$jcxh" --library "$library" >"$work/jcxh.out" 2>"$work/jcxh.err" &
  jcxh_pid=$!
  pids+=($jcxh_pid)
  main="$(wait_window '^集萃星盒正式版' 60)" || fail "the main window did not appear"
  activate "$main" || fail "the main window did not take the focus"
}

# manage_menu KEYS...: opens "&X.资料信息管理" with Alt+X in the active window and walks it with KEYS.
manage_menu() {
  key alt+x
  key "$@"
}

# card_text: every card file of the library, decoded to UTF-8, one after another.
card_text() {
  find "$library/信息库" -type f -name '*.txt' -print0 2>/dev/null | sort -z | xargs -0 -r cat | iconv -f GB18030 -t UTF-8
}
has_card_text() { card_text | grep -qF -- "$1"; }
# index_rows YEAR KEY: the index entries of that index database.
index_rows() {
  sqlite3 "$library/索引数据/$1/kp$1$2.edb" "select 索引 from records where deleted = 0 order by id" 2>/dev/null
}

year="$(date +%Y)"
start_desktop

# file_entry_card TITLE REGION CONTENT: in the entry window $ew, fills the boxes other than the category
# and files the card through the confirmation window.
file_entry_card() {
  click "$ew" 400 25 && type_text "$1"
  click "$ew" 430 477 && type_text "$2"
  click "$ew" 500 200 && key ctrl+a && type_text "$3" # replaces the last report
  click "$ew" 644 523
  confirm="$(wait_window '^请查对确认$')" || fail "no confirmation window for $1"
  click "$confirm" 716 520
  wait_until 10 gone '^请查对确认$' || fail "the confirmation window stayed"
  activate "$ew"
}
