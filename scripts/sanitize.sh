#!/usr/bin/env bash
# The Linux build under the sanitizers, one command:
#   build/asan  AddressSanitizer + UndefinedBehaviorSanitizer, the whole suite;
#   build/tsan  ThreadSanitizer, the tests of the CSV logger, the PNG writer
#               and the common services (the parts with a second thread);
#   build/fuzz  the exporter page reader under libFuzzer (clang), with
#               AddressSanitizer and UBSan, for PROCSLICE_FUZZ_SECONDS (60).
# Any report fails the test that triggered it. "asan", "tsan" or "fuzz" runs
# one part.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-both}
tsan_tests='^(kelp\.(csv|png|png_screenshot|common)|e2e\.(logging|signals|screenshot|screenshot_png))$'

# The end-to-end tests drive the Windows build too when it has been built
# (scripts/build.sh both); only the Linux build is instrumented.
win_exe="$top/build/win/procslice.exe"
[ -f "$win_exe" ] || win_exe=
export PROCSLICE_WIN_EXE="$win_exe"

build() {  # dir, PROCSLICE_SANITIZE value
  cmake -S "$top" -B "$top/build/$1" -DPROCSLICE_SANITIZE="$2" -DPROCSLICE_WIN_EXE="$win_exe" >/dev/null
  cmake --build "$top/build/$1" -j6
}

# Reports stop the program at once: the common services end the process
# without exit handlers, so a report that waited for the exit would be lost.
# No leak check: widgets, styles and cached fonts live until the process
# ends by design and are never freed, which LeakSanitizer reports as leaks.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The fuzz target reads pages as the program does, from its seed pages on.
fuzz() {
  local dir="$top/build/fuzz"
  mkdir -p "$dir/corpus"
  cp "$top"/tests/fuzz/corpus/* "$dir/corpus/"
  clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$top" \
    "$top/tests/fuzz/exposition.cpp" "$top"/app/{exposition,exporter_page,cpu_source,cpu_source_posix}.cpp -o "$dir/exposition"
  "$dir/exposition" -artifact_prefix="$dir/" -max_total_time="${PROCSLICE_FUZZ_SECONDS:-60}" -max_len=4096 "$dir/corpus"
}
if [ "$which" = fuzz ]; then fuzz; exit; fi

[ "$which" = tsan ] || build asan address
[ "$which" = asan ] || build tsan thread

source "$top/scripts/testenv.sh"
testenv_start ${win_exe:+wine}
status=0
if [ "$which" != tsan ]; then
  ctest --test-dir "$top/build/asan" -j6 --output-on-failure || status=1
fi
if [ "$which" != asan ]; then
  ctest --test-dir "$top/build/tsan" -j6 -R "$tsan_tests" --output-on-failure || status=1
fi
[ "$which" != both ] || fuzz || status=1
exit $status
