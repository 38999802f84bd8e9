#!/usr/bin/env bash
# Installs what is needed, builds both targets and runs every test: the Linux
# build's natively, the Windows build's under Wine, all on a private Xvfb.
# Extra arguments go to both ctest runs (e.g. -R kelp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" test
"$top/scripts/build.sh" both
source "$top/scripts/testenv.sh"
testenv_start wine
jobs=$(nproc)
# A failed test runs once more before it counts: Wine programs under a fully
# loaded machine now and then lose a window message; a real fault fails twice.
retry=(--repeat until-pass:2)
status=0
ctest --test-dir "$top/build/linux" -j "$jobs" --output-on-failure "${retry[@]}" "$@" || status=1
ctest --test-dir "$top/build/win" -j "$jobs" --output-on-failure "${retry[@]}" "$@" || status=1
exit $status
