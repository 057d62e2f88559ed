#!/usr/bin/env bash
# windows_installer_test.sh SETUP_EXE: installs silently into the Wine prefix with /AUTOSTART,
# starts the installed program from its Startup shortcut's command, installs over it and
# uninstalls while it runs: each closes it the normal way first, so that it writes its settings;
# a copy that does not close stops the uninstall, which then removes nothing. The last uninstall
# removes program, shortcuts and uninstall entry; the user's settings stay. Needs DISPLAY and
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

# start_installed: starts the installed program as its Startup shortcut does, with a directory
# to scan, and waits until it has scanned and minimised itself; sets program.
received="$(mktemp -d)"
wine reg add "$settings_key" /v RSSsource /t REG_SZ /d "Z:${received//\//\\}" /f >/dev/null
start_installed() {
  touch "$received/H-000-MSG2__-MSG2_RSS_a"
  wine reg delete "$settings_key" /v FormState /f >/dev/null 2>&1 || true
  wine "C:\\Program Files\\Swaptide\\Swaptide.exe" -start -min >/dev/null 2>&1 &
  program=$!
  for _ in $(seq 100); do
    [ -e "$received/H-000-MSG3__-MSG3_RSS_a" ] && break
    sleep 0.1
  done
  [ -e "$received/H-000-MSG3__-MSG3_RSS_a" ] || fail "the installed program did not scan"
  rm "$received/H-000-MSG3__-MSG3_RSS_a"
  # The pause after -start, then -min.
  sleep 1.5
}

# closed_normally WHAT: the running program ended with status 0 after writing its settings, the
# minimised state among them.
closed_normally() {
  local status=0
  for _ in $(seq 150); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  ! kill -0 "$program" 2>/dev/null || fail "$1: the program is still running"
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status"
  wine reg query "$settings_key" /v FormState | grep -q 'REG_DWORD *0x1' ||
    fail "$1: the program's settings were not written on closing"
}

# Installing over a running copy closes it first, the normal way.
start_installed
wine "$setup" /S || fail "installing over a running copy: status $?"
closed_normally "installing over a running copy"
[ -f "$installed/Swaptide.exe" ] || fail "Swaptide.exe not installed over the running copy"

# A copy that does not answer (stopped) is left running, and the uninstaller says it failed and
# removes nothing. _?= (which takes no quotes, so the short name) runs it in place, so that its
# exit status is its own.
start_installed
kill -STOP "$program"
status=0
wine "$installed/uninstall.exe" /S '_?=C:\PROGRA~1\Swaptide' || status=$?
kill -CONT "$program"
[ "$status" -ne 0 ] || fail "uninstalling with a copy that does not close reported success"
[ -f "$installed/Swaptide.exe" ] || fail "Swaptide.exe removed while it ran"
[ -f "$installed/uninstall.exe" ] || fail "the uninstaller removed itself while Swaptide ran"
[ -f "$menu/Swaptide.lnk" ] || fail "the Start-menu shortcut removed while Swaptide ran"
wine reg query "$uninstall_key" /v UninstallString >/dev/null ||
  fail "the uninstall entry removed while Swaptide ran"
# Once it answers again it takes the close it was sent.
closed_normally "a copy stopped during the uninstall"

# As Apps & features runs it, with the program running: the uninstaller closes it the normal way,
# hands over to a copy of itself and returns.
start_installed
wine "$installed/uninstall.exe" /S
closed_normally "uninstalling"
for _ in $(seq 150); do
  [ -e "$installed" ] || break
  sleep 0.1
done
rm -rf "$received"
[ ! -e "$installed/Swaptide.exe" ] || fail "Swaptide.exe left behind"
[ ! -e "$menu/Swaptide.lnk" ] || fail "Start-menu shortcut left behind"
[ ! -e "$menu/StartUp/Swaptide.lnk" ] || fail "Startup shortcut left behind"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "uninstall entry left behind"
wine reg query "$settings_key" /v RSSsource >/dev/null || fail "the user's settings were removed"
wine reg delete "$settings_key" /f >/dev/null
echo "PASS"
