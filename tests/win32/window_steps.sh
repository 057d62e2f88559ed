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
