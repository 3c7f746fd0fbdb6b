#!/usr/bin/env bash
# Whole processes side by side: lettrivex-render against ImageMagick 6 doing
# the same work, in interleaved rounds (A B A B ...) so that the drift of a
# shared machine falls on both alike, then the median time of each and the
# median of the per-round ratios (peer time / our time: above 1 means faster).
# The same again for processor time (user + system, every thread), which
# waiting for a busy machine's cores does not swell.
#
#   bench/side-by-side.sh [ROUNDS] [path/to/lettrivex-render]
#
# Scenes: the large scene (peers/large.art against peers/imagemagick-large.sh),
# the same rotated 30 degrees, and one word at the default size against
# ImageMagick's plain label. Both sides run on one thread and write PNG to a
# scratch folder. Needs the imagemagick package (scripts/setup.sh extras).
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS="${1:-5}"
RENDER="${2:-build/cli/lettrivex-render}"
PEERS="${LETTRIVEX_PEERS:-$(cd .. && pwd)/shared/peers}"
[ -d "$PEERS" ] || PEERS=/work/shared/peers
if ! command -v convert-im6.q16 >/dev/null; then
    echo "side-by-side: convert-im6.q16 missing (apt-get install imagemagick)" >&2
    exit 1
fi
[ -x "$RENDER" ] || { echo "side-by-side: $RENDER missing (build first)" >&2; exit 1; }

export LETTRIVEX_THREADS=1 MAGICK_THREAD_LIMIT=1
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

ours_large()   { "$RENDER" "$PEERS/large.art" "$OUT/a.png" --auto-size; }
peer_large()   { "$PEERS/imagemagick-large.sh" 0 "$OUT/b.png"; }
ours_rotated() { "$RENDER" "$PEERS/large-rotated.art" "$OUT/a.png" --auto-size; }
peer_rotated() { "$PEERS/imagemagick-large.sh" 30 "$OUT/b.png"; }
ours_word()    { "$RENDER" --text Lettrivex "$OUT/a.png" --auto-size; }
peer_word()    { convert-im6.q16 -density 96 -font Liberation-Sans -pointsize 33 label:Lettrivex "$OUT/b.png"; }

# Seconds one run of the function takes: wall clock, then processor time.
seconds() {
    local TIMEFORMAT='%R %U %S' times
    times=$({ time "$1" >/dev/null 2>&3; } 3>&2 2>&1)
    read -r real user sys <<<"$times"
    echo "$real $(echo "$user + $sys" | bc)"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-8s %12s %12s %14s %14s %14s %14s\n' scene "ours (s)" "peer (s)" "peer / ours" \
    "ours cpu (s)" "peer cpu (s)" "cpu peer/ours"
for scene in large rotated word; do
    ours=() peer=() ratio=() ours_cpu=() peer_cpu=() cpu_ratio=()
    "ours_$scene" >/dev/null; "peer_$scene" >/dev/null # warm the caches
    for ((i = 0; i < ROUNDS; ++i)); do
        read -r a a_cpu <<<"$(seconds "ours_$scene")"
        read -r b b_cpu <<<"$(seconds "peer_$scene")"
        ours+=("$a") peer+=("$b") ratio+=("$(echo "scale=4; $b / $a" | bc)")
        ours_cpu+=("$a_cpu") peer_cpu+=("$b_cpu") cpu_ratio+=("$(echo "scale=4; $b_cpu / $a_cpu" | bc)")
    done
    printf '%-8s %12s %12s %14s %14s %14s %14s\n' "$scene" \
        "$(printf '%s\n' "${ours[@]}" | median)" \
        "$(printf '%s\n' "${peer[@]}" | median)" \
        "$(printf '%s\n' "${ratio[@]}" | median)" \
        "$(printf '%s\n' "${ours_cpu[@]}" | median)" \
        "$(printf '%s\n' "${peer_cpu[@]}" | median)" \
        "$(printf '%s\n' "${cpu_ratio[@]}" | median)"
done
