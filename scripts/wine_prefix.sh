#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX names, once: the Windows tests run inside it.
set -euo pipefail

prefix="${WINEPREFIX:?WINEPREFIX names the prefix to make}"
made="$prefix/swaptide-prefix-made"
[ -f "$made" ] && exit 0

# A prefix left half-made by an interrupted run is made again from nothing.
rm -rf "$prefix"
mkdir -p "$prefix"
# Wine links the prefix's Desktop and Documents to the home's and puts menu entries for what is
# installed there into it: the prefix gets a home of its own, and no menu entries are made.
export HOME="$prefix/home"
mkdir -p "$HOME"
# Without the other overrides Wine offers to download Mono and Gecko, which nothing here needs.
# Debian's 64-bit Wine alone has no 32-bit side, so wineboot's start of the 32-bit rundll32
# always fails ("failed to open ...syswow64\rundll32.exe": c0000135), harmlessly; that line is
# left out.
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wineboot -i \
  2> >(grep -vF 'syswow64\rundll32.exe' >&2)
# The registry reaches the prefix's files only when the server ends.
wineserver -w
# Wine does not load its own fonts from /usr/share/wine/fonts; without them Tahoma falls back to
# another face.
cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/"
touch "$made"
