#!/usr/bin/env bash
# arrival_latency.sh SWAPTIDE_EXE [COUNT] [WATCH_SWITCH]: under Wine, the time from a file copied
# into the directory from the Linux side (10 KB, written in place) to its new name appearing, with
# the program started with -start and WATCH_SWITCH (-watch unless given; "" for none). COUNT
# files (20), one at a time, 1 to 3 s apart. Prints each latency and the median, fastest and
# slowest. Needs DISPLAY and WINEPREFIX: run it under scripts/wine_display.sh.
set -euo pipefail
exe="$1"
count="${2:-20}"
watch="${3--watch}"
key='HKCU\Software\Merrowdale\Swaptide'
# On the disk, as a station's directory is, not on a tmpfs.
work=$(mktemp -d "${TMPDIR:-/tmp}/swaptide-wine-arrivals.XXXXXX")
trap 'wine taskkill /im Swaptide.exe >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

# A copy under the installed name, so that the key is the program's own.
cp "$exe" "$work/Swaptide.exe"
mkdir "$work/received"
head -c 10240 /dev/urandom >"$work/source"
wine reg add "$key" /v RSSsource /t REG_SZ /d "Z:${work//\//\\}\\received" /f >/dev/null
wine "$work/Swaptide.exe" -start $watch >/dev/null 2>&1 &

# The first pass has run, and with it the watch has been set up.
for _ in $(seq 300); do
  xdotool search --onlyvisible --name 'UTC - no files found$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --onlyvisible --name 'UTC - no files found$' >/dev/null || {
  echo "no first pass" >&2
  exit 1
}

python3 - "$work" "$count" <<'PYTHON'
import os, shutil, statistics, sys, time

work, count = sys.argv[1], int(sys.argv[2])
latencies = []
for i in range(count):
    old = f"{work}/received/H-000-MSG2__-MSG2_RSS_copy-{i:03d}"
    new = old.replace("MSG2", "MSG3")
    shutil.copyfile(f"{work}/source", old)
    copied = time.monotonic()
    while not os.path.exists(new):
        if time.monotonic() - copied > 90:
            sys.exit(f"{new} did not appear within 90 s")
        time.sleep(0.002)
    latencies.append(time.monotonic() - copied)
    print(f"{i}: {latencies[-1]:.3f} s", flush=True)
    time.sleep(1 + (i % 5) * 0.5)
print(f"median {statistics.median(latencies):.3f} s, fastest {min(latencies):.3f} s, "
      f"slowest {max(latencies):.3f} s, {count} files")
PYTHON
