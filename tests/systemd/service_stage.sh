#!/usr/bin/env bash
# The Debian package built by the tree, run as a station runs it: a fresh Debian 12 root booted
# with its own systemd in systemd-nspawn, the package installed with apt, the system unit run for
# a service account, and systemctl, journalctl and node_exporter used as an operator uses them.
# Checks readiness and the status line, the status file after a stop, a stop in the middle of a
# pass, reload and SIGHUP, the watchdog's restart of a stopped program, a directory that is not
# there yet and its arrival, the journal's priorities and once-only lines, node_exporter serving
# the status file, and removal with the service running.
# Usage: service_stage.sh BUILD_DIR (as root; each run makes its root and machine name afresh).
set -euo pipefail
build_dir=$(cd "$1" && pwd)
started=$(date +%s)

say() { echo "systemd stage: $*" >&2; }
fail() {
  say "FAIL: $*"
  [ -n "${leader:-}" ] && inside journalctl --no-pager -n 60 -u swaptide@station >&2 || true
  exit 1
}

work=$(mktemp -d /var/tmp/swaptide-systemd.XXXXXX)
root="$work/root"
machine="swaptide-$(basename "$work" | tr -dc 'a-zA-Z0-9' | tail -c 12)-$$"
nspawn=
leader=
cleanup() {
  if [ -n "$nspawn" ]; then
    # systemd in the container takes SIGTERM for a clean power-off; half a minute at most.
    kill -TERM "$nspawn" 2>/dev/null || true
    (sleep 30 && kill -KILL "$nspawn" 2>/dev/null) &
    local killer=$!
    wait "$nspawn" 2>/dev/null || true
    kill "$killer" 2>/dev/null || true
  fi
  for mount in $(awk -v r="$root" 'index($2, r) == 1 {print $2}' /proc/mounts | sort -r); do
    umount -l "$mount" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Runs a command in the booted container, with a plain environment.
inside() {
  nsenter -t "$leader" -a -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}
# Runs a command in the container as the service account.
as_station() { inside runuser -u station -- env HOME=/home/station "$@"; }
# Waits until a command succeeds, `limit` seconds at most.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
unit=swaptide@station.service
property() { inside systemctl show -P "$1" "$unit"; }
# The journal's newest entry, to read what comes after it.
cursor() { inside journalctl -n 1 -o export | sed -n 's/^__CURSOR=//p'; }
# The unit's records after `cursor`, one message a line; with a syslog priority, only those of
# that priority or a graver one (journalctl's own -p finds nothing after a cursor here).
records_since() {
  inside journalctl --no-pager -q -u "$unit" -o json --after-cursor="$1" |
    python3 -c 'import json, sys
most = int(sys.argv[1])
for record in map(json.loads, sys.stdin):
    if int(record.get("PRIORITY", 6)) <= most and isinstance(record.get("MESSAGE"), str):
        print(record["MESSAGE"])' "${2:-7}"
}
# Pipes end in a grep that reads all its input: one that stops early fails the pipe (pipefail).
journal_has() { records_since "$1" | grep -F -- "$2" >/dev/null; }
reg() { as_station swaptide-reg add 'HKCU\Software\Merrowdale\swaptide' /v "$1" /t REG_SZ /d "$2" /f; }
drop() { as_station touch "$1/H-000-MSG2__-MSG2_RSS_$2"; }
renamed() { inside test -e "$1/H-000-MSG3__-MSG3_RSS_$2"; }
metric() { inside grep -qx "$1" /var/lib/swaptide-metrics/swaptide.prom; }

# The package, from the build tree, and a receiver that pauses in the middle of its files.
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/share" >/dev/null
deb=$(basename "$(ls "$work"/share/swaptide_*.deb)")
gcc -O2 -Wall -o "$work/share/pausing_writer" "$(dirname "$0")/pausing_writer.c"

# A fresh Debian 12 root from the archive this machine's apt uses.
sources=/etc/apt/sources.list.d/debian.sources
uri=$(awk '/^URIs:/ {print $2; exit}' "$sources")
keyring=$(awk '/^Signed-By:/ {print $2; exit}' "$sources")
debootstrap --variant=minbase --keyring="$keyring" \
  --include=systemd,systemd-sysv,dbus,libsystemd0,libpam-systemd,procps bookworm "$root" "$uri" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
# The archive as this machine names it, once.
rm -f "$root/etc/apt/sources.list"
cp "$sources" "$root/etc/apt/sources.list.d/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "$machine" >"$root/etc/hostname"
say "root made in $(($(date +%s) - started)) s"

setsid systemd-nspawn -D "$root" -M "$machine" --boot --register=no --keep-unit \
  --console=passive --bind="$work/share:/share" </dev/null >"$work/nspawn.log" 2>&1 &
nspawn=$!
running() {
  leader=$(ps -o pid= --ppid "$nspawn" | tr -d ' ' | head -1)
  [ -n "$leader" ] && case $(inside systemctl is-system-running 2>/dev/null) in
    running | degraded) true ;;
    *) false ;;
  esac
}
wait_for 120 running || { cat "$work/nspawn.log" >&2; fail "the container's systemd did not boot"; }
say "booted in $(($(date +%s) - started)) s"

# node_exporter's own service would listen on the host's network: it is not started.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
inside apt-get -qq update >/dev/null
inside env DEBIAN_FRONTEND=noninteractive apt-get -y -qq --no-install-recommends install \
  "/share/$deb" prometheus-node-exporter >"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log" >&2; fail "apt-get install"; }
rm "$root/usr/sbin/policy-rc.d"
say "installed in $(($(date +%s) - started)) s"

inside useradd --create-home --shell /bin/bash station
inside install -d -o station -g station /srv/received /srv/other /var/lib/swaptide-metrics
reg RSSsource /srv/received
reg StatusFile /var/lib/swaptide-metrics/swaptide.prom

# Ready, with each pass's title as its status line, and a file dropped in renamed at once.
mark=$(cursor)
inside systemctl enable --now "$unit" 2>/dev/null || fail "systemctl enable --now $unit"
[ "$(property ActiveState)" = active ] || fail "not active once started: $(property ActiveState)"
wait_for 20 sh -c "[ -n \"\$(nsenter -t $leader -a systemctl show -P StatusText $unit)\" ]" ||
  fail "no status line"
drop /srv/received 1
wait_for 20 renamed /srv/received 1 || fail "a file dropped in was not renamed"
wait_for 10 sh -c "nsenter -t $leader -a systemctl show -P StatusText $unit | grep ' UTC - 1 files renamed' >/dev/null" ||
  fail "the status line is not the pass's title: $(property StatusText)"
wait_for 10 metric 'swaptide_scanning 1' || fail "the status file does not say it scans"
records_since "$mark" | grep '^Directory /srv/received, from MSG2 to MSG3, arrivals watched' >/dev/null ||
  fail "no start-up line"

# node_exporter serves the status file, on the loopback interface and a port nobody holds.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# A unit of the container's own: a process left under nsenter would hold up its power-off.
inside systemd-run --quiet --unit=metrics-exporter prometheus-node-exporter \
  --web.listen-address="127.0.0.1:$port" --collector.textfile.directory=/var/lib/swaptide-metrics
served() { python3 -c "import urllib.request, sys
sys.stdout.write(urllib.request.urlopen('http://127.0.0.1:$port/metrics', timeout=5).read().decode())" 2>/dev/null; }
wait_for 20 served || fail "node_exporter does not answer"
served | grep -x 'swaptide_files_renamed_total 1' >/dev/null || fail "node_exporter does not serve the status file"

# What the system template gives and takes: CAP_LEASE and nothing more, no privileges to gain,
# the system read-only but for what it writes, a /tmp of its own.
pid=$(property MainPID)
status_of() { inside awk -v k="$1:" '$1 == k {print $2}' "/proc/$pid/status"; }
lease=0000000010000000
[ "$(status_of CapEff)" = "$lease" ] && [ "$(status_of CapPrm)" = "$lease" ] &&
  [ "$(status_of CapBnd)" = "$lease" ] && [ "$(status_of CapAmb)" = 0000000000000000 ] ||
  fail "capabilities: $(inside grep ^Cap "/proc/$pid/status" | tr '\n' ' ')"
[ "$(status_of NoNewPrivs)" = 1 ] || fail "NoNewPrivileges is not in force"
inside nsenter -t "$pid" -m touch /etc/swaptide-probe 2>/dev/null && fail "/etc is writable to it"
inside nsenter -t "$pid" -m touch /usr/swaptide-probe 2>/dev/null && fail "/usr is writable to it"
inside touch /tmp/swaptide-probe
inside nsenter -t "$pid" -m test -e /tmp/swaptide-probe && fail "its /tmp is the system's"
records_since "$mark" | grep -x 'Writer check for /srv/received: the kernel.s lease, on files of every owner' \
  >/dev/null || fail "the start-up line does not say the lease holds for every owner"

# Another account's receiver pausing in the middle of its files, through write(2) and through a
# mapping. An arrival is looked at only at its close, so a reload brings the whole pass that meets
# the open files once they were last written over 5 s ago: with the capability the lease keeps
# them and a reader downstream finds every new name whole; without it (a drop-in) the files'
# times hand them on half written.
inside useradd --no-create-home --shell /usr/sbin/nologin receiver
inside groupadd feed
inside usermod -aG feed receiver
inside chgrp feed /srv/received
inside chmod 2775 /srv/received
inside install -d -o receiver /srv/writers
# last_written_over_5_s_ago PATH
last_written_over_5_s_ago() {
  local written
  written=$(stat -c %Y "$1" 2>/dev/null) || return 1
  [ $(($(date +%s) - written)) -gt 5 ]
}
# writers ROUND PAUSE: both receivers' files, read as each new name appears; "whole" or "half" for
# each.
writers() {
  local mode name renamed
  for mode in write mmap; do
    inside runuser -u receiver -- /share/pausing_writer "/srv/received/H-000-MSG2__-MSG2_RSS_$1$mode" \
      "$mode" "$2" "/srv/writers/$1$mode" &
  done
  for mode in write mmap; do
    wait_for 20 last_written_over_5_s_ago "$root/srv/received/H-000-MSG2__-MSG2_RSS_$1$mode" ||
      fail "$1$mode was renamed or never written"
  done
  inside systemctl reload "$unit"
  for mode in write mmap; do
    renamed="$root/srv/received/H-000-MSG3__-MSG3_RSS_$1$mode"
    for _ in $(seq 300); do [ -e "$renamed" ] && break; sleep 0.05; done
    [ -e "$renamed" ] || fail "$1$mode was never renamed"
    if [ "$(tr -d '\0' <"$renamed")" = "begun ended" ]; then echo whole; else echo half; fi
  done
  wait
}
found=$(writers lease 7 | tr '\n' ' ')
say "another account's writers pausing 7 s (write, mmap), with CAP_LEASE: $found"
[ "$found" = "whole whole " ] || fail "a file was handed on half written with the lease"
inside mkdir -p /etc/systemd/system/swaptide@station.service.d
printf '[Service]\nAmbientCapabilities=\n' \
  >"$root/etc/systemd/system/swaptide@station.service.d/no-lease.conf"
inside systemctl daemon-reload
mark=$(cursor)
inside systemctl restart "$unit"
wait_for 10 journal_has "$mark" "Writer check for /srv/received: the kernel's lease on files of station (other users' files: 5 seconds without a write)" ||
  fail "without the capability the start-up line does not say the files' times decide"
# A longer pause, so that the reload's pass comes well within it.
found=$(writers times 15 | tr '\n' ' ')
say "the same without CAP_LEASE, pausing 15 s: $found"
[ "$found" = "half half " ] || fail "without the capability the files' times did not hand a file on early"
rm -r "$root/etc/systemd/system/swaptide@station.service.d"
inside systemctl daemon-reload
inside systemctl restart "$unit"

# systemctl reload and a SIGHUP: the settings read again in the same process, a pass at once.
pid=$(property MainPID)
reg RSSsource /srv/other
drop /srv/other 2
mark=$(cursor)
inside systemctl reload "$unit" || fail "systemctl reload"
wait_for 10 renamed /srv/other 2 || fail "the reload's pass did not come"
journal_has "$mark" "Settings read again: directory /srv/other (was /srv/received)" ||
  fail "the reload did not say what changed"
inside systemctl kill --kill-who=main -s HUP "$unit"
wait_for 10 journal_has "$mark" "Settings read again: nothing changed" || fail "SIGHUP did not reload"
[ "$(property ActiveState)" = active ] && [ "$(property MainPID)" = "$pid" ] ||
  fail "a reload or SIGHUP ended the process"

# A line said once is one record: the status file that cannot be written.
reg StatusFile /var/lib/swaptide-metrics/missing/swaptide.prom
mark=$(cursor)
inside systemctl reload "$unit"
said="Cannot write the status file /var/lib/swaptide-metrics/missing/swaptide.prom: No such file or directory; passes go on"
wait_for 10 journal_has "$mark" "$said" || fail "the status file's failure was not said"
drop /srv/other 3
wait_for 10 renamed /srv/other 3 || fail "no pass after the failure"
count=$(records_since "$mark" | grep -cxF -- "$said" || true)
[ "$count" = 1 ] || fail "the status file's failure is $count records"
records_since "$mark" 4 | grep -xF -- "$said" >/dev/null || fail "the failure is not a warning"
reg StatusFile /var/lib/swaptide-metrics/swaptide.prom
inside systemctl reload "$unit"

# A directory that is not there yet: the program stays up, says once why at warning priority,
# and renames its files as soon as it appears.
restarts=$(property NRestarts)
reg RSSsource /srv/late/rss
mark=$(cursor)
inside systemctl reload "$unit"
missing="Cannot read /srv/late/rss: No such file or directory; its files are renamed as soon as it can be read"
wait_for 10 journal_has "$mark" "$missing" || fail "the missing directory was not said"
wait_for 10 sh -c "nsenter -t $leader -a systemctl show -P StatusText $unit | grep '^Cannot read /srv/late/rss: ' >/dev/null" ||
  fail "the status line does not name the missing directory: $(property StatusText)"
wait_for 10 metric 'swaptide_directory_readable 0' || fail "the status file says it can read it"
inside install -d -o station -g station /srv/late /srv/late/rss
drop /srv/late/rss 4
wait_for 15 renamed /srv/late/rss 4 || fail "the directory's file was not renamed when it came"
[ "$(property ActiveState)" = active ] && [ "$(property NRestarts)" = "$restarts" ] ||
  fail "the missing directory restarted the service"
[ "$(records_since "$mark" 4 | grep -cxF -- "$missing" || true)" = 1 ] ||
  fail "the missing directory was said more than once"
records_since "$mark" 3 | grep . && fail "error lines for a directory that is set"

# A stop in the middle of a pass: it ends at the next entry, and the status file says it stopped.
inside systemctl stop "$unit"
inside sh -c 'cd /srv/late/rss && seq -f "H-000-MSG2__-MSG2_RSS_many%06g" 60000 | xargs runuser -u station -- touch'
inside systemctl start "$unit"
wait_for 30 sh -c "nsenter -t $leader -a sh -c 'ls -f /srv/late/rss | grep MSG3__-MSG3_RSS_many >/dev/null'" ||
  fail "the backlog's pass did not start"
inside systemctl stop "$unit"
left=$(inside sh -c 'ls -f /srv/late/rss | grep -c MSG2__-MSG2_RSS_many' || true)
[ "$left" -gt 0 ] || say "the backlog's pass ended before the stop"
[ "$(property Result)" = success ] || fail "the stop's result: $(property Result)"
metric 'swaptide_scanning 0' || fail "the status file says it scans after the stop"
metric 'swaptide_watch_up 0' || fail "the status file says it watches after the stop"

# The watchdog: a program that stops answering is ended and started again (with a short
# timeout and restart delay in a drop-in, so that the check takes seconds, not minutes).
inside mkdir -p /etc/systemd/system/swaptide@.service.d
printf '[Service]\nWatchdogSec=4\nRestartSec=1\nTimeoutAbortSec=2\n' \
  >"$root/etc/systemd/system/swaptide@.service.d/watchdog.conf"
inside systemctl daemon-reload
inside systemctl start "$unit"
pid=$(property MainPID)
restarts=$(property NRestarts)
inside kill -STOP "$pid"
wait_for 30 sh -c "[ \$(nsenter -t $leader -a systemctl show -P NRestarts $unit) -gt $restarts ]" ||
  fail "the watchdog did not restart a stopped program"
wait_for 20 sh -c "[ \$(nsenter -t $leader -a systemctl show -P ActiveState $unit) = active ]" ||
  fail "not active after the watchdog's restart"
[ "$(property MainPID)" != "$pid" ] || fail "the same process after the restart"
rm -r "$root/etc/systemd/system/swaptide@.service.d"
inside systemctl daemon-reload

# The user unit too, in the account's own service manager, kept running while nobody is logged in.
inside loginctl enable-linger station
uid=$(inside id -u station)
wait_for 30 inside test -S "/run/user/$uid/systemd/private" || fail "no user manager for station"
as_station env XDG_RUNTIME_DIR="/run/user/$uid" systemctl --user enable --now swaptide.service \
  2>/dev/null || fail "the user unit does not start"
wait_for 20 sh -c "[ \$(nsenter -t $leader -a pgrep -c -x swaptide) -eq 2 ]" ||
  fail "the user unit's program does not run beside the system unit's"

# Removal with both running leaves no copy running, and no system instance enabled; the user
# unit's link in the account's home is named.
inside env DEBIAN_FRONTEND=noninteractive apt-get -y -qq remove swaptide >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt-get remove"; }
inside pgrep -x swaptide && fail "a copy still runs after the removal"
grep -F "the user unit stays enabled for station" "$work/remove.log" >/dev/null ||
  fail "the removal does not name the user unit left enabled: $(cat "$work/remove.log")"
inside sh -c 'ls /etc/systemd/system/*/swaptide@* 2>/dev/null' && fail "an instance is still enabled"
[ "$(property LoadState)" = not-found ] || fail "systemd still knows the unit: $(property LoadState)"

say "passed in $(($(date +%s) - started)) s"
