#!/usr/bin/env bash
# wine_display.sh [--monitors 2] COMMAND...: runs COMMAND with windows on a display of its own: an
# Xvfb on a free display number, Wine drawing the frames (there is no window manager), and a
# wineserver started with that display. Both are stopped afterwards; COMMAND's exit status is
# returned. With --monitors 2 the display has two monitors side by side: Xvfb puts every screen
# of its own at the same origin, so a Xephyr on the Xvfb makes the two heads, and Wine is told to
# take its monitors from Xinerama, which reports them, rather than from RandR, which does not.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the prefix to use}"
monitors=1
if [ "${1:-}" = --monitors ]; then
  monitors="$2"
  shift 2
fi
case "$monitors" in 1 | 2) ;; *) echo "wine_display.sh: --monitors takes 1 or 2" >&2; exit 2 ;; esac

# A Wine session started without a display cannot show windows later, and this one's display
# goes away at the end: neither session may outlive its display.
wineserver -k 2>/dev/null || true
wineserver -w

servers=()
files=()
x11_driver='HKCU\Software\Wine\X11 Driver'
stop() {
  wineserver -k 2>/dev/null || true
  [ "$monitors" = 1 ] || wine reg delete "$x11_driver" /v UseXRandR /f >/dev/null 2>&1 || true
  wineserver -k 2>/dev/null || true
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${servers[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -f "${files[@]}"
}
trap stop EXIT

# start_server COMMAND...: starts an X server that writes its display number to fd 3, and sets
# DISPLAY to it.
start_server() {
  local file
  file=$(mktemp)
  files+=("$file")
  "$@" -displayfd 3 -nolisten tcp 3>"$file" 2>/dev/null &
  servers+=($!)
  for _ in $(seq 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || { echo "wine_display.sh: $1 did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$file")"
}

if [ "$monitors" = 1 ]; then
  start_server Xvfb -screen 0 1280x1024x24
else
  start_server Xvfb -screen 0 2600x1100x24
  start_server Xephyr -no-host-grab +xinerama -origin 0,0 -screen 1280x1024 \
    -origin 1280,0 -screen 1024x768
fi

wine reg add "$x11_driver" /v Managed /d N /f >/dev/null
if [ "$monitors" != 1 ]; then
  wine reg add "$x11_driver" /v UseXRandR /d N /f >/dev/null
  # The session reads its monitors once, when it starts: start a new one that sees the setting.
  wineserver -k
  wineserver -w
fi
status=0
"$@" || status=$?
# Values the programs wrote reach the prefix's files when the server ends.
wineserver -k 2>/dev/null || true
wineserver -w
exit "$status"
