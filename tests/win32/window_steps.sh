# Sourced by the Wine window tests: the steps they share.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for_window NAME_REGEX [TENTHS]: the id of the first visible window whose title matches
# within TENTHS tenths of a second (15 s unless told); status 1 when none does.
wait_for_window() {
  local id
  for _ in $(seq "${2:-150}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

# dismiss_box NAME_REGEX: answers the box whose title matches with Return until it is gone (Wine
# may put the box in a new X window as it shows it, so a key sent to the window first found can
# meet no window at all); status 1 when it is still there after ten seconds.
dismiss_box() {
  local box
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -z "$box" ] && return 0
    { xdotool windowfocus --sync "$box" && xdotool key Return; } 2>/dev/null || true
    sleep 0.2
  done
  return 1
}

# wait_for WHAT LIMIT COMMAND...: waits until COMMAND succeeds, and fails once LIMIT seconds have
# gone by without; prints how long it took.
wait_for() {
  local what="$1" limit="$2" start
  shift 2
  start=$(date +%s.%N)
  until "$@"; do
    (($(date +%s) - ${start%.*} < limit)) || fail "no $what in $limit s"
    sleep 0.1
  done
  echo "$what after $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s"
}
