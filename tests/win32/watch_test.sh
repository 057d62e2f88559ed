#!/usr/bin/env bash
# watch_test.sh SWAPTIDE_EXE: the program started with -start -watch renames a file copied into
# its directory from the Linux side well before the 45-second pass could, so the message loop
# services the arrival watch; and /? shows a box, not the window, and ends with exit status 0.
# Needs DISPLAY and WINEPREFIX.
set -euo pipefail
exe="$1"
key='HKCU\Software\Merrowdale\Swaptide'
work=$(mktemp -d)
trap 'wine taskkill /im Swaptide.exe >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/window_steps.sh"

cp "$exe" "$work/Swaptide.exe"
mkdir "$work/received"
wine reg add "$key" /v RSSsource /t REG_SZ /d "Z:${work//\//\\}\\received" /f >/dev/null

wine "$work/Swaptide.exe" -start -watch >/dev/null 2>&1 &
program=$!
wait_for_window 'UTC - no files found$' 300 >/dev/null || fail "no first pass"
# The next pass by the timer is 45 s away.
echo data >"$work/received/H-000-MSG2__-MSG2_RSS_copied"
wait_for_window 'UTC - 1 files? renamed$' 200 >/dev/null ||
  fail "no pass within 20 s of the arrival: $(ls "$work/received")"
[ -e "$work/received/H-000-MSG3__-MSG3_RSS_copied" ] || fail "not renamed: $(ls "$work/received")"
wine taskkill /im Swaptide.exe >/dev/null
wait "$program" || fail "exit status $? after the close"

wine "$work/Swaptide.exe" '/?' >/dev/null 2>&1 &
program=$!
box=$(wait_for_window '^Swaptide$' 150) || fail "no box for /?"
! wait_for_window '^Rename RSS files$' 10 >/dev/null || fail "/? opened the window"
answer_with_return '^Swaptide$' || fail "the /? box did not go on Return"
wait "$program" || fail "exit status $? after /?"
echo "PASS"
