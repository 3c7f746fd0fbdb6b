#!/usr/bin/env bash
# Each PROGRAM --version prints "NAME VERSION" (the version of the CMake
# project) and exits 0, with no display and no platform named.
#
#   version_test.sh VERSION PROGRAM...
set -euo pipefail
version=$1
shift
failed=0
for program in "$@"; do
  expected="$(basename "$program") $version"
  if ! actual=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>&1); then
    echo "$program --version failed: $actual" >&2
    failed=1
  elif [[ "$actual" != "$expected" ]]; then
    echo "$program --version printed '$actual', expected '$expected'" >&2
    failed=1
  else
    echo "$actual"
  fi
done
exit "$failed"
