#!/usr/bin/env bash
# Builds the Debian package (procslice_VERSION_ARCH.deb) from debian/ into
# build/deb, or the folder given. dpkg-buildpackage leaves its results beside
# the source folder, so it works on a copy of the sources in that folder.
# Usage: scripts/deb.sh [OUTDIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build/deb}")
"$top/scripts/deps.sh" deb
rm -rf "$out"
mkdir -p "$out/src"
tar -C "$top" --exclude=./build --exclude=./.git -cf - . | tar -C "$out/src" -xf -
cd "$out/src"
DEB_BUILD_OPTIONS="parallel=$(nproc) noautodbgsym ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1 ||
  { tail -30 "$out/build.log"; echo "deb.sh: the package build failed; see $out/build.log"; exit 1; }
rm -rf "$out/src"
ls "$out"/*.deb
