"""What the downstream tests share: the names a receiver gives its files and a copy of the program
started as a station runs it, with a store of its own."""

import ctypes
import os
import signal
import subprocess
import threading

PR_SET_PDEATHSIG = 1


def name(satellite, index):
    return f"H-000-{satellite}__-{satellite}_RSS____-IR_108___-{index:06d}___-202401010005-__"


def start_copy(swaptide, swaptide_reg, home, directory, pinned_to=None):
    """Starts `swaptide -start -watch` on `directory` with its store under `home`, on the one CPU
    `pinned_to` if given. Returns the process, the list its printed lines are gathered into and
    the thread that gathers them."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_STATE_HOME=os.path.join(home, "state"),
               SWAPTIDE_REGISTRY_DIR=os.path.join(home, "registry"))
    key = "HKCU\\Software\\Merrowdale\\" + os.path.basename(swaptide)
    subprocess.run([swaptide_reg, "add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", directory,
                    "/f"], env=env, check=True, stdout=subprocess.DEVNULL)
    def prepare():
        # Ends with the test, however the test ends.
        ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
        if pinned_to is not None:
            os.sched_setaffinity(0, {pinned_to})

    program = subprocess.Popen([swaptide, "-start", "-watch"], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, preexec_fn=prepare)
    printed = []
    reader = threading.Thread(target=lambda: printed.extend(program.stdout), daemon=True)
    reader.start()
    return program, printed, reader


def stop_copies(copies):
    """Each prints what it has renamed before it ends on SIGTERM."""
    for program, _, _ in copies:
        program.terminate()
    for program, _, reader in copies:
        program.wait(30)
        reader.join(30)
