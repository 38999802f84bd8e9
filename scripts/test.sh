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
status=0
ctest --test-dir "$top/build/linux" -j "$jobs" --output-on-failure "$@" || status=1
ctest --test-dir "$top/build/win" -j "$jobs" --output-on-failure "$@" || status=1
exit $status
