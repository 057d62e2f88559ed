#!/bin/sh
# compile_locales.sh FOLDER LOCALE...: each LOCALE ("de_DE") compiled in UTF-8 into FOLDER as
# LOCALE.UTF-8, for LOCPATH; what was there before is replaced.
set -eu
folder="$1"
shift
rm -rf "$folder"
mkdir -p "$folder"
for locale in "$@"; do
  localedef -i "$locale" -f UTF-8 "$folder/$locale.UTF-8"
done
