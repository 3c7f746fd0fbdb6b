#!/usr/bin/env bash
# Runs every TextOut scene of lettrivex-bench in a process of its own, so that
# each reports its own peak memory. Usage: bench/measure-scenes.sh [path/to/lettrivex-bench]
set -euo pipefail
BENCH="${1:-build/bench/lettrivex-bench}"
for scene in default default-all large-all large-rotated default-all/new-text large-all/new-text large-rotated/new-text 10000-chars-clipped large-stroke-glow large-stroke-glow/new-text; do
    "$BENCH" --benchmark_filter="^TextOut/${scene}\$" --benchmark_format=console "${@:2}"
done
