#!/usr/bin/env bash
# Every large-library benchmark at one size, each against its floor measured in the same run:
# the browser's year list, save, check, import and backup.
#
#   bench/large_library.sh [1k|100k|1m] [BUILD-FOLDER]   (default 1k and build)
#
# The corpus (1,092 / 101,920 / 1,000,090 cards) is made by jcxh_make_corpus; import takes a copy file of
# as many entries, at most 100,000 (a copy file holds at most 64 MB). Exits 1 when any benchmark is past
# its limit. The 1m size needs about 2 GB of disk and, on two cores, several minutes.
set -u
size=${1:-1k}
bench=${2:-build}/bench
case $size in
1k) corpus=(2 3) cards=1000 ;;
100k) corpus=(16) cards=100000 ;;
1m) corpus=(157) cards=1000000 ;;
*)
  echo "usage: $0 [1k|100k|1m] [BUILD-FOLDER]" >&2
  exit 2
  ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/jcxh-large-XXXXXX")
trap 'rm -rf "$work"' EXIT
library=$work/集萃星舟
"$bench/jcxh_make_corpus" "$library" "${corpus[@]}" || exit 2

failed=0
run() {
  echo "== ${*#"$bench/"}"
  "$@"
  local code=$?
  if [ "$code" -ne 0 ]; then
    echo "-- exit $code"
    failed=1
  fi
}
run "$bench/browse_bench" 1000 "$cards"
run "$bench/jcxh_save_bench" 1000 "$cards"
run "$bench/jcxh_check_bench" "$library"
run "$bench/jcxh_import_bench" $((cards > 100000 ? 100000 : cards))
run "$bench/jcxh_backup_bench" "$library"
exit $failed
