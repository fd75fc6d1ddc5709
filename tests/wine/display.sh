# Sourced by the tests that need a display: an Xvfb of the test's own and a private wine
# prefix, so the test's wine server sees only its own windows and tests run side by side.
# Needs $scratch (a folder of the test's own) and $qv_src, $qv_bin (the Windows build).
xvfb_pid=

stop_child() {
  local pid=$1 i
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  for i in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# start_display: the X server, DISPLAY set to it, and WINEPREFIX set to the build's prefix
# with its files linked, not copied, and its registry (which wine rewrites) copied.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i reg
  for i in $(seq 300); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "FAIL: Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$scratch/display" ] || { echo "FAIL: Xvfb gave no display number within 30 s" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$scratch/display")"
  unset WAYLAND_DISPLAY
  WINEPREFIX=$qv_bin/wineprefix bash "$qv_src/tests/wine/run.sh"
  export WINEPREFIX=$scratch/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  cp -al "$qv_bin/wineprefix" "$WINEPREFIX"
  for reg in "$qv_bin"/wineprefix/*.reg; do cp --remove-destination "$reg" "$WINEPREFIX/"; done
}

# stop_display: the prefix's wine server and the X server.
stop_display() {
  [ -d "${WINEPREFIX:-}" ] && { wineserver -k 2>/dev/null || true; }
  [ -n "$xvfb_pid" ] && stop_child "$xvfb_pid"
  xvfb_pid=
}
