#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the arguments given.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${SWAPTIDE_PACKAGES[@]}"
# In a subshell, so that the program starts in the caller's directory; build output goes to
# stderr, so that stdout carries only what the program prints. Only what a station runs: the
# tests and the bench are for test.sh and bench.sh.
(build_preset release swaptide swaptide-reg) >&2
# given PATTERN ARGUMENT...: whether one of the arguments the program reads (those before the
# first empty one) matches the case pattern.
given() {
  local pattern="$1" argument
  shift
  for argument in "$@"; do
    [ -z "$argument" ] && return 1
    # shellcheck disable=SC2254  # the pattern is one
    case "$argument" in $pattern) return 0 ;; esac
  done
  return 1
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  # Asked only for its help or its version, the program prints that and nothing more is said.
  if ! given --help "$@" && ! given --version "$@"; then
    echo "$0: no DISPLAY or WAYLAND_DISPLAY, so the program runs without a screen" \
      "(QT_QPA_PLATFORM=offscreen) and prints each pass on standard output; Ctrl+C stops it." >&2
    # The switches are read in any letter case, with - or /.
    if ! given '[-/][sS][tT][aA][rR][tT]' "$@"; then
      echo "$0: it scans only when started with -start: $0 -start" >&2
    fi
  fi
fi
exec "$SWAPTIDE_ROOT/build/release/qt/swaptide" "$@"
