#!/usr/bin/env bash
# Builds Lettrivex with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $LETTRIVEX_ASAN_BUILD_DIR) and runs every ctest test under
# them on the offscreen platform. Leaks are reported too, with nothing
# suppressed: what Qt and fontconfig keep for the life of the process stays
# reachable, so LeakSanitizer does not count it. Any sanitizer report fails
# the test that caused it.
# Extra arguments go to ctest (for example -R HostilePicture).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

BUILD_DIR="${LETTRIVEX_ASAN_BUILD_DIR:-build-asan}"
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE="${LETTRIVEX_BUILD_TYPE:-RelWithDebInfo}" \
  -DLETTRIVEX_SANITIZE=ON -DLETTRIVEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# No test may hang the run: one past ten minutes fails.
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 --parallel "$(nproc)" "$@"
