# Sourced by the test and run scripts: a private Xvfb on a free display and,
# with "wine", one persistent wineserver over a Wine prefix made on first use.
# testenv_stop (also on exit) ends both.
#
# What the tests start is what a fresh machine has: programs from the system's
# directories only (none from /usr/local or a version manager), X core fonts
# built into Xvfb, and for Wine only the fonts that scripts/deps.sh installs.
testenv_start() {
  local top; top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  export PATH=/usr/sbin:/usr/bin:/sbin:/bin
  # One locale everywhere, with UTF-8: Wine maps file names through it, and the
  # system's messages the tests compare are its English ones.
  export LC_ALL=C.UTF-8
  testenv_fonts "$top/build"
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -fp built-ins 3>"$fifo" >/dev/null 2>&1 &
  TESTENV_XVFB=$!
  local num; read -r num <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$num"
  trap testenv_stop EXIT
  [ "${1:-}" = wine ] || return 0
  export WINEPREFIX="${WINEPREFIX:-$top/build/wineprefix}"
  # No menu entries or icons on the host for what a test installs.
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  # A prefix remembers every font it has seen: ours, made under other fonts, is made anew.
  if ! cmp -s "$FONTCONFIG_FILE" "$WINEPREFIX/fonts.conf"; then
    case "$WINEPREFIX" in
      "$top"/build/*) rm -rf "$WINEPREFIX" ;;
      *) echo "the Wine prefix $WINEPREFIX may know other fonts than the tests expect" ;;
    esac
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "making the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    cp "$FONTCONFIG_FILE" "$WINEPREFIX/fonts.conf"
  fi
  wineserver -p >/dev/null 2>&1
  # Start Wine's own services now, so that no test's pipes are inherited by them.
  wineboot >/dev/null 2>&1 </dev/null || true
}

# Wine finds fonts through fontconfig; it sees DejaVu only, whatever else is installed.
testenv_fonts() {
  mkdir -p "$1"
  export FONTCONFIG_FILE="$1/fonts.conf"
  cat >"$FONTCONFIG_FILE.new" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$1/fontconfig-cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
  mv "$FONTCONFIG_FILE.new" "$FONTCONFIG_FILE"
}

testenv_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${TESTENV_XVFB:-}" ]; then kill "$TESTENV_XVFB" 2>/dev/null || true; fi
  TESTENV_XVFB=""
}
