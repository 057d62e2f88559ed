#!/usr/bin/python3
"""Two copies of the program with -start -watch on one directory, each with a store of its own,
while 300 received files are moved in, in bursts: each file is renamed once, by one copy or the
other, with its content, and neither copy reports an error for a file the other renamed first.

Usage: two_copies_test.py SWAPTIDE SWAPTIDE_REG
"""

import os
import sys
import tempfile
import time

from station import name, start_copy, stop_copies

FILES = 300
BURST = 30
TIMEOUT = 60


def main():
    swaptide, swaptide_reg = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        directory = os.path.join(scratch, "received")
        arriving = os.path.join(scratch, "arriving")  # same file system: a rename moves them in
        os.mkdir(directory)
        os.mkdir(arriving)
        copies = [start_copy(swaptide, swaptide_reg, os.path.join(scratch, home), directory)
                  for home in ("first", "second")]
        try:
            deadline = time.monotonic() + TIMEOUT
            while not all(any(b"no files found" in line for line in printed)
                          for _, printed, _ in copies):
                if time.monotonic() > deadline:
                    sys.exit("a copy printed no first pass")
                time.sleep(0.05)
            for start in range(0, FILES, BURST):
                for index in range(start, start + BURST):
                    path = os.path.join(arriving, name("MSG2", index))
                    with open(path, "w") as received:
                        received.write(str(index))
                    os.rename(path, os.path.join(directory, name("MSG2", index)))
                time.sleep(0.3)  # a burst each time both copies may be in a pass
            expected = {name("MSG3", index) for index in range(FILES)}
            while set(os.listdir(directory)) != expected:
                if time.monotonic() > deadline:
                    sys.exit("not all renamed: %d left" % len(set(os.listdir(directory)) - expected))
                time.sleep(0.05)
        finally:
            stop_copies(copies)
        for index in range(FILES):
            with open(os.path.join(directory, name("MSG3", index))) as renamed:
                if renamed.read() != str(index):
                    sys.exit("content lost: %s" % name("MSG3", index))
        lines = [line for _, printed, _ in copies for line in printed]
        renames = sum(1 for line in lines if b" => " in line and not line.startswith(b"Error"))
        gone = sum(1 for line in lines if line.startswith(b"Gone since the listing: "))
        errors = [line for line in lines if b"Error with: " in line or b"UTC - error" in line]
        print("%d renames between the two copies, %d entries gone since a listing, %d errors"
              % (renames, gone, len(errors)))
        if errors:
            sys.exit("errors printed: %r" % errors[:5])
        if renames != FILES:
            sys.exit("%d rename lines for %d files" % (renames, FILES))


if __name__ == "__main__":
    main()
