#!/usr/bin/env bash
# wine_display.sh COMMAND...: runs COMMAND with windows on a display of its own: an Xvfb on a
# free display number, Wine drawing the frames (there is no window manager), and a wineserver
# started with that display. Both are stopped afterwards; COMMAND's exit status is returned.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the prefix to use}"

# A Wine session started without a display cannot show windows later, and this one's display
# goes away at the end: neither session may outlive its display.
wineserver -k 2>/dev/null || true
wineserver -w

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
stop() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$display_file"
}
trap stop EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$display_file")"

wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
status=0
"$@" || status=$?
# Values the programs wrote reach the prefix's files when the server ends.
wineserver -k 2>/dev/null || true
wineserver -w
exit "$status"
