#!/usr/bin/env bash
# at_dpi.sh DPI COMMAND...: runs COMMAND with Wine's system scale set to DPI pixels per inch
# (HKCU\Control Panel\Desktop LogPixels), then sets it back to 96. Needs WINEPREFIX.
set -euo pipefail
dpi="$1"
shift
desktop='HKCU\Control Panel\Desktop'
trap 'wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null' EXIT
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
"$@"
