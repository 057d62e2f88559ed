#!/usr/bin/env bash
# service_test.sh SWAPTIDE_EXE SERVICE_CONTROL_EXE KEY_LOCK_EXE: Swaptide.exe -service under Wine's
# service control manager, registered with sc as the installer registers it: it runs, renames a
# file landing in the directory its machine settings name, reads its settings again on word that
# they changed (and renames in the new directory), stops on sc stop; a close that cannot save the
# settings is an error in the Event Log and a failure; with no directory set it stops with its own
# exit code 6, which the recovery actions count as a failure. Started by hand, -service says it is
# for the control manager and ends with status 1. Needs DISPLAY and WINEPREFIX.
set -euo pipefail
exe="$1"
control="$2"
key_lock="$3"
subkey='Software\Merrowdale\Swaptide'
key="HKLM\\$subkey"
work=$(mktemp -d)
cleanup() {
  wine sc stop Swaptide >/dev/null 2>&1 || true
  wine sc delete Swaptide >/dev/null 2>&1 || true
  wine "$key_lock" unlock "$subkey" >/dev/null 2>&1 || true
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/window_steps.sh"

query() { wine sc query Swaptide 2>/dev/null | tr -d '\r'; }
service_is() { query | grep -q "STATE *: *[0-9]* *$1"; }
windows_path() { echo "Z:${1//\//\\}"; }

# lands_and_is_renamed WHAT DIRECTORY NAME
lands_and_is_renamed() {
  touch "$2/H-000-MSG2__-MSG2_RSS_$3"
  wait_for "$1: the file that landed renamed" 30 [ -e "$2/H-000-MSG3__-MSG3_RSS_$3" ]
}

# Services run under Wine's services.exe, which ends with the session: it stays up until the
# display script ends it.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p

cp "$exe" "$work/Swaptide.exe"
mkdir "$work/received" "$work/elsewhere"
# Wine keeps no Event Log to read back: it writes each event as a line of its eventlog debug
# channel, an error event as "err:eventlog", a warning as "warn:", information as "trace:". The
# session's first program starts services.exe, which the services inherit these lines from.
events="$work/events"
WINEDEBUG=-all,+eventlog wine reg add "$key" /v RSSsource /t REG_SZ \
  /d "$(windows_path "$work/received")" /f >/dev/null 2>"$events"
wine sc create Swaptide binpath= "\"$(windows_path "$work/Swaptide.exe")\" -service" \
  start= demand >/dev/null
wine sc start Swaptide >/dev/null
wait_for "the service running" 30 service_is RUNNING
lands_and_is_renamed "the service" "$work/received" first

# Word that the settings changed: the new directory is scanned, and the service keeps running.
wine reg add "$key" /v RSSsource /t REG_SZ /d "$(windows_path "$work/elsewhere")" /f >/dev/null
wine "$control" Swaptide paramchange || fail "the service did not take PARAMCHANGE: status $?"
lands_and_is_renamed "the service after PARAMCHANGE" "$work/elsewhere" moved
service_is RUNNING || fail "not running after PARAMCHANGE: $(query)"

wine sc stop Swaptide >/dev/null
wait_for "the service stopped" 30 service_is STOPPED
query | grep -q 'WIN32_EXIT_CODE *: *0 ' || fail "a stop is no success: $(query)"
# The settings the close wrote are the machine's.
wine reg query "$key" /v FormClientWidth >/dev/null || fail "the service's close wrote no settings"

# The key locked against writes while the service runs (a value the close has to write missing
# from it): the close says which values it could not save and why, in the system's words, as an
# error event, and the service stops with a failure.
wine reg delete "$key" /v FormClientWidth /f >/dev/null
wine sc start Swaptide >/dev/null
wait_for "the service running again" 30 service_is RUNNING
wine "$key_lock" lock "$subkey" || fail "the key was not locked: status $?"
wine sc stop Swaptide >/dev/null
wait_for "the service stopped unsaved" 30 service_is STOPPED
wine "$key_lock" unlock "$subkey" || fail "the key was not unlocked: status $?"
query | grep -q 'SERVICE_EXIT_CODE *: *1 ' || fail "a close that did not save is no failure: $(query)"
grep -q '^[0-9a-f]*:err:eventlog:ReportEventW L"Cannot save the settings (not saved: [^)]*FormClientWidth): create: Access' \
  "$events" || fail "no error event for the settings not saved: $(grep -a eventlog "$events")"

# No directory set: the service ends with its own exit code 6.
wine reg delete "$key" /v RSSsource /f >/dev/null
wine sc start Swaptide >/dev/null
wait_for "the service stopped without a directory" 30 service_is STOPPED
query | grep -q 'WIN32_EXIT_CODE *: *1066 ' || fail "no service-specific failure: $(query)"
query | grep -q 'SERVICE_EXIT_CODE *: *6 ' || fail "not exit code 6: $(query)"

# Started by hand, it only says in a box what -service is for, and ends with status 1.
wine "$work/Swaptide.exe" -service >/dev/null 2>&1 &
by_hand=$!
wait_for_window '^Swaptide$' 300 >/dev/null || fail "no box for -service started by hand"
dismiss_box '^Swaptide$' || fail "the box for -service did not go"
status=0
wait "$by_hand" || status=$?
[ "$status" -eq 1 ] || fail "-service by hand ended with status $status"
echo PASS
