# SPDX-License-Identifier: MIT
# Sourced by the scripts that drive the camera daemon over real sockets.
#   start_daemon NAME WORK BIN [ARG...]
# Starts BIN on a free loopback port, its RTSP stream on another (plus the
# given arguments), with its output in WORK/stdout and WORK/stderr, and waits
# for its start line.  Sets
# PID, LINE (the start line) and URL (the device service address it names).
# Prints why and returns 1 when the daemon does not start.
start_daemon() {
  sd_name=$1 sd_work=$2 sd_bin=$3
  shift 3
  # Emptied here, not by the redirection below: that runs in the child, and
  # until it does the file may still hold the previous daemon's start line.
  : >"$sd_work/stdout"
  "$sd_bin" --listen 127.0.0.1:0 --rtsp-port 0 "$@" >"$sd_work/stdout" 2>"$sd_work/stderr" &
  PID=$!
  sd_i=0
  while ! grep -q '^listening on ' "$sd_work/stdout" 2>/dev/null; do
    sd_i=$((sd_i + 1))
    if [ $sd_i -gt 100 ] || ! kill -0 "$PID" 2>/dev/null; then
      echo "$sd_name: daemon did not start" >&2
      cat "$sd_work/stderr" >&2
      return 1
    fi
    sleep 0.1
  done
  LINE=$(head -n 1 "$sd_work/stdout")
  URL=${LINE#listening on }
}
