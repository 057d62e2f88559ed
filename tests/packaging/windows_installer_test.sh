#!/usr/bin/env bash
# windows_installer_test.sh SETUP_EXE: installs silently into the Wine prefix with /AUTOSTART,
# starts the installed program from its Startup shortcut's command, and uninstalls silently:
# program, shortcuts and uninstall entry go, the user's settings stay. Needs DISPLAY and
# WINEPREFIX.
set -euo pipefail
setup="$1"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Swaptide"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Swaptide'
settings_key='HKCU\Software\Merrowdale\Swaptide'
trap 'wine taskkill /im Swaptide.exe >/dev/null 2>&1 || true' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

wine "$setup" /S /AUTOSTART
[ -f "$installed/Swaptide.exe" ] || fail "Swaptide.exe not installed"
[ -f "$menu/Swaptide.lnk" ] || fail "no Start-menu shortcut"
[ -f "$menu/StartUp/Swaptide.lnk" ] || fail "no Startup shortcut"
# The shortcut's arguments are stored as UTF-16 inside the link.
strings -e l "$menu/StartUp/Swaptide.lnk" | grep -qx -- '-start -min' ||
  fail "the Startup shortcut does not pass -start -min"
wine reg query "$uninstall_key" /v UninstallString | grep -q 'uninstall.exe' ||
  fail "no uninstall entry"

# Started as the Startup shortcut starts it, with a directory to scan: it scans and minimises.
received="$(mktemp -d)"
touch "$received/H-000-MSG2__-MSG2_RSS_a"
wine reg add "$settings_key" /v RSSsource /t REG_SZ /d "Z:${received//\//\\}" /f >/dev/null
wine "C:\\Program Files\\Swaptide\\Swaptide.exe" -start -min >/dev/null 2>&1 &
program=$!
for _ in $(seq 100); do
  [ -e "$received/H-000-MSG3__-MSG3_RSS_a" ] && break
  sleep 0.1
done
[ -e "$received/H-000-MSG3__-MSG3_RSS_a" ] || fail "the installed program did not scan"
wine taskkill /im Swaptide.exe >/dev/null
wait "$program" || fail "the installed program ended with status $?"
rm -rf "$received"

# As Apps & features runs it: the uninstaller hands over to a copy of itself and returns.
wine "$installed/uninstall.exe" /S
for _ in $(seq 150); do
  [ -e "$installed" ] || break
  sleep 0.1
done
[ ! -e "$installed/Swaptide.exe" ] || fail "Swaptide.exe left behind"
[ ! -e "$menu/Swaptide.lnk" ] || fail "Start-menu shortcut left behind"
[ ! -e "$menu/StartUp/Swaptide.lnk" ] || fail "Startup shortcut left behind"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "uninstall entry left behind"
wine reg query "$settings_key" /v RSSsource >/dev/null || fail "the user's settings were removed"
wine reg delete "$settings_key" /f >/dev/null
echo "PASS"
