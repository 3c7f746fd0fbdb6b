#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${LETTRIVEX_BUILD_DIR:-build}/app/lettrivex" "$@"
