#!/usr/bin/env bash
# windows_installer_test.sh SETUP_EXE: the installer and uninstaller as a station runs them, in the
# Wine prefix. A silent install with /AUTOSTART; an upgrade over a running copy closes it the
# normal way (it writes its settings) and starts it again with its own command line; /SERVICE
# registers the Swaptide service, which starts, renames what lands in the directory its machine
# settings name and stops on `sc stop`, and an upgrade leaves it running; the registered quiet
# uninstall against a copy that does not answer returns a failure, removes nothing and leaves the
# copy scanning; against one that answers it removes program, shortcuts, service and uninstall
# entry, and the settings stay. Needs DISPLAY and WINEPREFIX.
set -euo pipefail
setup="$1"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Swaptide"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Swaptide'
settings_key='HKCU\Software\Merrowdale\Swaptide'
service_key='HKLM\Software\Merrowdale\Swaptide'
event_source_key='HKLM\System\CurrentControlSet\Services\EventLog\Application\Swaptide'
received="$(mktemp -d)"
scratch="$(mktemp -d)"
cleanup() {
  wine sc stop Swaptide >/dev/null 2>&1 || true
  wine taskkill /im Swaptide.exe >/dev/null 2>&1 || true
  wine sc delete Swaptide >/dev/null 2>&1 || true
  wine reg delete "$service_key" /f >/dev/null 2>&1 || true
  rm -rf "$received" "$scratch"
}
trap cleanup EXIT

source "$(dirname "$0")/../win32/window_steps.sh"

# Services run under Wine's services.exe, which ends with the session: the session stays up
# until the display script ends it.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p

windows_received="Z:${received//\//\\}"
wine reg add "$settings_key" /v RSSsource /t REG_SZ /d "$windows_received" /f >/dev/null

# renamed NAME: NAME has landed and been renamed to the MSG3 name.
renamed() { [ -e "$received/H-000-MSG3__-MSG3_RSS_$1" ] && [ ! -e "$received/H-000-MSG2__-MSG2_RSS_$1" ]; }

# lands_and_is_renamed WHAT NAME: a file lands in the directory and a running copy or the service
# renames it.
lands_and_is_renamed() {
  touch "$received/H-000-MSG2__-MSG2_RSS_$2"
  wait_for "$1: the file that landed renamed" 30 renamed "$2"
  rm "$received/H-000-MSG3__-MSG3_RSS_$2"
}

# copies_running ARGUMENTS: how many copies of the installed program run in this prefix with
# ARGUMENTS after their name (a process's arguments are its Windows command line).
copies_running() {
  local pid count=0
  for pid in $(pgrep -f 'Swaptide\.exe' || true); do
    grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null || continue
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null |
      grep -qE "^C:.Program Files.Swaptide.Swaptide\.exe $1 *$" && count=$((count + 1))
  done
  echo "$count"
}

# start_installed: starts the installed program scanning, minimised and watching, and waits until
# it has scanned and minimised itself; sets program.
start_installed() {
  wine reg delete "$settings_key" /v FormState /f >/dev/null 2>&1 || true
  wine "C:\\Program Files\\Swaptide\\Swaptide.exe" -start -min -watch >/dev/null 2>&1 &
  program=$!
  lands_and_is_renamed "the installed program" started
  # The pause after -start, then -min.
  sleep 1.5
}

# closed_normally WHAT: the program started last ended with status 0 after writing its settings,
# the minimised state among them.
closed_normally() {
  wait_for "$1: the program ended" 30 eval '! kill -0 "$program" 2>/dev/null'
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status"
  wine reg query "$settings_key" /v FormState | grep -q 'REG_DWORD *0x1' ||
    fail "$1: the program's settings were not written on closing"
}

# service_state: the service's state as sc names it, or nothing where there is no service.
service_state() { wine sc query Swaptide 2>/dev/null | sed -n 's/.*STATE *: *[0-9]* *//p' | tr -d '\r '; }
service_is() { [ "$(service_state)" = "$1" ]; }

# registered_quiet_uninstall: runs the uninstall entry's QuietUninstallString as it stands, as a
# script that waits for it and passes its status through.
registered_quiet_uninstall() {
  local command
  command=$(wine reg query "$uninstall_key" /v QuietUninstallString |
    sed -n 's/.*REG_SZ *//p' | tr -d '\r')
  printf '%s\r\nexit /b %%ERRORLEVEL%%\r\n' "$command" >"$scratch/uninstall.bat"
  wine cmd /c "Z:${scratch//\//\\}\\uninstall.bat"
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
service_is "" || fail "a service registered without /SERVICE"

# An upgrade over a running copy closes it the normal way, and starts it again with its own
# command line, scanning.
start_installed
wine "$setup" /S || fail "installing over a running copy: status $?"
closed_normally "installing over a running copy"
# The installer starts the copy again and ends without waiting for it to come up.
copy_started_again() {
  [ "$(copies_running '-start -min -watch')" -eq 1 ] && return 0
  (($(date +%s) - upgraded_at < 30)) && return 1
  echo "copies of the program running after the upgrade:" >&2
  pgrep -af 'Swaptide\.exe' >&2 || echo "  none" >&2
  return 1
}
upgraded_at=$(date +%s)
wait_for "the copy closed by the upgrade started again with its command line" 31 copy_started_again
lands_and_is_renamed "the copy started again by the upgrade" upgraded
wine taskkill /im Swaptide.exe >/dev/null
wait_for "the copy started again closed" 30 eval '[ "$(copies_running ".*")" -eq 0 ]'

# The service: registered, started, renaming what lands under the machine's settings, its event
# source registered; it stops on sc stop, and an upgrade leaves it running.
wine reg add "$service_key" /v RSSsource /t REG_SZ /d "$windows_received" /f >/dev/null
wine "$setup" /S /SERVICE || fail "installing the service: status $?"
wait_for "the service running" 30 service_is RUNNING
wine reg query "$event_source_key" /v EventMessageFile | grep -q 'Swaptide.exe' ||
  fail "the service's event source is not registered"
lands_and_is_renamed "the service" service
wine "$setup" /S || fail "installing over the running service: status $?"
wait_for "the service running after the upgrade" 30 service_is RUNNING
lands_and_is_renamed "the service after the upgrade" service_upgraded
wine sc stop Swaptide >/dev/null
wait_for "the service stopped" 30 service_is STOPPED
wine sc start Swaptide >/dev/null
wait_for "the service running again" 30 service_is RUNNING

# A copy that does not answer (stopped) is sent nothing and left running; the registered quiet
# uninstall says it failed and removes nothing, the service keeps running; the copy, once it
# answers again, goes on scanning.
start_installed
kill -STOP "$program"
status=0
registered_quiet_uninstall || status=$?
kill -CONT "$program"
[ "$status" -ne 0 ] || fail "the registered quiet uninstall reported success with a copy that does not answer"
[ -f "$installed/Swaptide.exe" ] || fail "Swaptide.exe removed while it ran"
[ -f "$installed/uninstall.exe" ] || fail "the uninstaller removed itself while Swaptide ran"
[ -f "$menu/Swaptide.lnk" ] || fail "the Start-menu shortcut removed while Swaptide ran"
wine reg query "$uninstall_key" /v UninstallString >/dev/null ||
  fail "the uninstall entry removed while Swaptide ran"
wait_for "the service running after the failed uninstall" 30 service_is RUNNING
sc_stop_status=0
wine sc stop Swaptide >/dev/null || sc_stop_status=$?
[ "$sc_stop_status" -eq 0 ] || fail "the service did not take sc stop"
wait_for "the service stopped" 30 service_is STOPPED
kill -0 "$program" 2>/dev/null || fail "the copy that did not answer was closed after all"
lands_and_is_renamed "the copy left running" thawed

# As Apps & features runs it, with the copy running: it is closed the normal way, and the
# registered quiet uninstall removes everything and says so.
wine sc start Swaptide >/dev/null
wait_for "the service running again" 30 service_is RUNNING
registered_quiet_uninstall || fail "the registered quiet uninstall failed: status $?"
closed_normally "uninstalling"
# The uninstaller's own file goes the moment it has ended.
wait_for "the installation folder removed" 30 eval '[ ! -e "$installed" ]'
! compgen -G "$WINEPREFIX/drive_c/users/*/AppData/Local/Temp/ns*.exe" >/dev/null ||
  echo "left until the next restart: $(compgen -G "$WINEPREFIX/drive_c/users/*/AppData/Local/Temp/ns*.exe")"
[ ! -e "$menu/Swaptide.lnk" ] || fail "Start-menu shortcut left behind"
[ ! -e "$menu/StartUp/Swaptide.lnk" ] || fail "Startup shortcut left behind"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "uninstall entry left behind"
service_is "" || fail "the service left behind: $(service_state)"
! wine reg query "$event_source_key" >/dev/null 2>&1 || fail "the event source left behind"
wine reg query "$settings_key" /v RSSsource >/dev/null || fail "the user's settings were removed"
wine reg query "$service_key" /v RSSsource >/dev/null || fail "the service's settings were removed"
wine reg delete "$settings_key" /f >/dev/null
echo "PASS"
