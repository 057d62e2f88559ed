#!/usr/bin/env bash
# keyboard_test.sh SWAPTIDE_EXE: a first start driven by real keystrokes, as a person would:
# answer the missing-directory box with Return, Tab from the log pane to the directory field,
# type the directory, Tab to Run, press Space; then the files are renamed, the title says so,
# and a normal close leaves the directory in the registry. Needs DISPLAY and WINEPREFIX.
set -euo pipefail
exe="$1"
key='HKCU\Software\Merrowdale\swaptide'
work=$(mktemp -d)
trap 'wine taskkill /im swaptide.exe >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for_window NAME_REGEX: the id of the first visible window whose title matches.
wait_for_window() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  fail "no window named '$1'"
}

# A copy under the installed name, so that the key and the box's title are the program's own.
cp "$exe" "$work/swaptide.exe"
mkdir "$work/received"
for n in 201 202 203; do touch "$work/received/H-000-MSG2__-MSG2_RSS_IR_108___-000008___-$n"; done
touch "$work/received/unrelated"
directory="Z:${work//\//\\}\\received"
wine reg delete "$key" /f >/dev/null 2>&1 || true

wine "$work/swaptide.exe" >/dev/null 2>&1 &
program=$!

box=$(wait_for_window '^swaptide$')
xdotool windowfocus --sync "$box"
xdotool key --window "$box" Return
main=$(wait_for_window '^Rename RSS files$')
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key Tab
xdotool type --delay 20 "$directory"
xdotool key Tab Tab Tab space
wait_for_window 'UTC - 3 files renamed$' >/dev/null

renamed=$(ls "$work/received" | grep -c '^H-000-MSG3__-MSG3_RSS_IR_108___-000008___-20[123]$') || true
[ "$renamed" -eq 3 ] || fail "renamed $renamed of 3: $(ls "$work/received")"
[ -e "$work/received/unrelated" ] || fail "an unrelated file was touched"

wine taskkill /im swaptide.exe >/dev/null
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
stored=$(wine reg query "$key" /v RSSsource | tr -d '\r' | sed -n 's/^ *RSSsource *REG_SZ *//p')
[ "$stored" = "$directory" ] || fail "RSSsource is '$stored', not '$directory'"
echo "PASS"
