#!/usr/bin/env bash
# The program as a person meets it on a real X display with a window manager that draws frames
# (Xvfb and openbox), driven by keystrokes: the Tab order from the log pane, the frame's
# position over several starts, after a move and at 0/0, a resized window, a window minimised from
# maximised, one that opens minimised, Qt's own options, the smallest size, what the pointer and
# the typing store, the placement at 144 DPI, and a stop while the start-up message box waits for
# an answer. With SWAPTIDE_SCREENSHOTS naming a folder, the screen
# is kept there at the steps worth looking at.
# Usage: desktop_test.sh SWAPTIDE SWAPTIDE_REG
set -euo pipefail
swaptide=$1
reg=$2
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A display of our own: Xvfb picks a free number and writes it out, so tests running side by
# side never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb

# Keys a person could bind for the window manager's own maximise, minimise and move.
cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
    <keybind key="W-Up"><action name="Maximize"/></keybind>
    <keybind key="W-Down"><action name="Iconify"/></keybind>
    <keybind key="W-m"><action name="MoveResizeTo"><x>300</x><y>200</y></action></keybind>
  </keyboard>
</openbox_config>
EOF
export HOME="$work/home" SWAPTIDE_REGISTRY_DIR="$work/registry"
mkdir -p "$HOME"
openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

key='HKCU\Software\Merrowdale\'"$(basename "$swaptide")"
received="$work/received"
mkdir -p "$received" "$work/elsewhere"
"$reg" add "$key" /v RSSsource /t REG_SZ /d "$received" /f >/dev/null

# stored NAME: the value as swaptide-reg shows it.
stored() { "$reg" query "$key" /v "$1" | awk -v name="$1" '$1 == name { print $3 }'; }

# settle COMMAND...: waits up to ten seconds for the command to succeed.
settle() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# pausing: the program's main thread sleeps, as only in the start-up check's pause (x86-64
# nanosleep 35, clock_nanosleep 230).
pausing() { read -r call _ <"/proc/$pid/syscall" 2>/dev/null && [[ $call == 35 || $call == 230 ]]; }

# note_pause: follows the start-up check's pause in pause (none yet, in, over).
note_pause() {
  [ "$pause" = none ] && pausing && pause=in
  [ "$pause" = in ] && ! pausing && pause=over
  true
}

# framed: the window manager manages the window, shown or minimised, and has framed it: it then
# gives the frame's size.
framed() {
  window=$(xdotool search --pid "$pid" --name '^(Rename RSS files|Swaptide .*)$' 2>/dev/null |
    head -1) || true
  [ -n "$window" ] && xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state' &&
    xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '
}

# start [ARG...]: starts the program and waits until its window is framed, watching for the
# start-up check's pause meanwhile; sets pid and window.
start() {
  "$swaptide" "$@" >>"$work/program.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  pause=none
  for _ in $(seq 500); do
    note_pause
    framed && return 0
    sleep 0.02
  done
  fail "no window was framed"
}

# after_pause: waits until the start-up check's one-second pause is over: the program answers
# nothing during it, and a window manager's change of state then meets a stale one.
after_pause() {
  for _ in $(seq 500); do
    note_pause
    [ "$pause" = over ] && return 0
    sleep 0.02
  done
  fail "the start-up check's pause did not end"
}

# frame: the top-left corner of the frame the window manager drew around the window.
frame() {
  local x y extents
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left _ top _ <<<"$extents"
  echo "$((x - left)),$((y - top))"
}

# close: closes the window with the window manager's close key and waits for the exit.
close() {
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  wait "$pid" || fail "exit code $? after closing"
}

keys() { xdotool windowactivate --sync "$window" key --clearmodifiers --delay 100 "$@"; }

title_says() { xdotool getwindowname "$window" | grep -q "$1"; }

# client_size: the client area's width and height.
client_size() { xwininfo -id "$window" | awk '/^  Width/ { w = $2 } /^  Height/ { h = $2 } END { print w "x" h }'; }

# store NAME=VALUE...: REG_DWORD values.
store() {
  local pair
  for pair in "$@"; do
    "$reg" add "$key" /v "${pair%%=*}" /t REG_DWORD /d "${pair#*=}" /f >/dev/null
  done
}

iconic() { xprop -id "$window" WM_STATE | grep -q 'window state: Iconic'; }

# shot NAME: with SWAPTIDE_SCREENSHOTS set, the screen as it is now is kept there as NAME.png.
shot() {
  [ -z "${SWAPTIDE_SCREENSHOTS:-}" ] || { sleep 1; import -window root "$SWAPTIDE_SCREENSHOTS/$1.png"; }
}

# Tab order. The pane has the focus at start; Shift+Tab goes back to Run, which starts a pass.
start
keys shift+Tab space
settle title_says 'no files found' || fail "Shift+Tab from the pane did not reach Run"
keys space
# Tab from Run wraps to the pane, from the pane to the directory field with its text selected,
# so typing replaces it; then From, To and on.
keys Tab Tab
xdotool type --delay 20 "$work/elsewhere"
keys Tab Down Tab Down Down Tab
close
[ "$(stored RSSsource)" = "$work/elsewhere" ] || fail "typed directory: $(stored RSSsource)"
[ "$(stored FromSatellite)" = 0x2 ] || fail "From: $(stored FromSatellite)"
[ "$(stored ToSatellite)" = 0x3 ] || fail "To: $(stored ToSatellite)"
"$reg" add "$key" /v RSSsource /t REG_SZ /d "$received" /f >/dev/null

# The frame comes back where it was closed, start after start, and where it was moved to.
positions=()
for _ in 1 2 3 4 5; do
  start
  positions+=("$(frame)")
  close
done
echo "frame over five starts: ${positions[*]}"
first=${positions[0]}
for position in "${positions[@]}"; do
  [ "$position" = "$first" ] || fail "the frame drifted: ${positions[*]}"
done
start
keys super+m
settle eval '[ "$(frame)" != "$first" ]' || fail "the window did not move"
moved=$(frame)
close
[ "$(stored FormLeft),$(stored FormTop)" = "$(printf '0x%x,0x%x' ${moved/,/ })" ] ||
  fail "stored $(stored FormLeft),$(stored FormTop) after a move to $moved"
start
[ "$(frame)" = "$moved" ] || fail "moved to $moved, reopened at $(frame)"

# Minimised from maximised: state 1 with the normal placement.
client_width=$(stored FormClientWidth)
after_pause
keys super+Up
settle eval 'xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_HORZ' || fail "not maximised"
keys super+Down
settle eval 'xprop -id "$window" WM_STATE | grep -q Iconic' || fail "not minimised"
# Qt reads the new state from the same property change; let it get there first.
sleep 0.5
kill -TERM "$pid"
wait "$pid" || fail "exit code $? after SIGTERM"
[ "$(stored FormState)" = 0x1 ] || fail "state $(stored FormState) after minimising"
[ "$(stored FormLeft),$(stored FormTop)" = "$(printf '0x%x,0x%x' ${moved/,/ })" ] ||
  fail "minimised from maximised stored $(stored FormLeft),$(stored FormTop), not $moved"
[ "$(stored FormClientWidth)" = "$client_width" ] ||
  fail "minimised from maximised stored client width $(stored FormClientWidth)"

# A frame stored at 0/0 comes back there, though Qt reports 0/0 for a window not yet shown.
"$reg" add "$key" /v FormState /t REG_DWORD /d 0 /f >/dev/null
"$reg" add "$key" /v FormLeft /t REG_DWORD /d 0 /f >/dev/null
"$reg" add "$key" /v FormTop /t REG_DWORD /d 0 /f >/dev/null
start
[ "$(frame)" = "0,0" ] || fail "stored at 0/0, opened at $(frame)"
close

# A window resized by the user comes back with its frame where it was, start after start: the
# client size applied after the frame position does not take the frame off it.
store FormState=0 FormLeft=197 FormTop=251 FormClientWidth=700 FormClientHeight=400
placements=()
for _ in 1 2 3 4; do
  start
  placements+=("$(frame)/$(client_size)")
  shot resized
  close
done
echo "resized window over four starts: ${placements[*]}"
for placement in "${placements[@]}"; do
  [ "$placement" = "197,251/700x400" ] || fail "the resized window drifted: ${placements[*]}"
done
[ "$(stored FormLeft),$(stored FormTop)" = "0xc5,0xfb" ] ||
  fail "the resized window stored $(stored FormLeft),$(stored FormTop)"

# Closed minimised, it opens minimised, start after start, keeping its placement; restored, it
# shows that placement.
store FormState=1
for attempt in 1 2 3 4; do
  start
  iconic || fail "start $attempt with a stored minimised state opened $(xprop -id "$window" WM_STATE)"
  kill -TERM "$pid"
  wait "$pid" || fail "exit code $? after SIGTERM"
  [ "$(stored FormState)" = 0x1 ] || fail "start $attempt minimised stored state $(stored FormState)"
  [ "$(stored FormLeft),$(stored FormTop)" = "0xc5,0xfb" ] ||
    fail "start $attempt minimised stored $(stored FormLeft),$(stored FormTop)"
done
start
xdotool windowactivate "$window" 2>/dev/null || true
settle eval '! iconic' || fail "the minimised window could not be restored"
settle eval '[ "$(frame)/$(client_size)" = "197,251/700x400" ]' ||
  fail "restored from minimised at $(frame)/$(client_size), not 197,251/700x400"
shot restored_from_minimised
close
[ "$(stored FormState),$(stored FormLeft),$(stored FormTop)" = "0x0,0xc5,0xfb" ] ||
  fail "restored and closed stored $(stored FormState),$(stored FormLeft),$(stored FormTop)"

# Qt's own options are ignored like any other argument, the switches among them still count: the
# window opens on this display, with its own title, unmirrored and in its own style; after its
# first pass the top row looks as it does without them.
top_row() {
  settle title_says 'no files found' || fail "$1: the title is $(xdotool getwindowname "$window")"
  keys Escape
  import -window "$window" -crop 884x60+0+0 +repage "$work/$1.png"
}
start -start
top_row plain
close
start -platform offscreen -reverse -style windows -qwindowtitle Mirrored -start
top_row options
close
differing=$(compare -metric AE "$work/plain.png" "$work/options.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "with Qt's options $differing pixels of the top row differ"

# Shrunk to 300 by 100, the window stops at the smallest client area, where the Run button still
# stands clear of the To list and the log pane shows four lines inside its frame and scroll bars
# (its top at 80, 76 pixels with this desktop's font and style, 16 below it).
start
xdotool windowsize "$window" 300 100
settle eval '[ "$(client_size)" = 634x172 ]' || fail "shrunk to 300x100, the client area is $(client_size)"
shot smallest
close

# The store holds what was done, with the pointer and the keyboard as a person uses them. The
# window opens at its designed size, so the layout's scale is its client width over 884.
mkdir -p "$work/a" "$work/b" "$work/op"
"$reg" delete "$key" /f >/dev/null
"$reg" add "$key" /v RSSsource /t REG_SZ /d "$work/a" /f >/dev/null
# point X Y: the pointer to X, Y of the layout's 884x497 in the window's client area.
point() {
  local width
  width=$(client_size)
  xdotool mousemove --sync --window "$window" $(($1 * ${width%x*} / 884)) $(($2 * ${width%x*} / 884))
}
into_field() { point 100 34; }
onto_pane() { point 400 250; }
start
after_pause
# Typed, the pointer leaving saves it at once; typed back, it saves that. (Typed and closed
# without leaving is for the offscreen tests: nothing outside the program says when it has the
# keystrokes, and the close must not be timed against them.)
into_field
xdotool click 1 key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/b"
onto_pane
settle eval '[ "$(stored RSSsource)" = "$work/b" ]' ||
  fail "the pointer leaving the field stored $(stored RSSsource)"
into_field
xdotool click 1 key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/a"
onto_pane
settle eval '[ "$(stored RSSsource)" = "$work/a" ]' ||
  fail "typed back, the pointer leaving stored $(stored RSSsource)"
close
[ "$(stored RSSsource)" = "$work/a" ] || fail "typed back, the close stored $(stored RSSsource)"
# An operator's edit while the window is open survives the pointer crossing the field and the
# close.
start
"$reg" add "$key" /v RSSsource /t REG_SZ /d "$work/op" /f >/dev/null
into_field
onto_pane
into_field
close
[ "$(stored RSSsource)" = "$work/op" ] || fail "the operator's directory became $(stored RSSsource)"
# What the program cannot use is replaced by what the window shows.
"$reg" add "$key" /v FromSatellite /t REG_SZ /d 3 /f >/dev/null
"$reg" add "$key" /v ToSatellite /t REG_DWORD /d 7 /f >/dev/null
start
close
[ "$("$reg" query "$key" /v FromSatellite | awk '$1 == "FromSatellite" { print $2, $3 }')" = \
  "REG_DWORD 0x1" ] || fail "a REG_SZ FromSatellite stayed $("$reg" query "$key" /v FromSatellite)"
[ "$(stored ToSatellite)" = 0x2 ] || fail "a ToSatellite of 7 became $(stored ToSatellite)"
# A stored client width below the smallest is raised on the screen and stays stored, nobody having
# touched the window.
store FormClientWidth=600
start
[ "$(client_size)" = 634x497 ] || fail "a stored width of 600 opened at $(client_size)"
close
[ "$(stored FormClientWidth)" = 0x258 ] || fail "a raised width of 600 became $(stored FormClientWidth)"
# At a font DPI of 144 the window is one and a half times as large on the screen, and the store
# keeps the screen's pixels.
"$reg" delete "$key" /f >/dev/null
"$reg" add "$key" /v RSSsource /t REG_SZ /d "$work/a" /f >/dev/null
QT_FONT_DPI=144 start
scaled=$(client_size)
close
[ "$(stored FormClientWidth)" = "$(printf '0x%x' "${scaled%x*}")" ] ||
  fail "at 144 DPI a client area of $scaled was stored as $(stored FormClientWidth) wide"
echo "at 144 DPI: client area $scaled, stored $(stored FormClientWidth) x $(stored FormClientHeight)"

# Stopped while the start-up message box waits for an answer, the program still closes the
# normal way and exits.
"$reg" add "$key" /v RSSsource /t REG_SZ /d "$work/missing" /f >/dev/null
"$reg" delete "$key" /v FormState /f >/dev/null
start
settle eval 'xdotool search --pid "$pid" --name "^swaptide\$" >/dev/null 2>&1' ||
  fail "no start-up message box"
kill -TERM "$pid"
settle eval '! kill -0 "$pid" 2>/dev/null' ||
  fail "SIGTERM did not end the program while its message box was up"
wait "$pid" || fail "exit code $? after SIGTERM with the message box up"
echo "desktop test passed"
