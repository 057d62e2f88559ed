#!/usr/bin/env bash
# watch_test.sh SWAPTIDE_EXE HELD_WRITER_EXE: the program started with -start -watch renames a
# file copied into its directory from the Linux side well before the 45-second pass could, so the
# message loop services the arrival watch; a file a Windows receiver holds open is left, with no
# error, until its close, which brings the pass that renames it whole; and /? and --version show
# a box, not the window, and end with exit status 0. Needs DISPLAY and WINEPREFIX.
set -euo pipefail
exe="$1"
held_writer="$2"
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

# A receiver holding its file open, told through a FIFO when to finish and close it.
mkfifo "$work/tell"
wine "$held_writer" "Z:${work//\//\\}\\received\\H-000-MSG2__-MSG2_RSS_held" <"$work/tell" \
  >"$work/said" 2>/dev/null &
writer=$!
exec 3>"$work/tell"
for _ in $(seq 200); do grep -q open "$work/said" && break; sleep 0.1; done
grep -q open "$work/said" || fail "the writer did not open its file"
echo data >"$work/received/H-000-MSG2__-MSG2_RSS_beside"
for _ in $(seq 200); do [ -e "$work/received/H-000-MSG3__-MSG3_RSS_beside" ] && break; sleep 0.1; done
[ -e "$work/received/H-000-MSG3__-MSG3_RSS_beside" ] || fail "no pass for the file beside"
[ -e "$work/received/H-000-MSG2__-MSG2_RSS_held" ] || fail "renamed while held: $(ls "$work/received")"
! wait_for_window 'UTC - error$' 5 >/dev/null || fail "a file held open set the error title"
echo x >&3
exec 3>&-
wait "$writer" || fail "the writer ended with $?"
closed=$(date +%s.%N)
for _ in $(seq 200); do [ -e "$work/received/H-000-MSG3__-MSG3_RSS_held" ] && break; sleep 0.05; done
[ -e "$work/received/H-000-MSG3__-MSG3_RSS_held" ] ||
  fail "not renamed within 10 s of its close: $(ls "$work/received")"
echo "renamed $(awk -v a="$(date +%s.%N)" -v b="$closed" 'BEGIN { printf "%.2f", a - b }') s after its writer's close"
[ "$(cat "$work/received/H-000-MSG3__-MSG3_RSS_held")" = "begun ended" ] || fail "not whole"
wine taskkill /im Swaptide.exe >/dev/null
wait "$program" || fail "exit status $? after the close"

# answered_in_a_box ARGUMENT NAME: the program shows a box titled with its name, not the window,
# and ends with exit status 0 once the box is dismissed. With SWAPTIDE_SCREENSHOTS set, the
# screen with the box is kept there as NAME.png.
answered_in_a_box() {
  wine "$work/Swaptide.exe" "$1" >/dev/null 2>&1 &
  program=$!
  wait_for_window '^Swaptide$' 150 >/dev/null || fail "no box for $1"
  ! wait_for_window '^Rename RSS files$' 10 >/dev/null || fail "$1 opened the window"
  if [ -n "${SWAPTIDE_SCREENSHOTS:-}" ]; then
    import -window root "$SWAPTIDE_SCREENSHOTS/$2.png"
  fi
  dismiss_box '^Swaptide$' || fail "the box for $1 did not go on Return"
  wait "$program" || fail "exit status $? after $1"
}
answered_in_a_box '/?' switches_box
answered_in_a_box --version version_box
echo "PASS"
