#!/usr/bin/python3
"""Copies of the program sharing one received directory on the file systems a station mounts:
NTFS (ntfs-3g) and exFAT (exfat-fuse, on a loop device) from images, an SFTP share (an sshd of
its own on 127.0.0.1, mounted with sshfs) and an SMB share (an smbd of its own on 127.0.0.1,
mounted with smbnetfs). On each, two and then four copies, all pinned to one CPU so that their
renames interleave, start together on a backlog of received files while a reader downstream
opens each new name as soon as it shows. Afterwards every file stands once, under its new name,
with its content; no copy printed an error; the reader read every file whole; the mount is still
alive. First it measures what each mount offers a rename, and prints it.

Usage: mount_copies_test.py SWAPTIDE SWAPTIDE_REG [FILES]
Ends with 77 (skipped) where this machine cannot mount (not root, no /dev/fuse).
"""

import contextlib
import ctypes
import errno
import fcntl
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from station import name, start_copy, stop_copies

FILES = int(sys.argv[3]) if len(sys.argv) > 3 else 1500
TIMEOUT = 240  # seconds for one round; a round takes a few on these mounts
SKIPPED = 77

libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD = -100
RENAME_NOREPLACE = 1
F_SETLEASE = 1024
IN_CREATE, IN_MOVED_TO = 0x100, 0x80
PR_SET_PDEATHSIG = 1


def content(index):
    return (b"%06d " % index) * (20 + index % 60)


def die_with_parent():
    """In a child before it runs its program: SIGKILL when this test ends, however it ends."""
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def free_port():
    # Another program may take it before the server binds it: the server then fails to start,
    # which the caller sees and retries.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(condition, what, timeout=20):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError("timed out waiting for " + what)
        time.sleep(0.05)


def run(*command):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def unmount(point):
    for _ in range(100):
        if not os.path.ismount(point):
            return
        if subprocess.run(["fusermount", "-u", point], stderr=subprocess.DEVNULL).returncode == 0:
            return
        time.sleep(0.1)
    subprocess.run(["umount", "-l", point], stderr=subprocess.DEVNULL)


@contextlib.contextmanager
def serving(command, log):
    """A server process of ours, ended by its id on the way out, or by the kernel if this test is
    killed first (the test's own mount namespace then goes with its last process)."""
    with open(log, "wb") as output:
        server = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output,
                                  stderr=subprocess.STDOUT, start_new_session=True,
                                  preexec_fn=die_with_parent)
    try:
        yield server
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(server.pid, signal.SIGTERM)
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(server.pid, signal.SIGKILL)
            server.wait()


@contextlib.contextmanager
def fuse_mounted(command, point, log):
    """`command`, a FUSE program kept in the foreground, mounting `point`; unmounted on the way
    out, which ends it."""
    with serving(command, log) as program:
        try:
            wait_for(lambda: os.path.ismount(point) or program.poll() is not None, point)
            if not os.path.ismount(point):
                raise RuntimeError("%s: %s" % (command[0], open(log, errors="replace").read()))
            yield
        finally:
            unmount(point)
            with contextlib.suppress(subprocess.TimeoutExpired):
                program.wait(10)


@contextlib.contextmanager
def image_mount(scratch, kind):
    image, point = os.path.join(scratch, "image"), os.path.join(scratch, "mount")
    os.mkdir(point)
    with open(image, "wb") as made:
        made.truncate(256 << 20)  # sparse
    if kind == "ntfs":
        run("/usr/sbin/mkntfs", "--quiet", "--fast", "--force", image)
        with fuse_mounted(["/usr/bin/ntfs-3g", "-o", "no_detach", image, point], point,
                          os.path.join(scratch, "ntfs-3g.log")):
            yield point, point
        return
    run("/usr/sbin/mkfs.exfat", image)
    # exfat-fuse needs a block device; another program may take a free one first.
    for attempt in range(10):
        found = subprocess.run(["losetup", "--find", "--show", image], capture_output=True,
                               text=True)
        if found.returncode == 0:
            break
        time.sleep(0.2)
    else:
        raise RuntimeError("no loop device: " + found.stderr)
    device = found.stdout.strip()
    try:
        # -d keeps it in the foreground, and logs each request.
        with fuse_mounted(["/usr/sbin/mount.exfat-fuse", "-d", device, point], point, os.devnull):
            yield point, point
    finally:
        subprocess.run(["losetup", "-d", device], stderr=subprocess.DEVNULL)


@contextlib.contextmanager
def sftp_mount(scratch):
    keys = os.path.join(scratch, "keys")
    os.mkdir(keys, 0o700)
    for key in ("host", "client"):
        run("ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", os.path.join(keys, key))
    shutil.copy(os.path.join(keys, "client.pub"), os.path.join(keys, "authorized"))
    share, point = os.path.join(scratch, "share"), os.path.join(scratch, "mount")
    os.mkdir(share)
    os.mkdir(point)
    os.makedirs("/run/sshd", exist_ok=True)
    for attempt in range(5):
        port = free_port()
        config = os.path.join(scratch, "sshd_config")
        with open(config, "w") as written:
            written.write("\n".join([
                "ListenAddress 127.0.0.1", "Port %d" % port,
                "HostKey " + os.path.join(keys, "host"),
                "AuthorizedKeysFile " + os.path.join(keys, "authorized"),
                "StrictModes no", "PasswordAuthentication no", "KbdInteractiveAuthentication no",
                "UsePAM no", "PidFile none", "Subsystem sftp internal-sftp", ""]))
        log = os.path.join(scratch, "sshd.log")
        with serving(["/usr/sbin/sshd", "-D", "-e", "-f", config], log) as sshd:
            try:
                wait_for(lambda: b"listening" in open(log, "rb").read() or sshd.poll() is not None,
                         "sshd")
            except RuntimeError:
                pass
            if sshd.poll() is not None:
                continue  # the port was taken meanwhile
            options = ("IdentityFile=%s,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                       "BatchMode=yes" % os.path.join(keys, "client"))
            with fuse_mounted(["sshfs", "-f", "-p", str(port), "-o", options,
                               "root@127.0.0.1:" + share, point], point,
                              os.path.join(scratch, "sshfs.log")):
                yield point, share
            return
    raise RuntimeError("sshd found no free port")


@contextlib.contextmanager
def smb_mount(scratch):
    share, point, home = (os.path.join(scratch, part) for part in ("share", "mount", "home"))
    for folder in (share, point, os.path.join(home, ".smb"), os.path.join(scratch, "samba")):
        os.makedirs(folder)
    os.chmod(share, 0o777)
    state = os.path.join(scratch, "samba")
    folders = ("private dir", "lock directory", "state directory", "cache directory",
               "pid directory", "ncalrpc dir")
    for setting in folders:
        os.mkdir(os.path.join(state, setting.split()[0]))
    with open(os.path.join(home, ".smb", "smbnetfs.conf"), "w") as written:
        written.write('include "smbnetfs.auth"\n')
    auth = os.path.join(home, ".smb", "smbnetfs.auth")
    with open(auth, "w") as written:
        written.write('auth "guest" ""\n')
    os.chmod(auth, 0o600)
    for attempt in range(5):
        port = free_port()
        config = os.path.join(scratch, "smb.conf")
        with open(config, "w") as written:
            written.write("\n".join([
                "[global]", "interfaces = lo", "bind interfaces only = yes",
                "smb ports = %d" % port, "disable netbios = yes",
                "server role = standalone server", "map to guest = Bad User",
                "log file = %s/log.%%m" % state] + [
                "%s = %s/%s" % (setting, state, setting.split()[0]) for setting in folders] + [
                "[share]", "path = " + share, "guest ok = yes", "read only = no",
                "force user = root", ""]))
        log = os.path.join(scratch, "smbd.log")
        with serving(["/usr/sbin/smbd", "-F", "--no-process-group", "-s", config], log) as smbd:
            def listening():
                with socket.socket() as probe:
                    return probe.connect_ex(("127.0.0.1", port)) == 0
            try:
                wait_for(lambda: listening() or smbd.poll() is not None, "smbd")
            except RuntimeError:
                pass
            if smbd.poll() is not None or not listening():
                continue
            with fuse_mounted(["env", "HOME=" + home, "smbnetfs", "-f", point], point,
                              os.path.join(scratch, "smbnetfs.log")):
                # The share is reached as HOST:PORT/SHARE below the mount point.
                shared = os.path.join(point, "127.0.0.1:%d" % port, "share")
                wait_for(lambda: os.path.isdir(shared), shared)
                yield shared, share
            return
    raise RuntimeError("smbd found no free port")


def offers(directory, truth):
    """What `directory`'s file system offers a rename and a writer check, measured; `truth` is
    where a share's server keeps it."""
    probe = os.path.join(directory, "probe")
    os.mkdir(probe)
    a, b, c = (os.path.join(probe, part) for part in ("a", "b", "c"))
    for path in (a, b):
        with open(path, "w") as written:
            written.write(path)
    found = {}
    # Onto a free name: onto a taken one the kernel answers EEXIST before it asks the file system.
    if libc.renameat2(AT_FDCWD, a.encode(), AT_FDCWD, c.encode(), RENAME_NOREPLACE) == 0:
        found["no-replace flag"] = "yes"
        os.rename(c, a)
    else:
        found["no-replace flag"] = "no (%s)" % errno.errorcode[ctypes.get_errno()]
    try:
        os.link(a, c)
        found["hard links"] = "yes"
        os.unlink(c)
    except OSError as error:
        found["hard links"] = "no (%s)" % errno.errorcode[error.errno]
    found["letter case"] = "ignored" if os.path.exists(os.path.join(probe, "A")) else "kept"
    descriptor = os.open(a, os.O_RDONLY)
    try:
        fcntl.fcntl(descriptor, F_SETLEASE, fcntl.F_RDLCK)
        fcntl.fcntl(descriptor, F_SETLEASE, fcntl.F_UNLCK)
        found["read lease"] = "yes"
    except OSError as error:
        found["read lease"] = "no (%s)" % errno.errorcode[error.errno]
    finally:
        os.close(descriptor)
    # inotify, for a file made through this mount by this machine.
    watch = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
    libc.inotify_add_watch(watch, probe.encode(), IN_CREATE | IN_MOVED_TO)
    with open(c, "w"):
        pass
    readable, _, _ = select.select([watch], [], [], 2)
    found["inotify"] = "yes" if readable else "no"
    if truth != directory:
        while select.select([watch], [], [], 0)[0]:
            os.read(watch, 4096)
        with open(os.path.join(truth, "probe", "made by the server"), "w"):
            pass
        readable, _, _ = select.select([watch], [], [], 2)
        found["inotify"] += ", not for the server's own" if not readable else ", also the server's"
    os.close(watch)
    shutil.rmtree(probe)
    return found


class Reader(threading.Thread):
    """Downstream: tries to open every new name not yet read, over and over, and reads each at
    once when the open succeeds, as a reader that polls for the names it waits for does (a
    share's listing may lag behind its names)."""

    def __init__(self, directory, expected):
        super().__init__(daemon=True)
        self.directory, self.expected = directory, expected
        self.got, self.stop = {}, threading.Event()

    def run(self):
        waiting = list(self.expected)
        while waiting and not self.stop.is_set():
            for new in waiting:
                try:
                    with open(os.path.join(self.directory, new), "rb") as taken:
                        self.got[new] = taken.read()
                except FileNotFoundError:
                    pass
                except OSError:  # the mount died: the round says so
                    return
            waiting = [new for new in waiting if new not in self.got]


def round_on(mounted, truth, swaptide, swaptide_reg, copies, scratch, cpu):
    """`truth` is where the server keeps what `mounted` shows, or `mounted` itself."""
    directory = os.path.join(mounted, "received-%d" % copies)
    held = os.path.join(truth, "received-%d" % copies)
    os.mkdir(directory)
    expected = {}
    for index in range(FILES):
        path = os.path.join(directory, name("MSG2", index))
        with open(path, "wb") as received:
            received.write(content(index))
        # Written long ago: the writer check, tested elsewhere, has no part in this.
        os.utime(path, (time.time() - 7200,) * 2)
        expected[name("MSG3", index)] = content(index)
    reader = Reader(directory, expected)
    reader.start()
    started = time.monotonic()
    running = [start_copy(swaptide, swaptide_reg,
                          os.path.join(scratch, "copy-%d-%d" % (copies, number)), directory, cpu)
               for number in range(copies)]
    try:
        # Until no old name is left: a lost file must fail the round, not hold it up.
        wait_for(lambda: not any(entry.startswith("H-000-MSG2") for entry in os.listdir(held)) or
                 any(program.poll() is not None for program, _, _ in running),
                 "every old name gone", TIMEOUT)
        took = time.monotonic() - started
        reader.join(30)
    finally:
        reader.stop.set()
        stop_copies(running)
    failures = []
    left = set(os.listdir(held))
    if left != set(expected):
        failures.append("names: %d missing, %d others (%s)" % (
            len(set(expected) - left), len(left - set(expected)),
            sorted(left - set(expected))[:3]))
    for new, data in expected.items():
        if new in left:
            with open(os.path.join(held, new), "rb") as renamed:
                if renamed.read() != data:
                    failures.append("content changed: " + new)
    torn = [new for new, data in reader.got.items() if data != expected[new]]
    if torn:
        failures.append("the reader read %d files not whole, %s first: %d bytes" % (
            len(torn), torn[0], len(reader.got[torn[0]])))
    if len(reader.got) != len(expected):
        failures.append("the reader read %d of %d" % (len(reader.got), len(expected)))
    lines = [line.decode(errors="replace") for _, printed, _ in running for line in printed]
    errors = [line for line in lines if "Error with: " in line or "UTC - error" in line]
    if errors:
        failures.append("%d error lines: %s" % (len(errors), errors[:3]))
    renames = sum(1 for line in lines if " => " in line and not line.startswith("Error"))
    gone = sum(1 for line in lines if line.startswith("Gone since the listing: "))
    try:
        os.listdir(mounted)
    except OSError as error:
        failures.append("the mount died: %s" % error)
    print("  %d copies, %d files: no old name left after %.1f s; %d rename lines, %d gone, %d errors; "
          "the reader read %d, %d of them whole" % (
              copies, FILES, took, renames, gone, len(errors), len(reader.got),
              len(reader.got) - len(torn)), flush=True)
    return failures


def server_writer_round(mounted, truth, swaptide, swaptide_reg, scratch):
    """A file the share's server is still writing: the lease this machine's kernel grants sees no
    writer there, so the file must be left alone until its times have been still a while."""
    directory = os.path.join(mounted, "written-on-the-server")
    held = os.path.join(truth, "written-on-the-server")
    os.mkdir(directory)
    old, new = os.path.join(held, name("MSG2", 0)), os.path.join(held, name("MSG3", 0))
    pieces = [content(piece) for piece in range(12)]
    failures = []
    with open(old, "wb") as written:
        written.write(pieces[0])
        written.flush()
        copy = start_copy(swaptide, swaptide_reg, os.path.join(scratch, "server-writer"),
                          directory)
        try:
            # A slow sender: a piece every half second, for six seconds, the first pass among them.
            for piece in pieces[1:]:
                time.sleep(0.5)
                if os.path.exists(new):
                    failures.append("renamed while the server still wrote it")
                    break
                written.write(piece)
                written.flush()
            written.close()
            wait_for(lambda: os.path.exists(new) or copy[0].poll() is not None,
                     "the file renamed once still", 60)
        finally:
            stop_copies([copy])
    if os.path.exists(new) and open(new, "rb").read() != b"".join(pieces) and not failures:
        failures.append("renamed with %d of %d bytes" % (
            os.path.getsize(new), len(b"".join(pieces))))
    lines = [line.decode(errors="replace") for line in copy[1]]
    if not any(line.startswith("Writer check for ") and "network mount" in line for line in lines):
        failures.append("the writer check said: %s" % [
            line.strip() for line in lines if line.startswith("Writer check")])
    print("  a file the server wrote for 6 s: %s" % ("; ".join(failures) or "renamed once still"),
          flush=True)
    return failures


def main():
    swaptide, swaptide_reg = sys.argv[1], sys.argv[2]
    if os.geteuid() != 0 or not os.path.exists("/dev/fuse"):
        print("skipped: mounting needs root and /dev/fuse")
        return SKIPPED
    # One CPU for every copy, so that the kernel's switches between them interleave their calls.
    cpu = max(os.sched_getaffinity(0))
    mounts = [("NTFS (ntfs-3g)", lambda scratch: image_mount(scratch, "ntfs")),
              ("exFAT (exfat-fuse)", lambda scratch: image_mount(scratch, "exfat")),
              ("SFTP (sshfs)", sftp_mount),
              ("SMB (smbnetfs)", smb_mount)]
    failures = []
    for label, mount in mounts:
        with tempfile.TemporaryDirectory(prefix="swaptide-mounts-") as scratch:
            try:
                with mount(scratch) as (mounted, truth):
                    found = offers(mounted, truth)
                    print("%s: %s" % (label, ", ".join("%s %s" % item for item in found.items())),
                          flush=True)
                    for copies in (2, 4):
                        failures += ["%s, %d copies: %s" % (label, copies, failure) for failure
                                     in round_on(mounted, truth, swaptide, swaptide_reg, copies,
                                                 scratch, cpu)]
                    # sshfs keeps a file's times for 20 s, so there the times may stand still while
                    # the server writes (README): only the SMB share's are held to it.
                    if mount is smb_mount:
                        failures += ["%s: %s" % (label, failure) for failure in
                                     server_writer_round(mounted, truth, swaptide, swaptide_reg,
                                                         scratch)]
            except (RuntimeError, subprocess.CalledProcessError) as error:
                failures.append("%s could not be mounted: %s" % (
                    label, getattr(error, "stderr", None) or error))
            except OSError as error:  # the mount died under the copies
                failures.append("%s: %s" % (label, error))
    for failure in failures:
        print("FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
