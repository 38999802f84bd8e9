#!/usr/bin/env bash
# Builds the Linux build in build/linux and, unless "linux" is given, the
# Windows build in build/win. Extra arguments go to both configures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
which=${1:-both}; shift || true
if [ "$which" != linux ]; then
  cmake -S "$top" -B "$top/build/win" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" "$@" >/dev/null
  cmake --build "$top/build/win" -j "$jobs"
  win_exe=(-DPROCSLICE_WIN_EXE="$top/build/win/procslice.exe")
else
  win_exe=()
fi
cmake -S "$top" -B "$top/build/linux" "${win_exe[@]}" "$@" >/dev/null
cmake --build "$top/build/linux" -j "$jobs"
