#!/usr/bin/env bash
# Times `jcxh search` over five categories and all their years against `rg -c` over the same five
# category folders, side by side in one run, and prints the median wall time of each and the ratio.
# The two keywords rarely meet in one card, so jcxh scans the whole scope.
#
#   bench/search_vs_ripgrep.sh [BUILD_DIR] [CORPUS_DIR] [RUNS]
#
# The corpus is made once with jcxh_make_corpus (about a minute) and kept under /tmp.
set -euo pipefail

build=${1:-build}
corpus=${2:-/tmp/jcxh-bench/集萃星舟}
runs=${3:-9}
jcxh="$build/bin/jcxh"
make_corpus="$build/bench/jcxh_make_corpus"

if [ ! -d "$corpus/信息库" ]; then
    "$make_corpus" "$corpus"
fi

categories=(政治 经济 法律 科技 文化)
years="2000，2001，2002，2003，2004，2005，2006，2007，2008，2009，2010，2011，2012"
search_args=(--library "$corpus" search --keyword 量子 --keyword 敦煌 --year "$years")
folders=()
for c in "${categories[@]}"; do
    search_args+=(--category "$c")
    folders+=("$corpus/信息库/$c")
done
# "量子" in GB18030, as bytes.
pattern='(?-u:\xC1\xBF\xD7\xD3)'

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm the page cache and check that both find something.
hits=$("$jcxh" "${search_args[@]}" | grep -c '^\*\{60\}' || true)
files=$(rg -c --no-unicode "$pattern" "${folders[@]}" | wc -l)
echo "jcxh: $hits hits; ripgrep: $files files holding the first keyword"

jcxh_times=()
rg_times=()
for ((i = 0; i < runs; i++)); do
    t0=$(now)
    "$jcxh" "${search_args[@]}" >/dev/null
    t1=$(now)
    rg -c --no-unicode "$pattern" "${folders[@]}" >/dev/null
    t2=$(now)
    jcxh_times+=("$(echo "$t1 - $t0" | bc -l)")
    rg_times+=("$(echo "$t2 - $t1" | bc -l)")
done

jcxh_median=$(printf '%s\n' "${jcxh_times[@]}" | median)
rg_median=$(printf '%s\n' "${rg_times[@]}" | median)
printf 'median wall time over %d runs: jcxh %.4f s, ripgrep %.4f s, ratio jcxh/ripgrep %.2f\n' \
    "$runs" "$jcxh_median" "$rg_median" "$(echo "$jcxh_median / $rg_median" | bc -l)"

peak=$(/usr/bin/time -v "$jcxh" "${search_args[@]}" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }')
printf 'jcxh search peak memory: %.1f MB\n' "$(echo "$peak / 1024" | bc -l)"
