#!/usr/bin/env bash
# Load on lettrivex-render --serve, on loopback only: starts the service with 2
# workers on a free port, runs 8 clients for 30 s (at most 100000 requests) on
# the start-up design and then on the large scene, prints a table with the
# service's memory (the service and its workers, resident) before and after
# each run, and stops the service. Bounded: every step has a time limit.
#
# Usage: bench/service-load.sh [BUILD_DIR] [SECONDS] [CLIENTS] [WORKERS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_PER_RUN="${2:-30}"
CLIENTS="${3:-8}"
WORKERS="${4:-2}"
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

timeout $((4 * SECONDS_PER_RUN + 120)) "$RENDER" --serve 127.0.0.1:0 --workers "$WORKERS" >"$scratch/banner" &
service=$!
for _ in $(seq 1 600); do grep -q 'serving on' "$scratch/banner" && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/banner")
[[ -n "$port" ]] || { echo "the service did not start" >&2; exit 1; }

printf '| scene | requests | req/s | median ms | p99 ms | errors | memory start MiB | memory end MiB |\n'
printf '|---|---|---|---|---|---|---|---|\n'
run() { # name query [project]
  local before after figures
  before=$(memory_mib)
  figures=$(timeout $((SECONDS_PER_RUN + 60)) "$LOAD" "$port" "$CLIENTS" "$SECONDS_PER_RUN" 100000 "$2" ${3:+"$3"} || true)
  after=$(memory_mib)
  read -r _ requests _ rps _ median _ p99 _ errors <<<"$figures"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$1" "$requests" "$rps" "$median" "$p99" "$errors" "$before" "$after"
}
run "start-up design (png)" "?format=png"
run "large scene $LARGE_SIZE (png)" "?format=png&size=$LARGE_SIZE" "$LARGE"
# Once more: memory that still grew here would be a leak, not a warm-up.
run "start-up design again (png)" "?format=png"
