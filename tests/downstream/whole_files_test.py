#!/usr/bin/python3
"""A receiving station as it runs: receivers write each file in place over about two seconds
(open, write in pieces, close), the program renames with -start -watch, and a reader downstream
takes each new name the moment it appears, as watch-folder tools do (watchdog's observer, which
reads inotify here). Every file the reader gets must be whole.

Usage: whole_files_test.py SWAPTIDE SWAPTIDE_REG
"""

import os
import subprocess
import sys
import tempfile
import threading
import time

from watchdog.events import FileSystemEventHandler
from watchdog.observers import Observer

FILES = 20
PIECES = 20  # of 16,000 bytes each: 320,000 bytes a file
PIECE = 16000
TIMEOUT = 60


def content(index):
    return b"".join(bytes([(index + piece) % 256]) * PIECE for piece in range(PIECES))


def name(satellite, index):
    return f"H-000-{satellite}__-{satellite}_RSS____-IR_108___-{index:06d}___-202401010005-__"


class Reader(FileSystemEventHandler):
    """Reads each file as soon as it appears under the name downstream waits for."""

    def __init__(self, directory):
        self.directory = directory
        self.got = {}
        self.seen = {}  # monotonic time each was taken at
        self.done = threading.Condition()

    def take(self, path):
        base = os.path.basename(path)
        if not base.startswith("H-000-MSG3__-MSG3_RSS_") or base in self.got:
            return
        with open(path, "rb") as taken:
            data = taken.read()
        with self.done:
            self.got[base] = data
            self.seen[base] = time.monotonic()
            self.done.notify_all()

    def on_moved(self, event):
        self.take(event.dest_path)

    def on_created(self, event):
        self.take(event.src_path)


def write_in_place(directory, index, closed):
    with open(os.path.join(directory, name("MSG2", index)), "wb", buffering=0) as received:
        for piece in range(PIECES):
            received.write(content(index)[piece * PIECE:(piece + 1) * PIECE])
            # A receiver's pace: the file takes about two seconds to arrive.
            time.sleep(0.1)
    closed[name("MSG3", index)] = time.monotonic()


def main():
    swaptide, swaptide_reg = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as directory:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   SWAPTIDE_REGISTRY_DIR=os.path.join(home, "registry"))
        key = "HKCU\\Software\\Merrowdale\\" + os.path.basename(swaptide)
        subprocess.run([swaptide_reg, "add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d",
                        directory, "/f"], env=env, check=True, stdout=subprocess.DEVNULL)
        reader = Reader(directory)
        observer = Observer()
        observer.schedule(reader, directory)
        observer.start()
        program = subprocess.Popen([swaptide, "-start", "-watch"], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        printed = []
        printer = threading.Thread(target=lambda: printed.extend(program.stdout), daemon=True)
        printer.start()
        try:
            # Its first pass has run once the title says so.
            deadline = time.monotonic() + TIMEOUT
            while not any(b"no files found" in line for line in printed):
                if time.monotonic() > deadline or program.poll() is not None:
                    sys.exit("the program printed no first pass: %r" % printed)
                time.sleep(0.05)
            closed = {}
            writers = [threading.Thread(target=write_in_place, args=(directory, i, closed))
                       for i in range(FILES)]
            for i, writer in enumerate(writers):
                writer.start()
                time.sleep(0.05)  # arrivals spread as a receiver's are
            for writer in writers:
                writer.join()
            with reader.done:
                if not reader.done.wait_for(lambda: len(reader.got) == FILES, TIMEOUT):
                    sys.exit("the reader got %d of %d files" % (len(reader.got), FILES))
        finally:
            program.terminate()
            program.wait(30)
            observer.stop()
            observer.join()
        half = [base for base, data in reader.got.items()
                if data != content(int(base.split("-")[-3].strip("_")))]
        errors = [line for line in printed if b"Error with: " in line or b"UTC - error" in line]
        waits = sum(1 for line in printed if line.startswith(b"Still being written: "))
        latencies = sorted(reader.seen[base] - closed[base] for base in reader.seen)
        print("%d files, %d handed on half written; %d lines of files still being written; "
              "from the close to the new name: median %.3f s, slowest %.3f s"
              % (FILES, len(half), waits, latencies[len(latencies) // 2], latencies[-1]))
        if half:
            sys.exit("handed on half written: %s" % ", ".join(sorted(half)))
        if errors:
            sys.exit("errors printed: %r" % errors)


if __name__ == "__main__":
    main()
