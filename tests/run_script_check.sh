#!/usr/bin/env bash
# The quick start's first command as a station without a screen meets it: run.sh builds and
# starts the program, which, told to start scanning with no directory set, names the command
# that sets one and ends with status 6 for its supervisor, and run.sh says how to stop it; asked
# for the version, the program prints that alone. Fails when run.sh cannot start what it built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
hint="Set the directory with"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
  SWAPTIDE_REGISTRY_DIR="$scratch/registry" timeout 120 "$root/run.sh" -start \
  >"$scratch/out" 2>"$scratch/err" || status=$?
if ! grep -q "$hint" "$scratch/err"; then
  echo "run.sh did not start the program (status $status); what it said:" >&2
  cat "$scratch/err" >&2
  exit 1
fi
if [ "$status" -ne 6 ]; then
  echo "the program started by run.sh ended with status $status, not 6, with no directory" >&2
  exit 1
fi
# Without a screen run.sh says how to stop the program, and, only when it was not started with
# -start, how to have it scan.
if ! grep -q "Ctrl+C stops it" "$scratch/err" || grep -q "$root/run.sh -start" "$scratch/err"; then
  echo "run.sh, started with -start, did not say how to stop the program, or told it to use -start:" >&2
  cat "$scratch/err" >&2
  exit 1
fi
# Asked for the version, the program prints it alone: no word of the screen it does not need.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" "$root/run.sh" --version \
  >"$scratch/out" 2>"$scratch/err"
if ! grep -qx "swaptide [0-9.]*" "$scratch/out" || [ "$(wc -l <"$scratch/out")" -ne 1 ] ||
  grep -q "without a screen" "$scratch/err"; then
  echo "run.sh --version printed more than the version:" >&2
  cat "$scratch/out" "$scratch/err" >&2
  exit 1
fi
echo "run.sh: started the program, which asked for its directory and ended with status 6;" \
  "asked for the version, it printed that alone"
