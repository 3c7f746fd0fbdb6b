#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of fuzz/ (clang, with AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/ (or $LETTRIVEX_FUZZ_BUILD_DIR).
#
#   scripts/fuzz.sh build                       build every target
#   scripts/fuzz.sh list                        name the targets
#   scripts/fuzz.sh run TARGET [SECONDS] [ARG]  fuzz one target (default 600 s);
#                                               extra ARGs go to libFuzzer
#   scripts/fuzz.sh replay                      run the targets once over the
#                                               inputs kept in tests/data/regressions
#
# TARGET is ini, picture, mask or render. A run keeps its corpus in
# build-fuzz/corpus/TARGET (seeded from fuzz/seeds/TARGET), uses the
# dictionary fuzz/TARGET.dict if there is one, writes crash
# inputs to build-fuzz/crashes/TARGET/ and its log to build-fuzz/logs/.
# A crash input worth keeping goes to tests/data/regressions/TARGET_<what>
# once its fault is mended, or known_TARGET_<what> while it is still open.
# One job, one worker: the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD_DIR="$ROOT/${LETTRIVEX_FUZZ_BUILD_DIR:-build-fuzz}"
REGRESSIONS="$ROOT/tests/data/regressions"
TARGETS=(ini picture mask render)

# Library allocations kept for the life of the process (font and image
# plug-in caches); no frame of ours is named.
write_suppressions() {
  cat >"$BUILD_DIR/lsan.supp" <<'EOF'
leak:libfontconfig.so
leak:libfreetype.so
EOF
}

sanitizer_environment() {
  export QT_QPA_PLATFORM=offscreen
  # A small quarantine keeps memory, and so page faults, down on a shared machine.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=1:quarantine_size_mb=16"
  export LSAN_OPTIONS="suppressions=$BUILD_DIR/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}

build() {
  LETTRIVEX_SETUP_EXTRAS=1 scripts/setup.sh
  cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
  write_suppressions
}

check_target() {
  local t
  for t in "${TARGETS[@]}"; do [[ "$t" == "$1" ]] && return 0; done
  echo "Unknown target '$1'; the targets are: ${TARGETS[*]}" >&2
  exit 2
}

run() {
  local target="$1" seconds="${2:-600}"
  shift $(( $# >= 2 ? 2 : 1 ))
  check_target "$target"
  build
  sanitizer_environment
  local corpus="$BUILD_DIR/corpus/$target" crashes="$BUILD_DIR/crashes/$target" logs="$BUILD_DIR/logs"
  mkdir -p "$corpus" "$crashes" "$logs"
  if [[ -d "fuzz/seeds/$target" ]]; then cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true; fi
  local dict=()
  if [[ -f "fuzz/$target.dict" ]]; then dict=(-dict="$ROOT/fuzz/$target.dict"); fi
  local log="$logs/$target-$(date +%Y%m%d-%H%M%S).log"
  echo "Fuzzing $target for $seconds s; log in $log"
  # -jobs=1 runs the fuzzer in one child process whose output goes to
  # fuzz-0.log in the working folder; it is moved to $log afterwards.
  local status=0
  (cd "$logs" && "$BUILD_DIR/fuzz_$target" "$corpus" -jobs=1 -workers=1 -max_total_time="$seconds" \
     -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" -print_final_stats=1 "${dict[@]}" "$@") || status=$?
  if [[ -f "$logs/fuzz-0.log" ]]; then mv "$logs/fuzz-0.log" "$log"; fi
  # The summary lines, once each (the job and its parent both print them).
  grep -E '^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY|.*property does not hold)' "$log" | awk '!seen[$0]++' || true
  return "$status"
}

# Runs fuzz_TARGET once over the given inputs; output to the named log.
replay_inputs() {
  local target="$1" log="$2"
  shift 2
  "$BUILD_DIR/fuzz_$target" "$@" >"$log" 2>&1
}

# Inputs named TARGET_* must pass. Inputs named known_TARGET_* reproduce a
# fault still open in the program; they are reported, and fail the replay
# only once they pass (so that they are renamed into regression inputs).
# Ends with "fuzz replay: N passed, N failed", counting kept inputs.
replay() {
  build
  sanitizer_environment
  local target failed=0 passed_inputs=0 failed_inputs=0 open_faults=0
  for target in "${TARGETS[@]}"; do
    local inputs=("$REGRESSIONS/${target}_"*) log="$BUILD_DIR/replay-$target.log"
    if [[ -e "${inputs[0]}" ]]; then
      echo "Replaying ${#inputs[@]} kept input(s) through fuzz_$target"
      if replay_inputs "$target" "$log" "${inputs[@]}"; then
        passed_inputs=$((passed_inputs + ${#inputs[@]}))
      else
        failed=1
        # libFuzzer stops at the first input that fails: the inputs it finished
        # passed; that one, and those after it that did not run, count as failed.
        # A fault found as the process ends (a leak), after every input ran,
        # counts as one failed.
        local executed
        executed=$(grep -c '^Executed ' "$log" || true)
        ((executed < ${#inputs[@]})) || executed=$((${#inputs[@]} - 1))
        passed_inputs=$((passed_inputs + executed))
        failed_inputs=$((failed_inputs + ${#inputs[@]} - executed))
        echo "fuzz_$target failed on a kept input; see $log" >&2
        grep -E 'Running:|ERROR|SUMMARY|property does not hold' "$log" | tail -5 >&2
      fi
    fi
    local known
    for known in "$REGRESSIONS/known_${target}_"*; do
      [[ -e "$known" ]] || continue
      if replay_inputs "$target" "$BUILD_DIR/replay-$(basename "$known").log" "$known"; then
        failed=1
        failed_inputs=$((failed_inputs + 1))
        echo "$(basename "$known") no longer fails: rename it to ${target}_... so it guards the mend" >&2
      else
        open_faults=$((open_faults + 1))
        echo "Known fault still open: $(basename "$known")"
        grep -E 'runtime error|ERROR: AddressSanitizer|property does not hold' \
          "$BUILD_DIR/replay-$(basename "$known").log" | head -1 | sed 's/^/  /'
      fi
    done
  done
  echo "fuzz replay: $passed_inputs passed, $failed_inputs failed$( ((open_faults == 0)) || echo ", $open_faults known fault(s) still open")"
  return "$failed"
}

case "${1:-}" in
  build) build ;;
  list) printf '%s\n' "${TARGETS[@]}" ;;
  run) shift; [[ $# -ge 1 ]] || { echo "usage: $0 run TARGET [SECONDS] [libFuzzer args]" >&2; exit 2; }; run "$@" ;;
  replay) replay ;;
  *) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
