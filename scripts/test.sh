#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test through ctest on the
# offscreen platform (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# No test may hang the run: one past ten minutes fails.
ctest --test-dir "${LETTRIVEX_BUILD_DIR:-build}" --output-on-failure --timeout 600 --parallel "$(nproc)" "$@"
