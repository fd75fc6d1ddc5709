# Sourced by the tests that need a display: an Xvfb of the test's own and a private wine
# prefix, so the test's wine server sees only its own windows and tests run side by side.
# Needs $scratch (a folder of the test's own), $qv_src, $qv_bin (the Windows build) and the
# helpers of tests/common/window-tests.sh, sourced first.
source "$qv_src/scripts/xvfb.sh"

# start_display: the X server, DISPLAY set to it, and WINEPREFIX set to the build's prefix
# with its files linked, not copied, and its registry (which wine rewrites) copied.
start_display() {
  local reg
  xvfb_start "$scratch" 1024x768 || fail "no X server"
  WINEPREFIX=$qv_bin/wineprefix bash "$qv_src/tests/wine/run.sh"
  export WINEPREFIX=$scratch/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Other tests may be running wine in the build's prefix meanwhile, and its server's
  # temporary files come and go under the copy: cp goes on past one that vanished, and
  # what the prefix needs is checked instead of cp's status.
  cp -al "$qv_bin/wineprefix" "$WINEPREFIX" 2>/dev/null || true
  [ -d "$WINEPREFIX/drive_c" ] || fail "cannot copy the wine prefix $qv_bin/wineprefix"
  for reg in "$qv_bin"/wineprefix/*.reg; do cp --remove-destination "$reg" "$WINEPREFIX/"; done
}

# stop_display: the prefix's wine server and the X server.
stop_display() {
  [ -d "${WINEPREFIX:-}" ] && { wineserver -k 2>/dev/null || true; }
  [ -n "$xvfb_pid" ] && stop_child "$xvfb_pid"
  xvfb_pid=
}
