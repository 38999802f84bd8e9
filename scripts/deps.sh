#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/deps.sh [run|test]   (run: the Linux build only)
set -euo pipefail
run_pkgs="cmake g++ make libx11-dev xvfb xauth x11-utils"
test_pkgs="$run_pkgs mingw-w64 g++-mingw-w64-x86-64-posix wine64 googletest libgtest-dev
  xdotool pngcheck imagemagick zlib1g-dev man-db desktop-file-utils zip unzip"
pkgs=$run_pkgs
[ "${1:-test}" = test ] && pkgs=$test_pkgs
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
