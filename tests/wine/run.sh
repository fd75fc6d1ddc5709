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
  # Tests run side by side: the first makes the prefix, the others wait for it.
  ( flock 9
    [ -f "$WINEPREFIX/system.reg" ] || wine wineboot -i >/dev/null 2>&1
  ) 9>"$WINEPREFIX.lock"
fi
[ $# -eq 0 ] || exec wine "$@"
