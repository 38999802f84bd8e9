#!/usr/bin/env bash
# Every external program that scripts/ and the tests start must come from a
# Debian package that scripts/deps.sh installs (or one such a package depends
# on), or from the base system (Essential or required). Checked on any
# machine, so that a program a developer happens to have cannot hide a gap a
# fresh machine would show. A program outside Debian's packages (/usr/local,
# a version manager) counts as missing: a fresh machine has none of them.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)

# program, and what starts it
programs="
apt-get                       scripts/deps.sh
dpkg-query                    scripts/deps.sh
cmake                         scripts/build.sh, e2e.install
ctest                         scripts/test.sh
make                          the Linux build
g++                           the Linux build
x86_64-w64-mingw32-gcc-posix  the Windows build
x86_64-w64-mingw32-g++-posix  the Windows build
x86_64-w64-mingw32-windres    the Windows build
x86_64-w64-mingw32-objdump    e2e.install, e2e.windows_package
x86_64-w64-mingw32-strings    e2e.windows_package
x86_64-w64-mingw32-strip      the Windows zip
man                           the Windows zip, e2e.install
col                           the Windows zip, e2e.install
sed                           the Windows zip
find                          e2e.windows_package
sort                          e2e.windows_package
sh                            the Windows zip, the end-to-end tests
stat                          e2e.app_startup
Xvfb                          scripts/testenv.sh, the end-to-end tests
xdpyinfo                      scripts/run.sh
wineboot                      scripts/testenv.sh, Wine tests
wineserver                    scripts/testenv.sh, Wine tests
/usr/lib/wine/wine64          the Windows tests
xdotool                       the end-to-end tests, the benchmarks
xosview                       the benchmarks
xwininfo                      e2e.x11_window
xprop                         e2e.x11_window, e2e.app_fit
convert                       e2e.screenshot, e2e.screenshot_png
import                        e2e.screenshot
identify                      e2e.install, e2e.windows_package
compare                       e2e.windows_package
rsvg-convert                  e2e.windows_package
pngcheck                      e2e.screenshot, e2e.screenshot_png
unzip                         e2e.install, e2e.windows_package
desktop-file-validate         e2e.install
appstreamcli                  e2e.install
unshare                       e2e.app_procstat, e2e.logging, e2e.windows_counters
mount                         e2e.app_procstat, e2e.logging, e2e.windows_counters
env                           e2e.app_procstat, e2e.windows_counters
cp                            the Wine tests' own wineserver
grep                          e2e.install, e2e.debian_package, e2e.windows_installer
wixl                          the Windows build, e2e.windows_installer
msiinfo                       e2e.windows_installer
ls                            e2e.windows_installer
dpkg-buildpackage             scripts/deb.sh
dh                            scripts/deb.sh
tar                           scripts/deb.sh
realpath                      scripts/deb.sh
lintian                       e2e.debian_package
dpkg-deb                      e2e.debian_package
readelf                       e2e.debian_package
date                          e2e.debian_package
clang++                       scripts/sanitize.sh (the fuzz target)
prometheus-node-exporter      e2e.app_sources
prometheus                    e2e.app_prometheus
"

listed=$("$top/scripts/deps.sh" list test) || { echo "scripts/deps.sh list failed"; exit 1; }
# What the listed packages depend on directly: apt installs it with them.
depended=$(dpkg-query -W -f='${Depends}\n' $listed 2>/dev/null | tr ',|' '\n\n' |
  sed -e 's/([^)]*)//g' -e 's/:any//' -e 's/ //g' | sort -u)

# The package that provides a name on PATH: the first link on the way to the
# file that a package owns (alternatives lead through /etc/alternatives),
# also under the merged /usr.
owner() {
  local f=$1 g line hops
  for hops in 1 2 3 4 5 6; do
    for g in "$f" "${f#/usr}"; do
      line=$(dpkg -S "$g" 2>/dev/null | grep -v '^diversion' | head -1)
      [ -n "$line" ] && { echo "${line%%:*}" | sed 's/,.*//'; return 0; }
    done
    [ -L "$f" ] || return 1
    g=$(readlink "$f")
    case "$g" in /*) f=$g ;; *) f=$(dirname "$f")/$g ;; esac
  done
  return 1
}

failed=0
while read -r program users; do
  [ -n "$program" ] || continue
  path=$(command -v "$program") || {
    echo "$program (started by $users) is not installed"; failed=1; continue
  }
  pkg=$(owner "$path") || {
    echo "$program (started by $users) is $path, which no Debian package provides"; failed=1; continue
  }
  grep -qxF "$pkg" <<<"$listed" && continue
  grep -qxF "$pkg" <<<"$depended" && continue
  base=$(dpkg-query -W -f='${Essential} ${Priority}' "$pkg" 2>/dev/null)
  case "$base" in yes\ * | *\ required) continue ;; esac
  echo "$program (started by $users) comes from the package $pkg, which scripts/deps.sh does not install"
  failed=1
done <<<"$programs"
[ "$failed" = 0 ] && echo "every program the scripts and tests start comes from a package deps.sh installs or the base system"
exit "$failed"
