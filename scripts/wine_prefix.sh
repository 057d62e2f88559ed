#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX names, once: the Windows tests run inside it.
set -euo pipefail

prefix="${WINEPREFIX:?WINEPREFIX names the prefix to make}"
made="$prefix/swaptide-prefix-made"
[ -f "$made" ] && exit 0

# A prefix left half-made by an interrupted run is made again from nothing.
rm -rf "$prefix"
mkdir -p "$prefix"
# Without these overrides Wine offers to download Mono and Gecko, which nothing here needs.
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i
# The registry reaches the prefix's files only when the server ends.
wineserver -w
# Wine does not load its own fonts from /usr/share/wine/fonts; without them Tahoma falls back to
# another face.
cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/"
touch "$made"
