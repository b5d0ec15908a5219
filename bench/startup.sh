#!/usr/bin/env bash
# Start-up time of the program window: from process start until the main window is first shown
# (splash off), as the median of several whole-process runs. Runs in its own X server (Xvfb) unless
# QT_QPA_PLATFORM=offscreen is given.
#   bench/startup.sh [path/to/jcxh] [runs]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jcxh="${1:-$here/build/bin/jcxh}"
runs="${2:-11}"
if [ "${QT_QPA_PLATFORM:-}" != "offscreen" ] && [ -z "${JCXH_IN_XVFB:-}" ]; then
  exec env JCXH_IN_XVFB=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$jcxh" "$runs"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export JCXH_SPLASH_MS=0 JCXH_EXIT_WHEN_SHOWN=1
unset JCXH_LIBRARY
# The first start creates the library; the timed runs start on an existing one.
"$jcxh" --library "$work/lib" 2>/dev/null
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$jcxh" --library "$work/lib" 2>/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$(( ${#sorted[@]} / 2 ))]}
echo "start-up to main window shown (${QT_QPA_PLATFORM:-xcb}), ${runs} runs, ms: ${times[*]}"
echo "median ${median} ms (min ${sorted[0]}, max ${sorted[-1]})"
