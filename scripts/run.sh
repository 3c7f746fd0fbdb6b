#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# Without a display the program stops with a hint for an installed copy; from
# the checkout, this script is what to run on a virtual screen.
information=0
for argument in "$@"; do
  case "$argument" in -h | --help | --version) information=1 ;; esac
done
if ((!information)) && [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]]; then
  echo "Lettrivex needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Start it from a desktop session, or without a screen run: xvfb-run -a scripts/run.sh" >&2
  exit 2
fi
exec "${LETTRIVEX_BUILD_DIR:-build}/app/lettrivex" "$@"
