#!/usr/bin/env bash
# with-display.sh SOURCE_DIR WINDOWS_BUILD_DIR PROGRAM.exe [ARGS...]: runs a Windows test
# program under wine on an X server of its own, in a private prefix; its status is the
# program's.
set -euo pipefail
qv_src=${1:?source folder}
qv_bin=${2:?Windows build folder}
shift 2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine-display.XXXXXX")
source "$qv_src/tests/common/window-tests.sh"
source "$qv_src/tests/wine/display.sh"
trap 'status=$?; stop_display; rm -rf "$scratch"; exit $status' EXIT
trap 'exit 130' INT TERM
start_display
wine "$@"
