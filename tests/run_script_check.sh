#!/usr/bin/env bash
# The quick start's first command as a station without a screen meets it: run.sh builds and
# starts the program, which asks on standard error for the directory to watch and ends on
# SIGTERM with status 0. Fails when run.sh cannot start what it built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
hint="Set the directory with"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
  SWAPTIDE_REGISTRY_DIR="$scratch/registry" "$root/run.sh" -start >"$scratch/out" 2>"$scratch/err" &
pid=$!
for _ in $(seq 120); do
  grep -q "$hint" "$scratch/err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if ! grep -q "$hint" "$scratch/err"; then
  echo "run.sh did not start the program; what it said:" >&2
  cat "$scratch/err" >&2
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
if [ "$status" -ne 0 ]; then
  echo "the program started by run.sh ended with status $status on SIGTERM" >&2
  exit 1
fi
echo "run.sh: started the program, which asked for its directory and ended on SIGTERM"
