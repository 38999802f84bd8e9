#!/usr/bin/env bash
# Installs what is needed, builds the Linux build and runs procslice: on
# $DISPLAY when there is one, else under a private Xvfb with --screenshot, so
# that the frames come on stdout and a PNG of the window is written.
# Arguments go to procslice.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" run
"$top/scripts/build.sh" linux -DPROCSLICE_TESTS=OFF
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$top/build/linux/procslice" "$@"
fi
source "$top/scripts/testenv.sh"
testenv_start
"$top/build/linux/procslice" --screenshot "$top/procslice.png" "$@"
