#!/usr/bin/env bash
# Installs what is needed, builds the Linux program and runs procslice: on
# $DISPLAY when there is one, else under a private Xvfb with --screenshot, so
# that the frames come on stdout and a PNG of the window is written.
# Arguments go to procslice. Only the program is built; build/linux keeps its
# tests, which scripts/test.sh builds and runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" run
cmake -S "$top" -B "$top/build/linux" >/dev/null
cmake --build "$top/build/linux" -j "$(nproc)" --target procslice
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$top/build/linux/procslice" "$@"
fi
source "$top/scripts/testenv.sh"
testenv_start
"$top/build/linux/procslice" --screenshot "$top/procslice.png" "$@"
