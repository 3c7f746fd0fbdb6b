#!/usr/bin/env bash
# Whole processes side by side: lettrivex-render against ImageMagick 6 and
# Pillow doing the same work, in interleaved rounds (ours, then each peer, in
# every round) so that the drift of a shared machine falls on all alike; then
# the median wall time and peak memory of each and the median of the
# per-round ratios (a side's time over the row's first: for a peer above 1
# means we are faster).
#
#   bench/side-by-side.sh [ROUNDS] [path/to/lettrivex-render]
#
# Rows:
#   large     peers/large.art, one thread (ImageMagick, Pillow)
#   rotated   peers/large-rotated.art, one thread (ImageMagick)
#   word      one word at the default size (ImageMagick's plain label:), over
#             the image of the round before
#   word-new  the same into a new file each time (the output removed first)
#   badges    1000 badges (peers/badge.art over peers/names.txt): --batch on one
#             core, on four (--jobs 4 where the program has it, else four render
#             threads), four --shard processes at once; ImageMagick one process
#             a name, four at a time; Pillow in four processes. Then the bytes
#             of each side's 1000 files.
#   pinned    the same two --batch runs held to one core and to four
#             (taskset -c 0, -c 0-3): unpinned, a one-job batch still spreads
#             its writing and the toolkit's pool over other cores.
# BATCH_ROUNDS (default 3) rounds for the badges, which take seconds a round.
# The service rows come from bench/service-load.sh; the keystroke from
# lettrivex-bench (bench/measure-scenes.sh).
# Needs imagemagick and python3-pil (scripts/setup.sh with LETTRIVEX_SETUP_EXTRAS=1).
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS="${1:-5}"
BATCH_ROUNDS="${BATCH_ROUNDS:-3}"
RENDER="$(realpath "${2:-build/cli/lettrivex-render}")"
PEERS="${LETTRIVEX_PEERS:-$(cd .. && pwd)/shared/peers}"
[ -d "$PEERS" ] || PEERS=/work/shared/peers
PYTHON=/usr/bin/python3 # the system's, with Debian's Pillow
command -v convert-im6.q16 >/dev/null || { echo "side-by-side: convert-im6.q16 missing (apt-get install imagemagick)" >&2; exit 1; }
"$PYTHON" -c 'import PIL' 2>/dev/null || { echo "side-by-side: Pillow missing (apt-get install python3-pil)" >&2; exit 1; }
[ -x "$RENDER" ] || { echo "side-by-side: $RENDER missing (build first)" >&2; exit 1; }

export MAGICK_THREAD_LIMIT=1
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
# Four cores for one batch: --jobs where the program has it, else four render threads.
if "$RENDER" --help | grep -q -- '--jobs'; then JOBS_1="--jobs 1" JOBS_4="--jobs 4" THREADS_4=1; else JOBS_1="" JOBS_4="" THREADS_4=4; fi
split -n l/4 -d "$PEERS/names.txt" "$OUT/names." # the names in four parts, for Pillow's processes

one() { env LETTRIVEX_THREADS=1 "$RENDER" "$@"; }
ours_large()   { one "$PEERS/large.art" "$OUT/a.png" --auto-size; }
im_large()     { "$PEERS/imagemagick-large.sh" 0 "$OUT/b.png"; }
pil_large()    { "$PYTHON" "$PEERS/pil_large.py" "$OUT/c.png"; }
ours_rotated() { one "$PEERS/large-rotated.art" "$OUT/a.png" --auto-size; }
im_rotated()   { "$PEERS/imagemagick-large.sh" 30 "$OUT/b.png"; }
ours_word()    { one --text Lettrivex "$OUT/a.png" --auto-size; }
im_word()      { convert-im6.q16 -density 96 -font Liberation-Sans -pointsize 33 label:Lettrivex "$OUT/b.png"; }
ours_word_new() { rm -f "$OUT/a.png"; ours_word; }
im_word_new()   { rm -f "$OUT/b.png"; im_word; }

# An empty folder for a side's images. The last round's folder is moved aside,
# not deleted, inside the timed run: deleting 1000 files would be timed with
# the batch, and new files in a folder just emptied cost more to create.
fresh() {
    [ -d "$OUT/$1" ] && mv "$OUT/$1" "$(mktemp -d -p "$OUT" old.XXXXXX)/"
    mkdir -p "$OUT/$1"
}
badges() { # folder [options]: the badge batch into OUT/folder
    local folder=$1; shift
    "$RENDER" "$PEERS/badge.art" "$OUT/$folder/{text}.png" --batch "$PEERS/names.txt" --auto-size "$@"
}
# shellcheck disable=SC2086 # JOBS_n: an option and its value, or nothing
ours_badges_1() { fresh o1; LETTRIVEX_THREADS=1 badges o1 $JOBS_1; }
# shellcheck disable=SC2086
ours_badges_4() { fresh o4; LETTRIVEX_THREADS=$THREADS_4 badges o4 $JOBS_4; }
# shellcheck disable=SC2086
ours_badges_1_pinned() { fresh p1; LETTRIVEX_THREADS=1 taskset -c 0 bash -c "badges p1 $JOBS_1"; }
# shellcheck disable=SC2086
ours_badges_4_pinned() { fresh p4; LETTRIVEX_THREADS=$THREADS_4 taskset -c 0-3 bash -c "badges p4 $JOBS_4"; }
ours_badges_shards() {
    fresh os
    for k in 1 2 3 4; do LETTRIVEX_THREADS=1 badges os --shard "$k/4" & done
    wait
}
im_badges()  { fresh im; "$PEERS/im_batch_xargs.sh" "$PEERS/names.txt" "$OUT/im"; }
pil_badges() {
    fresh pil
    for part in "$OUT"/names.0*; do "$PYTHON" "$PEERS/pil_batch.py" "$part" "$OUT/pil" & done
    wait
}

# One run of a function: "wall_seconds peak_MiB" (the peak of the largest single process).
measure() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$OUT/peak" bash -c "$1" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" -v k="$(tail -n1 "$OUT/peak")" 'BEGIN { printf "%.4f %.1f\n", e - s, k / 1024 }'
}
export -f one ours_large im_large pil_large ours_rotated im_rotated ours_word im_word ours_word_new im_word_new fresh badges \
    ours_badges_1 ours_badges_4 ours_badges_1_pinned ours_badges_4_pinned ours_badges_shards im_badges pil_badges
export RENDER PEERS PYTHON OUT JOBS_1 JOBS_4 THREADS_4

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# row NAME ROUNDS FIRST OTHER...: interleaved rounds, then one line per side,
# each with its time over the first's in the same round.
row() {
    local name=$1 rounds=$2 ours=$3 side
    shift 3
    declare -A wall peak ratio
    for side in "$ours" "$@"; do "$side" >/dev/null 2>&1; done # warm the caches
    for ((i = 0; i < rounds; ++i)); do
        local mine w m
        read -r w m <<<"$(measure "$ours")"
        mine=$w wall[$ours]+="$w " peak[$ours]+="$m "
        for side in "$@"; do
            read -r w m <<<"$(measure "$side")"
            wall[$side]+="$w " peak[$side]+="$m " ratio[$side]+="$(awk -v a="$w" -v b="$mine" 'BEGIN { print a / b }') "
        done
    done
    for side in "$ours" "$@"; do
        printf '| %-8s | %-20s | %10s | %10s | %10s |\n' "$name" "$side" \
            "$(tr ' ' '\n' <<<"${wall[$side]}" | grep . | median)" \
            "$(tr ' ' '\n' <<<"${peak[$side]}" | grep . | median)" \
            "$( [ "$side" = "$ours" ] && echo - || tr ' ' '\n' <<<"${ratio[$side]}" | grep . | median)"
    done
}

echo "lettrivex-render: $RENDER; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| %-8s | %-20s | %10s | %10s | %10s |\n' row side "wall s" "peak MiB" "time/first"
printf '|---|---|---|---|---|\n'
row large "$ROUNDS" ours_large im_large pil_large
row rotated "$ROUNDS" ours_rotated im_rotated
row word "$ROUNDS" ours_word im_word
row word-new "$ROUNDS" ours_word_new im_word_new
# BATCH_ROUNDS=0 leaves the badges out.
[ "$BATCH_ROUNDS" -gt 0 ] || exit 0
row badges "$BATCH_ROUNDS" ours_badges_4 ours_badges_1 ours_badges_shards im_badges pil_badges
row pinned "$BATCH_ROUNDS" ours_badges_4_pinned ours_badges_1_pinned
bytes() { du -sb --apparent-size "$OUT/$1" | cut -f1; }
echo
printf '| 1000 badges | files | bytes |\n|---|---|---|\n'
for folder in o4 im pil; do
    printf '| %s | %s | %s |\n' "$folder" "$(ls "$OUT/$folder" | wc -l)" "$(bytes "$folder")"
done
