#!/usr/bin/env bash
# runner_files.sh record|compare LIST: what the program keeps for whoever runs the tests (the
# settings stores, the claim journal), listed with each file's mode, size and digest. The tests
# run with a home of their own; `record` before them and `compare` after them prove they left the
# runner's own files byte for byte as they were.
set -euo pipefail
action="$1" list="$2"

home="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
config="${XDG_CONFIG_HOME:-}"
[[ "$config" == /* ]] || config="$home/.config"
state="${XDG_STATE_HOME:-}"
[[ "$state" == /* ]] || state="$home/.local/state"
if [ -n "${SWAPTIDE_REGISTRY_DIR:-}" ]; then
  folders=("$SWAPTIDE_REGISTRY_DIR")
else
  folders=("$config/swaptide" /var/lib/swaptide)
fi
folders+=("$state/swaptide")

listing() {
  local folder
  for folder in "${folders[@]}"; do
    if [ ! -e "$folder" ]; then
      echo "absent $folder"
      continue
    fi
    find "$folder" -printf '%y %m %s %p\n' | sort -k4
    find "$folder" -type f -exec sha256sum {} + | sort -k2
  done
}

case "$action" in
  record)
    listing >"$list"
    echo "The runner's files, as the tests must leave them:"
    cat "$list"
    ;;
  compare)
    if ! listing | diff -u "$list" -; then
      echo "The files above, which belong to the user who runs the tests, changed while they ran" \
        "(by a test, or by another program of that user meanwhile)" >&2
      exit 1
    fi
    echo "The runner's files are as they were before the tests"
    ;;
  *)
    echo "usage: $0 record|compare LIST" >&2
    exit 2
    ;;
esac
