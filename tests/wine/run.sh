#!/usr/bin/env bash
# run.sh [PROGRAM.exe ARGS...]: runs a Windows program under wine64 in the build's private
# prefix ($WINEPREFIX, made on first use), without wine's own chatter and without the
# .NET and browser add-ons it would otherwise offer to download. Without a program it only
# makes the prefix.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the private prefix in the build folder}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
command -v wine >/dev/null || { echo "wine is not installed (scripts/install-deps.sh)" >&2; exit 1; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Tests run side by side: the first makes the prefix, the others wait for it. The wine
  # server writes the registry files only when it ends, so it is waited for: a prefix
  # without them is not made yet.
  ( flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wine wineboot -i >"$WINEPREFIX.log" 2>&1 || true
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
  [ -f "$WINEPREFIX/system.reg" ] || {
    echo "cannot make the wine prefix $WINEPREFIX:" >&2
    tail -n 20 "$WINEPREFIX.log" >&2
    exit 1
  }
fi
[ $# -eq 0 ] || exec wine "$@"
