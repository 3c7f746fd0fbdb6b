#!/usr/bin/env bash
# scripts/check-unprivileged-save.sh passes for a program that lies in a
# folder only root may enter, as a checkout under /root does: the user nobody
# it switches to must still be able to run the program.
#
#   unprivileged_save_test.sh CHECK_SCRIPT PROGRAM
set -uo pipefail
check=$1 program=$2
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "needs root, setpriv and the user nobody: skipped"
  exit 77
fi
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 0700 "$private"
cp "$program" "$private/lettrivex-render"
"$check" "$private/lettrivex-render"
