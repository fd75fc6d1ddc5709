# One way to start a private X server (Xvfb), shared by the window tests, the screenshots
# and the figures. Source it, then:
#   xvfb_start FOLDER [WIDTHxHEIGHT]     (default 1024x768)
# starts Xvfb with one 24-bit screen of that size, waits until it accepts connections and
# exports DISPLAY; xvfb_pid is its process id (stopping it is the caller's business).
# -displayfd: the server takes a free display number itself and writes it once it is
# ready, so there is no race with other servers and no guessing. FOLDER keeps the
# number and the server's log. -noreset: the server does not start over each time its last
# client goes, which would refuse a program started just then ("x11 not available").
# Also: SDL talks X11 to it, and no Wayland display of the desktop is used instead.

xvfb_pid=

xvfb_start() {
  local folder=$1 size=${2:-1024x768} i
  rm -f "$folder/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for i in $(seq 300); do
    [ -s "$folder/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
      return 1
    fi
    sleep 0.1
  done
  if [ ! -s "$folder/display" ]; then
    echo "Xvfb gave no display number within 30 s" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$folder/display")"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
}
