"""What a screen reader on Linux is told about the window, read through AT-SPI as the reader
reads it: each control named by its label, the lists' current items, and the notices sent when
the user picks another item. Qt's offscreen platform has no AT-SPI bridge, so the program runs on
an X server without a screen.

Usage, inside a session bus of its own:
  dbus-run-session -- /usr/bin/python3 accessibility_test.py SWAPTIDE SWAPTIDE_REG
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

SWAPTIDE, REG = sys.argv[1:3]


def fail(message):
    sys.exit(f"FAIL: {message}")


def wait_for(condition, what, seconds=10):
    """Runs the event loop until `condition()` returns something true, and returns it."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        try:
            result = condition()
        except GLib.Error:
            result = None  # the application is still registering with the bus
        if result:
            return result
        time.sleep(0.05)
    fail(f"timed out waiting for {what}")


def start_display():
    """Starts Xvfb on a display number it picks itself, so tests side by side never share one."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return server, f":{number}"


def controls(app):
    """The window's controls (its frame's children), keyed by role and name."""
    frame = app.getChildAtIndex(0)
    return {(c.getRoleName(), c.name): c for c in frame if c is not None} if frame else {}


def main():
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=f"{work}/home", SWAPTIDE_REGISTRY_DIR=f"{work}/registry",
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        os.makedirs(env["HOME"])
        os.makedirs(f"{work}/received")
        key = "HKCU\\Software\\Merrowdale\\" + os.path.basename(SWAPTIDE)
        subprocess.run([REG, "add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d",
                        f"{work}/received", "/f"], env=env, check=True, stdout=subprocess.DEVNULL)
        server, env["DISPLAY"] = start_display()
        program = subprocess.Popen([SWAPTIDE], env=env)
        try:
            check(program.pid, env)
        finally:
            program.terminate()
            program.wait(10)
            server.terminate()
            server.wait(10)
    print("accessibility test passed")


def check(pid, env):
    def application():
        return next((a for a in pyatspi.Registry.getDesktop(0)
                     if a is not None and a.get_process_id() == pid), None)

    app = wait_for(application, "the program on the accessibility bus")

    def built():
        found = controls(app)
        return found if ("push button", "Run") in found else None

    found = wait_for(built, "the window's controls")

    for role, name in [("text", "Actions"), ("text", "Enter RSS source file path")]:
        if (role, name) not in found:
            fail(f"no {role} named {name!r}; the window has {sorted(found)}")
    lists = {name: c for (role, name), c in found.items() if role == "combo box"}
    if sorted(lists) != ["From", "To"]:
        fail(f"the lists are named {sorted(lists)}, not From and To")
    for name, current in [("From", "MSG2"), ("To", "MSG3")]:
        combo = lists[name]
        if combo.description != current:
            fail(f"{name} describes its current item as {combo.description!r}, not {current!r}")
        labels = [r.getTarget(0).name for r in combo.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        if labels != [name]:
            fail(f"{name} is labelled by {labels}")
        items = [[item.name for item in child] for child in combo]
        if items != [["MSG1", "MSG2", "MSG3", "MSG4"]]:
            fail(f"{name} offers {items}")

    # Its action shows and hides the items, and its state says which.
    combo = lists["To"]
    if not combo.getState().contains(pyatspi.STATE_EXPANDABLE):
        fail("To does not say it can show its items")
    actions = combo.queryAction()
    show = [actions.getName(i) for i in range(actions.nActions)].index("ShowMenu")
    for shown in [True, False]:
        actions.doAction(show)
        wait_for(lambda: combo.getState().contains(pyatspi.STATE_EXPANDED) == shown,
                 f"To's items {'shown' if shown else 'hidden'}")

    # The user picks the next item with the keyboard, as a reader listens: the list keeps its
    # name, describes the new item and says that its selection changed.
    events = []
    pyatspi.Registry.registerEventListener(
        lambda e: events.append((e.type, e.source.name, e.any_data)),
        "object:property-change", "object:selection-changed", "object:value-changed")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                            capture_output=True, text=True, check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
    combo = lists["From"]
    combo.queryComponent().grabFocus()
    wait_for(lambda: combo.getState().contains(pyatspi.STATE_FOCUSED), "From to take the focus")
    subprocess.run(["xdotool", "key", "Down"], env=env, check=True)
    expected = {("object:property-change:accessible-description", "From"),
                ("object:selection-changed", "From")}
    wait_for(lambda: expected <= {e[:2] for e in events}, "the notices of the new item")
    if combo.description != "MSG3":
        fail(f"after the pick From describes {combo.description!r}, not 'MSG3'")
    renamed = [e for e in events if e[0] == "object:property-change:accessible-name"]
    if combo.name != "From" or any(e[1:] != ("From", "From") for e in renamed):
        fail(f"after the pick From is named {combo.name!r}, notices {renamed}")

main()
