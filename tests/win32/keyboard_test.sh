#!/usr/bin/env bash
# keyboard_test.sh SWAPTIDE_EXE: a first start driven by real keystrokes and the mouse, as a
# person would: answer the missing-directory box with Return, Tab from the log pane to the
# directory field, type the directory, Tab to Run, press Space; then the files are renamed, the
# title says so, and a normal close leaves the directory in the registry under the program's own
# name. Then the log is copied: a line selected with the mouse, and all of it with Ctrl+A, each
# copied with Ctrl+C and pasted with Ctrl+V into the directory field, which keeps the first line
# it is given and is stored on closing. Needs DISPLAY and WINEPREFIX.
set -euo pipefail
exe="$1"
key='HKCU\Software\Merrowdale\Swaptide'
work=$(mktemp -d)
trap 'wine taskkill /im Swaptide.exe >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/window_steps.sh"

# A copy under the installed name, so that the key and the box's title are the program's own.
cp "$exe" "$work/Swaptide.exe"
mkdir "$work/received"
for n in 201 202 203; do touch "$work/received/H-000-MSG2__-MSG2_RSS_IR_108___-000008___-$n"; done
touch "$work/received/unrelated"
directory="Z:${work//\//\\}\\received"
wine reg delete "$key" /f >/dev/null 2>&1 || true

wine "$work/Swaptide.exe" >/dev/null 2>&1 &
program=$!

wait_for_window '^Swaptide$' >/dev/null || fail "no start-up box"
dismiss_box '^Swaptide$' || fail "the missing-directory box did not go on Return"
main=$(wait_for_window '^Rename RSS files$') || fail "no window named 'Rename RSS files'"
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key Tab
xdotool type --delay 20 "$directory"
xdotool key Tab Tab Tab space
wait_for_window 'UTC - 3 files renamed$' >/dev/null || fail "no title saying 3 files were renamed"

renamed=$(ls "$work/received" | grep -c '^H-000-MSG3__-MSG3_RSS_IR_108___-000008___-20[123]$') || true
[ "$renamed" -eq 3 ] || fail "renamed $renamed of 3: $(ls "$work/received")"
[ -e "$work/received/unrelated" ] || fail "an unrelated file was touched"

# close: closes the program normally.
close() {
  wine taskkill /im Swaptide.exe >/dev/null
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# stored_directory: the directory the program stored.
stored_directory() {
  wine reg query "$key" /v RSSsource | tr -d '\r' | sed -n 's/^ *RSSsource *REG_SZ *//p'
}

# paste_into_directory: Tab from the log pane to the directory field, its text replaced by the
# clipboard's.
paste_into_directory() {
  xdotool key Tab ctrl+a ctrl+v
  sleep 0.3
}

# A drag from inside the log's first line down to its third, in the pane at 16, 80 of the client
# area below a caption bar of about 20 pixels; lines are 13 pixels high.
read -r x y < <(xdotool getwindowgeometry --shell "$main" | sed -n 's/^[XY]=//p' | paste -s -d ' ')
xdotool mousemove $((x + 60)) $((y + 110)) mousedown 1 mousemove $((x + 60)) $((y + 130)) \
  mousemove $((x + 60)) $((y + 137)) mouseup 1
xdotool key ctrl+c
paste_into_directory
close
stored=$(stored_directory)
echo "The mouse's selection pasted as: $stored"
[[ -n "$stored" && "$stored" != "$directory" && "H-000-MSG2__-MSG2_RSS_IR_108___-000008___-201 => H-000-MSG3__-MSG3_RSS_IR_108___-000008___-201" == *"$stored" ]] ||
  fail "the mouse's selection pasted as '$stored', not the end of the log's first line"
# The key as the program created it, spelled as its file is.
wine reg query 'HKCU\Software\Merrowdale' | tr -d '\r' | grep -qx 'HKEY_CURRENT_USER\\Software\\Merrowdale\\Swaptide' ||
  fail "the key is not spelled ...\\Swaptide: $(wine reg query 'HKCU\Software\Merrowdale' | tr -d '\r')"

# Started again on the directory, which it scans at once: Ctrl+A takes the whole log.
wine reg add "$key" /v RSSsource /t REG_SZ /d "$directory" /f >/dev/null
touch "$work/received/H-000-MSG2__-MSG2_RSS_IR_108___-000008___-204"
wine "$work/Swaptide.exe" -start >/dev/null 2>&1 &
program=$!
main=$(wait_for_window 'UTC - 1 files? renamed$') || fail "no title saying the file was renamed"
xdotool windowfocus --sync "$main"
sleep 0.3
# The log pane has the focus from the start.
xdotool key ctrl+a ctrl+c
paste_into_directory
close
stored=$(stored_directory)
[ "$stored" = "H-000-MSG2__-MSG2_RSS_IR_108___-000008___-204 => H-000-MSG3__-MSG3_RSS_IR_108___-000008___-204" ] ||
  fail "Ctrl+A and Ctrl+C in the log gave '$stored'"
echo "PASS"
