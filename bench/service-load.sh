#!/usr/bin/env bash
# Load on lettrivex-render --serve, on loopback only: starts the service with 4
# workers (one render thread each) on a free port, runs 8 keep-alive clients for
# 30 s (at most 100000 requests) on the start-up design and then on the large
# scene, prints a table with the service's memory (the service and its
# workers, resident) before and after each run, and stops the service. Each
# scene's row also gives requests per second per worker and, beside it, the
# images per second of a --batch of the same image on one core, and the ratio
# of the two; then the same per second of the workers' processor time, which
# a busy machine does not lower, and the service process's own processor time
# per request. Bounded: every step has a time limit.
#
# Usage: bench/service-load.sh [BUILD_DIR] [SECONDS] [CLIENTS] [WORKERS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_PER_RUN="${2:-30}"
CLIENTS="${3:-8}"
WORKERS="${4:-4}"
RENDER="$BUILD/cli/lettrivex-render"
LOAD="$BUILD/bench/lettrivex-service-load"
LARGE="${LETTRIVEX_LARGE_SCENE:-/work/shared/peers/large.art}"
# The large scene drawn at its text's own size, as the TextOut benchmark's large-all.
LARGE_SIZE="${LETTRIVEX_LARGE_SIZE:-4142x301}"

scratch=$(mktemp -d)
service=""
cleanup() {
  if [[ -n "$service" ]] && kill -0 "$service" 2>/dev/null; then
    kill -TERM "$service"; wait "$service" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# Resident memory of the service and its workers (every process under the
# time-limit wrapper), in MiB.
tree_kib() {
  local pid=$1 total child
  total=$(awk '/^VmRSS:/ {print $2}' /proc/"$pid"/status 2>/dev/null || echo 0)
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    total=$((total + $(tree_kib "$child")))
  done
  echo "$total"
}
memory_mib() {
  local total=0 child
  for child in $(cat /proc/"$service"/task/*/children 2>/dev/null); do
    total=$((total + $(tree_kib "$child")))
  done
  echo $((total / 1024))
}

# Processor time (user and system) of the service's own process and of its
# workers, in clock ticks: on a shared machine the workers may get less than
# a core each, and requests per second of their processor time show what a
# request costs whatever the machine's load.
TICK=$(getconf CLK_TCK)
ticks_of() { awk '{ print $14 + $15 }' /proc/"$1"/stat 2>/dev/null || echo 0; }
server_pid() { cat /proc/"$service"/task/*/children 2>/dev/null | awk '{ print $1; exit }'; }
worker_ticks() {
  local total=0 worker
  for worker in $(cat /proc/"$(server_pid)"/task/*/children 2>/dev/null); do
    total=$((total + $(ticks_of "$worker")))
  done
  echo "$total"
}

# The same images from a batch on one core: N lines of the same text; images
# per second of the batch's processor time (user and system), which waiting
# for the disk to sync its files does not count.
batch_rate() { # lines text [options]
  local lines=$1 text=$2
  shift 2
  mkdir -p "$scratch/batch"
  yes "$text" | head -n "$lines" >"$scratch/lines"
  LETTRIVEX_THREADS=1 timeout 300 /usr/bin/time -f '%U %S' -o "$scratch/cpu" \
    "$RENDER" "$@" "$scratch/batch/{n}.png" --batch "$scratch/lines" ${JOBS_1:+--jobs 1}
  rm -rf "$scratch/batch"
  awk -v n="$lines" '{ printf "%.1f", n / ($1 + $2) }' "$scratch/cpu"
}
JOBS_1=""
"$RENDER" --help | grep -q -- '--jobs' && JOBS_1=1
startup_rate=$(batch_rate 1000 Lettrivex)
large_rate=$(batch_rate 100 'LETTRIVEX Lettrivex LETTRIVEX!' "$LARGE" --size "$LARGE_SIZE")

# One render thread a worker: a worker is a core.
LETTRIVEX_THREADS=1 timeout $((4 * SECONDS_PER_RUN + 120)) "$RENDER" --serve 127.0.0.1:0 --workers "$WORKERS" >"$scratch/banner" &
service=$!
for _ in $(seq 1 600); do grep -q 'serving on' "$scratch/banner" && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/banner")
[[ -n "$port" ]] || { echo "the service did not start" >&2; exit 1; }

echo "$WORKERS workers, $CLIENTS clients, ${SECONDS_PER_RUN} s a scene; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| scene | requests | req/s | req/s per worker | batch images/s per core | ratio | req per worker cpu s | ratio (cpu) | service cpu ms per req | median ms | p99 ms | p99/p50 | errors | memory start MiB | memory end MiB |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n'
run() { # name batch_rate query [project]
  local name=$1 rate=$2
  shift 2
  local before after figures workers_before server_before workers_used server_used per_cpu
  before=$(memory_mib)
  workers_before=$(worker_ticks) server_before=$(ticks_of "$(server_pid)")
  figures=$(timeout $((SECONDS_PER_RUN + 60)) "$LOAD" "$port" "$CLIENTS" "$SECONDS_PER_RUN" 100000 "$1" ${2:+"$2"} || true)
  workers_used=$(($(worker_ticks) - workers_before)) server_used=$(($(ticks_of "$(server_pid)") - server_before))
  after=$(memory_mib)
  read -r _ requests _ rps _ median _ p99 _ errors <<<"$figures"
  per_cpu=$(awk -v n="$requests" -v t="$workers_used" -v k="$TICK" 'BEGIN { printf "%.1f", (t > 0) ? n * k / t : 0 }')
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$requests" "$rps" \
    "$(awk -v r="$rps" -v w="$WORKERS" 'BEGIN { printf "%.1f", r / w }')" "$rate" \
    "$(awk -v r="$rps" -v w="$WORKERS" -v b="$rate" 'BEGIN { printf "%.2f", (b > 0) ? r / w / b : 0 }')" \
    "$per_cpu" "$(awk -v r="$per_cpu" -v b="$rate" 'BEGIN { printf "%.2f", (b > 0) ? r / b : 0 }')" \
    "$(awk -v n="$requests" -v t="$server_used" -v k="$TICK" 'BEGIN { printf "%.2f", (n > 0) ? t * 1000 / k / n : 0 }')" \
    "$median" "$p99" "$(awk -v a="$p99" -v b="$median" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')" \
    "$errors" "$before" "$after"
}
run "start-up design (png)" "$startup_rate" "?format=png"
run "large scene $LARGE_SIZE (png)" "$large_rate" "?format=png&size=$LARGE_SIZE" "$LARGE"
# Once more: memory that still grew here would be a leak, not a warm-up.
run "start-up design again (png)" "$startup_rate" "?format=png"
