#!/usr/bin/env bash
# Batches side by side: 1000 badges (peers/badge.art, peers/names.txt) made by
# lettrivex-render on one job and on four, by ImageMagick one process a name
# four at a time (xargs -P4), by Pillow in four processes of a quarter of the
# names each, and by lettrivex-render from a table of the same names
# (--csv) against the same names as lines (--batch). Whole processes in
# interleaved rounds (A B C ... A B C ...), so the drift of a shared machine
# falls on every side alike; then the median time of each and the medians of
# the per-round ratios.
#
# The last rows say what the syncs cost: the same batches with fsync and
# sync_file_range made to return at once (a preloaded shim), so the time a
# batch spends waiting for the disk is the difference.
#
#   bench/batch-side-by-side.sh [ROUNDS] [path/to/lettrivex-render]
#
# BEFORE=path/to/an/older/lettrivex-render adds rows for it, on one thread
# and on four (LETTRIVEX_THREADS), for a before-and-after table. Needs imagemagick and python3-pil.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS="${1:-5}"
RENDER="$(realpath "${2:-build/cli/lettrivex-render}")"
PEERS="${LETTRIVEX_PEERS:-$(cd .. && pwd)/shared/peers}"
[ -d "$PEERS" ] || PEERS=/work/shared/peers
# The system's Python, with Debian's Pillow (as the peers' scripts say).
PYTHON="${PYTHON:-/usr/bin/python3}"
for tool in convert-im6.q16 "$PYTHON" cc bc; do
    command -v "$tool" >/dev/null || { echo "batch-side-by-side: $tool missing" >&2; exit 1; }
done
"$PYTHON" -c 'import PIL' 2>/dev/null || { echo "batch-side-by-side: python3-pil missing" >&2; exit 1; }
[ -x "$RENDER" ] || { echo "batch-side-by-side: $RENDER missing (build first)" >&2; exit 1; }

# On the disk the batches are meant for, not a memory file system, so the
# syncs cost what they cost there.
WORK=$(mktemp -d "${TMPDIR:-/var/tmp}/batch-side-by-side.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export MAGICK_THREAD_LIMIT=1

# The names as a table, and in four parts for Pillow's four processes.
{ echo name; sed 's/"/""/g; s/.*/"&"/' "$PEERS/names.txt"; } > "$WORK/names.csv"
split -n l/4 -d "$PEERS/names.txt" "$WORK/part."
cat > "$WORK/nosync.c" <<'EOF'
#define _GNU_SOURCE
#include <fcntl.h>
int fsync(int fd) { (void)fd; return 0; }
int fdatasync(int fd) { (void)fd; return 0; }
int sync_file_range(int fd, off_t offset, off_t count, unsigned int flags)
{
    (void)fd; (void)offset; (void)count; (void)flags;
    return 0;
}
EOF
cc -shared -fPIC -O2 -o "$WORK/nosync.so" "$WORK/nosync.c"

batch()      { "$RENDER" "$PEERS/badge.art" "$1/{text}.png" --batch "$PEERS/names.txt" --auto-size "${@:2}"; }
# One job keeps each drawing on one thread too (LETTRIVEX_THREADS=1): one core.
jobs1()      { LETTRIVEX_THREADS=1 batch "$1" --jobs 1; }
jobs4()      { batch "$1" --jobs 4; }
csv1()       { LETTRIVEX_THREADS=1 "$RENDER" "$PEERS/badge.art" "$1/{name}.png" --csv "$WORK/names.csv" --text '{name}' --auto-size --jobs 1; }
csv4()       { "$RENDER" "$PEERS/badge.art" "$1/{name}.png" --csv "$WORK/names.csv" --text '{name}' --auto-size --jobs 4; }
im_xargs4()  { "$PEERS/im_batch_xargs.sh" "$PEERS/names.txt" "$1"; }
pillow4()    { for part in "$WORK"/part.*; do "$PYTHON" "$PEERS/pil_batch.py" "$part" "$1" & done; wait; }
nosync1()    { LD_PRELOAD="$WORK/nosync.so" jobs1 "$1"; }
nosync4()    { LD_PRELOAD="$WORK/nosync.so" jobs4 "$1"; }
before1()    { LETTRIVEX_THREADS=1 "$BEFORE" "$PEERS/badge.art" "$1/{text}.png" --batch "$PEERS/names.txt" --auto-size; }
before4()    { LETTRIVEX_THREADS=4 "$BEFORE" "$PEERS/badge.art" "$1/{text}.png" --batch "$PEERS/names.txt" --auto-size; }

sides=(jobs1 jobs4 im_xargs4 pillow4 csv1 csv4 nosync1 nosync4)
[ -n "${BEFORE:-}" ] && sides+=(before1 before4)

# Seconds one run takes into a new folder: wall clock, then processor time
# (user + system, every thread and child). Every run starts with what the
# one before left to write on its way to the disk (sync), so that no side
# pays for another's writes.
seconds() {
    local out="$WORK/out.$1" TIMEFORMAT='%R %U %S' times
    rm -rf "$out"; mkdir "$out"
    sync
    times=$({ time "$1" "$out" >/dev/null 2>&3; } 3>&2 2>&1)
    [ "$(find "$out" -name '*.png' | wc -l)" -eq 1000 ] || { echo "batch-side-by-side: $1 did not write 1000 images" >&2; exit 1; }
    rm -rf "$out"
    read -r real user sys <<<"$times"
    echo "$real $(echo "$user + $sys" | bc)"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A wall cpu
for side in "${sides[@]}"; do seconds "$side" >/dev/null; done # warm the caches
for ((i = 0; i < ROUNDS; ++i)); do
    for side in "${sides[@]}"; do
        read -r w c <<<"$(seconds "$side")"
        wall[$side,$i]=$w cpu[$side,$i]=$c
    done
done

# The median of a column, or of the per-round ratio of two: a / b.
med()   { for ((i = 0; i < ROUNDS; ++i)); do echo "${wall[$1,$i]}"; done | median; }
medc()  { for ((i = 0; i < ROUNDS; ++i)); do echo "${cpu[$1,$i]}"; done | median; }
ratio() { for ((i = 0; i < ROUNDS; ++i)); do echo "scale=4; ${wall[$1,$i]} / ${wall[$2,$i]}" | bc; done | median; }
share() { for ((i = 0; i < ROUNDS; ++i)); do echo "scale=4; 100 * (${wall[$1,$i]} - ${wall[$2,$i]}) / ${wall[$1,$i]}" | bc; done | median; }

echo "1000 badges, $ROUNDS interleaved rounds, medians ($(nproc) cores, $(uptime | sed 's/.*load/load/'))"
printf '%-34s %10s %10s\n' side "wall (s)" "cpu (s)"
for side in "${sides[@]}"; do printf '%-34s %10s %10s\n' "$side" "$(med "$side")" "$(medc "$side")"; done
echo
printf '%-58s %8s\n' ratio median
printf '%-58s %8s\n' "--jobs 4 against --jobs 1 (jobs1 / jobs4)" "$(ratio jobs1 jobs4)"
printf '%-58s %8s\n' "ImageMagick xargs -P4 against --jobs 4 (im_xargs4 / jobs4)" "$(ratio im_xargs4 jobs4)"
printf '%-58s %8s\n' "Pillow, 4 processes, against --jobs 4 (pillow4 / jobs4)" "$(ratio pillow4 jobs4)"
printf '%-58s %8s\n' "--csv against --batch, one job (jobs1 / csv1)" "$(ratio jobs1 csv1)"
printf '%-58s %8s\n' "--csv against --batch, four jobs (jobs4 / csv4)" "$(ratio jobs4 csv4)"
printf '%-58s %7s%%\n' "syncs' share of the wall time, --jobs 1" "$(share jobs1 nosync1)"
printf '%-58s %7s%%\n' "syncs' share of the wall time, --jobs 4" "$(share jobs4 nosync4)"
if [ -n "${BEFORE:-}" ]; then
    printf '%-58s %8s\n' "before, one thread, against --jobs 1 (before1 / jobs1)" "$(ratio before1 jobs1)"
    printf '%-58s %8s\n' "before, 4 threads, against --jobs 4 (before4 / jobs4)" "$(ratio before4 jobs4)"
fi
exit 0
