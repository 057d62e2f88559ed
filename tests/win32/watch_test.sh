#!/usr/bin/env bash
# watch_test.sh SWAPTIDE_EXE HELD_WRITER_EXE: the program started with -start -watch renames a
# file copied into its directory from the Linux side well before the 45-second pass could, so the
# message loop services the arrival watch; a file a Windows receiver holds open is left, with no
# error, until its close, which brings the pass that renames it whole, also where the receiver
# shares writing and deletion (within 3 s of the close); and /? and --version show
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

# held_until_closed NAME MODE SECONDS: a receiver holding its file NAME open (MODE as held_writer
# takes it), told through a FIFO when to finish and close it: the file keeps its name, with no
# error, while a file beside it is renamed, and is renamed whole within SECONDS of the close.
held_until_closed() {
  local name="H-000-MSG2__-MSG2_RSS_$1" renamed="H-000-MSG3__-MSG3_RSS_$1"
  rm -f "$work/tell" "$work/said" "$work/received/H-000-MSG3__-MSG3_RSS_beside"
  mkfifo "$work/tell"
  wine "$held_writer" "Z:${work//\//\\}\\received\\$name" $2 <"$work/tell" >"$work/said" \
    2>/dev/null &
  local writer=$!
  exec 3>"$work/tell"
  for _ in $(seq 200); do grep -q open "$work/said" && break; sleep 0.1; done
  grep -q open "$work/said" || fail "the writer ($2) did not open its file"
  echo data >"$work/received/H-000-MSG2__-MSG2_RSS_beside"
  for _ in $(seq 200); do [ -e "$work/received/H-000-MSG3__-MSG3_RSS_beside" ] && break; sleep 0.1; done
  [ -e "$work/received/H-000-MSG3__-MSG3_RSS_beside" ] || fail "no pass for the file beside ($2)"
  [ -e "$work/received/$name" ] || fail "renamed while held ($2): $(ls "$work/received")"
  ! wait_for_window 'UTC - error$' 5 >/dev/null || fail "a file held open ($2) set the error title"
  echo x >&3
  exec 3>&-
  wait "$writer" || fail "the writer ($2) ended with $?"
  local closed
  closed=$(date +%s.%N)
  for _ in $(seq $(($3 * 20))); do [ -e "$work/received/$renamed" ] && break; sleep 0.05; done
  [ -e "$work/received/$renamed" ] ||
    fail "not renamed within $3 s of its close ($2): $(ls "$work/received")"
  echo "renamed $(awk -v a="$(date +%s.%N)" -v b="$closed" 'BEGIN { printf "%.2f", a - b }') s after its writer's close ($2)"
  [ "$(cat "$work/received/$renamed")" = "begun ended" ] || fail "not whole ($2)"
}
held_until_closed held "" 10
# Receivers and copy tools share writing and deletion, which alone would not stop the move.
held_until_closed shared sharing 3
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
