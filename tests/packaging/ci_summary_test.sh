#!/usr/bin/env bash
# .ci/run ends with one line "N passed, N failed" summed over its parts, and
# fails when any part fails, also when a part breaks before it counts. The
# parts are stand-ins here that print what the real ones print at their end.
#
#   ci_summary_test.sh CI_RUN
set -uo pipefail
ci_run=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/.ci" "$folder/scripts"
cp "$ci_run" "$folder/.ci/run"

stub() { # SCRIPT STATUS LINES...
  local script=$1 status=$2
  shift 2
  { echo '#!/bin/sh'; printf 'echo "%s"\n' "$@"; echo "exit $status"; } >"$folder/scripts/$script"
  chmod 0755 "$folder/scripts/$script"
}
ctest_line() { # PASSED FAILED: ctest's closing line
  echo "$((100 * $1 / ($1 + $2)))% tests passed, $2 tests failed out of $(($1 + $2))"
}

failed=0
expect() { # CASE LAST_LINE STATUS
  local got status=0
  got=$(bash "$folder/.ci/run" 2>/dev/null | tail -1) || status=$?
  if [[ $got != "$2" || $status != "$3" ]]; then
    echo "$1: .ci/run ended with '$got', exit $status; expected '$2', exit $3" >&2
    failed=1
  fi
}

#    part            exit  what it prints at its end
stub test.sh         0     "$(ctest_line 385 0)"
stub sanitize.sh     0     "$(ctest_line 384 0)"
stub fuzz.sh         0     "Replaying 13 kept input(s) through fuzz_picture" "fuzz replay: 15 passed, 0 failed"
expect "every part passes"                  "784 passed, 0 failed" 0

stub test.sh         8     "$(ctest_line 383 2)" "The following tests FAILED:"
expect "two tests fail"                     "782 passed, 2 failed" 1

stub test.sh         0     "$(ctest_line 385 0)"
stub sanitize.sh     1     "FAILED: ninja: build stopped: subcommand failed."
expect "a build breaks before its tests"    "400 passed, 1 failed" 1

stub sanitize.sh     0     "$(ctest_line 384 0)"
stub fuzz.sh         1     "fuzz replay: 14 passed, 1 failed"
expect "a kept fuzz input fails"            "783 passed, 1 failed" 1

((failed == 0)) && echo ".ci/run sums its parts into its last line and fails with any of them"
exit "$failed"
