# Sourced by the test and run scripts: a private Xvfb on a free display and,
# with "wine", one persistent wineserver over a Wine prefix made on first use.
# testenv_stop (also on exit) ends both.
testenv_start() {
  local top; top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  TESTENV_XVFB=$!
  local num; read -r num <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$num"
  trap testenv_stop EXIT
  [ "${1:-}" = wine ] || return 0
  export WINEPREFIX="${WINEPREFIX:-$top/build/wineprefix}"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "making the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  wineserver -p >/dev/null 2>&1
  # Start Wine's own services now, so that no test's pipes are inherited by them.
  wineboot >/dev/null 2>&1 </dev/null || true
}

testenv_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "${TESTENV_XVFB:-}" ] && kill "$TESTENV_XVFB" 2>/dev/null
  TESTENV_XVFB=""
  return 0
}
