#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the arguments given.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${SWAPTIDE_PACKAGES[@]}"
# In a subshell, so that the program starts in the caller's directory; build output goes to
# stderr, so that stdout carries only what the program prints. Only what a station runs: the
# tests and the bench are for test.sh and bench.sh.
(build_preset release swaptide swaptide-reg) >&2
# Asked only for its help or its version, the program prints that and nothing else is said.
asked_for_information() {
  local argument
  for argument in "$@"; do
    [ -z "$argument" ] && return 1
    case "$argument" in --help | --version) return 0 ;; esac
  done
  return 1
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  if ! asked_for_information "$@"; then
    echo "$0: no DISPLAY or WAYLAND_DISPLAY, so the program runs without a screen" \
      "(QT_QPA_PLATFORM=offscreen) and prints each pass on standard output." >&2
    echo "$0: it scans only when started with -start ($0 -start); Ctrl+C stops it." >&2
  fi
fi
exec "$SWAPTIDE_ROOT/build/release/qt/swaptide" "$@"
