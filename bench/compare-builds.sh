#!/usr/bin/env bash
# Two builds of lettrivex-bench side by side: every scene in a process of its
# own (so that each reports its own peak memory), old and new in interleaved
# rounds so that the drift of a shared machine falls on both alike, then the
# median of each and the median of the per-round ratios (old / new: above 1
# means the new build is faster).
#
#   bench/compare-builds.sh OLD_BENCH NEW_BENCH [ROUNDS] [SCENE_REGEX]
#
# LETTRIVEX_THREADS applies to both (unset: the machine's count). Either side
# may start with VAR=value words, split at blanks, to compare one build with
# itself: bench/compare-builds.sh "LETTRIVEX_THREADS=1 build/bench/lettrivex-bench"
# "LETTRIVEX_THREADS=2 build/bench/lettrivex-bench".
set -euo pipefail
OLD="$1"
NEW="$2"
ROUNDS="${3:-5}"
FILTER="${4:-.}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

read -r -a listing <<<"$NEW"
scenes=$(env "${listing[@]}" --benchmark_list_tests 2>/dev/null | grep -E "$FILTER" || true)
[ -n "$scenes" ] || { echo "compare-builds: no scene matches $FILTER" >&2; exit 1; }

# One run of one scene: "wall_ms cpu_ms peak_MB" (cpu of every thread).
run() {
    local -a command
    read -r -a command <<<"$1"
    env "${command[@]}" --benchmark_filter="^$2\$" --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null |
        awk -F, 'NR > 1 && $1 ~ /TextOut/ {
            for (i = 1; i <= NF; i++) { if (h[i] == "real_time") w = $i; if (h[i] == "process_cpu_ms") c = $i; if (h[i] == "peak_rss_MB") m = $i }
            printf "%.2f %.2f %.1f\n", w, c, m; exit }
            NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); h[i] = $i } }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf "%-36s %10s %10s %8s %10s %10s %8s %9s %9s\n" scene "old ms" "new ms" ratio "old cpu" "new cpu" ratio "old MB" "new MB"
for scene in $scenes; do
    ow=() nw=() oc=() nc=() om=() nm=() rw=() rc=()
    for _ in $(seq "$ROUNDS"); do
        read -r a b c < <(run "$OLD" "$scene")
        read -r d e f < <(run "$NEW" "$scene")
        ow+=("$a") oc+=("$b") om+=("$c") nw+=("$d") nc+=("$e") nm+=("$f")
        rw+=("$(awk -v x="$a" -v y="$d" 'BEGIN { print x / y }')")
        rc+=("$(awk -v x="$b" -v y="$e" 'BEGIN { print x / y }')")
    done
    printf "%-36s %10s %10s %8.2f %10s %10s %8.2f %9s %9s\n" "$scene" \
        "$(printf '%s\n' "${ow[@]}" | median)" "$(printf '%s\n' "${nw[@]}" | median)" \
        "$(printf '%s\n' "${rw[@]}" | median)" \
        "$(printf '%s\n' "${oc[@]}" | median)" "$(printf '%s\n' "${nc[@]}" | median)" \
        "$(printf '%s\n' "${rc[@]}" | median)" \
        "$(printf '%s\n' "${om[@]}" | median)" "$(printf '%s\n' "${nm[@]}" | median)"
done
