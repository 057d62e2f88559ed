#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the arguments given.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${SWAPTIDE_PACKAGES[@]}"
# In a subshell, so that the program starts in the caller's directory; build output goes to
# stderr, so that stdout carries only what the program prints. Only what a station runs: the
# tests and the bench are for test.sh and bench.sh.
(build_preset release swaptide swaptide-reg) >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no DISPLAY or WAYLAND_DISPLAY; running without a screen (QT_QPA_PLATFORM=offscreen)," \
    "each pass is printed on standard output" >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec "$SWAPTIDE_ROOT/build/release/qt/swaptide" "$@"
