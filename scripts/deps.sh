#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/deps.sh [run|deb|test]   (run: the Linux build only;
#        deb: that and the Debian package's tools, scripts/deb.sh)
#        scripts/deps.sh list [run|deb|test]   prints the packages, one a line
# Fonts are a fixed set, so that Wine draws the same text on every machine:
# DejaVu (the only fonts the tests' fontconfig sees, see testenv.sh) and
# Wine's own fonts, whose Tahoma the Windows build asks for; the standard X
# bitmap fonts (xfonts-base) for the test of text at every scale, on an Xvfb
# of its own (the other tests' Xvfb has only its built-in fonts).
set -euo pipefail
run_pkgs="cmake g++ make libx11-dev xvfb xauth x11-utils libcurl4-openssl-dev nlohmann-json3-dev"
deb_pkgs="$run_pkgs build-essential debhelper"
test_pkgs="$deb_pkgs lintian msitools wixl
  mingw-w64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 googletest libgtest-dev
  fonts-dejavu-core fonts-wine xdotool pngcheck imagemagick zlib1g-dev man-db bsdextrautils
  desktop-file-utils zip unzip strace librsvg2-bin appstream xfonts-base
  prometheus prometheus-node-exporter clang libclang-rt-14-dev xosview"
if [ "${1:-}" = list ]; then
  case "${2:-test}" in run) pkgs=$run_pkgs ;; deb) pkgs=$deb_pkgs ;; *) pkgs=$test_pkgs ;; esac
  printf '%s\n' $pkgs
  exit 0
fi
case "${1:-test}" in run) pkgs=$run_pkgs ;; deb) pkgs=$deb_pkgs ;; *) pkgs=$test_pkgs ;; esac
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
