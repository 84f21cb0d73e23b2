"""Drives the program through the accessibility bus (AT-SPI), as a screen reader
does: reads the notice and presses its OK, walks the window's tree, listens to
its focus events while the demo script runs, presses Tab and finally Exit.

Usage: check_accessibility.py PROGRAM   (run by run_accessibility.sh)
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

NOTICE_TITLE = "Quenwick DEMO"
NOTICE_TEXT_PART = "has no working functions"
WINDOW_TITLE = "Quenwick (TI-89) DEMO"
# Roles whose showing nodes a screen reader reads out by name.
NAMED_ROLES = {"alert", "frame", "push button", "radio button", "list", "list item", "label", "menu item", "image",
               "panel"}
# Controls hidden for the whole run, by the names a tool would find them under.
HIDDEN_NAMES = {"Command8", "Link log", "txtLog", "Picture1"}
LIMIT_S = 30
TAB_KEYSYM = 0xFF09


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def pump():
    """Delivers the bus's pending events to the listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, limit=LIMIT_S):
    """Polls `probe` until it returns something true; fails naming `what` past the limit."""
    deadline = time.monotonic() + limit
    while True:
        pump()
        try:
            found = probe()
        except GLib.Error:
            found = None  # the node went away while we looked
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not seen within {limit} s")
        time.sleep(0.05)


def states(node):
    state_set = node.get_state_set()
    return {nick for nick in ("showing", "focused", "focusable", "selected") if
            state_set.contains(getattr(Atspi.StateType, nick.upper()))}


def children(node):
    return [c for c in (node.get_child_at_index(i) for i in range(node.get_child_count())) if c]


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        yield from walk(child, depth + 1)


def describe(node):
    return f"[{node.get_role_name()}] {node.get_name()!r}"


def dump(root):
    """The tree as a screen reader reads it: role and name of each showing node."""
    lines = []
    for node, depth in walk(root):
        if "showing" in states(node):
            description = node.get_description()
            lines.append("  " * depth + describe(node) + (f" ({description})" if description else ""))
    return "\n".join(lines)


def find(root, role, name):
    return next((n for n, _ in walk(root) if n.get_role_name() == role and n.get_name() == name), None)


def actions(node):
    action = node.get_action_iface()
    return [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []


def press(node, action_name):
    names = actions(node)
    check(action_name in names, f"{describe(node)} offers no {action_name} action, only {names}")
    node.get_action_iface().do_action(names.index(action_name))


class Program:
    def __init__(self, path, *args, env=None):
        self.process = subprocess.Popen([path, *args], env=env)

    def application(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_process_id() == self.process.pid and app.get_child_count() > 0:
                return app
        return None

    def window(self, role, name):
        app = self.application()
        return next((w for w in children(app) if w.get_role_name() == role and w.get_name() == name), None) \
            if app else None

    def notice(self):
        return wait_for("the start-up notice on the bus", lambda: self.window("alert", NOTICE_TITLE))

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class FocusLog:
    """Every 'focused' state change the program sends, in order."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:focused")

    def heard(self, event):
        if event.detail1 == 1:
            self.events.append((event.source.get_role_name(), event.source.get_name()))

    def last(self):
        return self.events[-1] if self.events else None


def extents(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.width, box.height


def check_notice(program, focus):
    """The notice, read once its OK has the focus: by then it has its final size."""
    notice = program.notice()
    texts = [n.get_name() for n, _ in walk(notice) if n.get_role_name() == "label"]
    check(any(NOTICE_TEXT_PART in text for text in texts), f"the notice's text is not readable: labels {texts}")
    ok = find(notice, "push button", "OK")
    check(ok is not None, "the notice has no OK button")
    wait_for(f"the focus on the notice's OK (focus events: {focus.events})",
             lambda: focus.last() == ("push button", "OK"))
    return notice, ok


def give_keyboard_focus(title):
    """What a window manager does for a new window: give it the keyboard focus."""
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{title}$", "windowfocus", "--sync"],
                   check=True, timeout=LIMIT_S, stdout=subprocess.DEVNULL)


def check_window_tree(window):
    showing = [(n, d) for n, d in walk(window) if "showing" in states(n)]
    for node, _ in showing:
        if node.get_role_name() in NAMED_ROLES:
            check(node.get_name(), f"a showing {node.get_role_name()} has no name")

    # Hidden controls: not in the tree, and nothing to press if a tool finds one anyway.
    reachable = [node for node, _ in walk(window) if node.get_name() in HIDDEN_NAMES]
    offered = {describe(node): actions(node) for node in reachable}
    for node in reachable:
        for action_name in actions(node):
            press(node, action_name)
    check(not reachable, f"hidden controls are on the bus, with actions: {offered}")
    client = next(n for n in children(window) if n.get_role_name() == "filler")
    for node, _ in walk(client):
        check("showing" in states(node), f"{describe(node)} is in the window's tree but not showing")

    # The live screen: a picture in its frame, saying what it shows and how big it is.
    live = find(window, "image", "Live screen")
    check(live is not None, f"no picture named 'Live screen' in the window; the tree:\n{dump(window)}")
    check(extents(live) == (164, 104), f"the live screen is {extents(live)} on screen, not 164 x 104")
    parent = live.get_parent()
    check(parent.get_role_name() == "panel" and parent.get_name() == "Glint!",
          f"the live screen's parent is {describe(parent)}, not the frame 'Glint!'")
    check(parent.get_child_at_index(live.get_index_in_parent()) == live,
          "the live screen's place in 'Glint!' does not lead back to it")
    description = live.get_description()
    check("Blank" in description and "160 by 100 pixels" in description,
          f"before the snapshot the live screen is described as {description!r}")
    return live


def check_script_keeps_quiet(window, live, focus):
    focus.events.clear()
    wait_for("a new description of the live screen once the snapshot is in",
             lambda: "Blank" not in live.get_description())
    description = live.get_description()
    check("home screen" in description and "160 by 100 pixels" in description,
          f"with the snapshot in, the live screen is described as {description!r}")
    folder = find(window, "list", "Folder")
    files = find(window, "list", "File")
    selected = {lst.get_name(): [n.get_name() for n in children(lst) if "selected" in states(n)]
                for lst in (folder, files)}
    check(selected == {"Folder": ["main"], "File": [children(files)[0].get_name()]},
          f"the script's selections read as {selected}")
    check(not focus.events, f"while the script ran, focus events came for {focus.events}")
    check("focused" in states(live), "the live screen lost the focus while the script ran")

    # The next Tab goes where it would have without the script: the folder list.
    Atspi.generate_keyboard_event(TAB_KEYSYM, None, Atspi.KeySynthType.SYM)
    wait_for("a focus event after Tab", focus.last)
    check(focus.last() in {("list", "Folder"), ("list item", "main")},
          f"Tab from the live screen went to {focus.last()}, not to the folder list")


def main():
    program_path = sys.argv[1]
    failures = 0
    notice_size = None
    focus = FocusLog()
    program = Program(program_path)
    try:
        notice, ok = check_notice(program, focus)
        notice_size = extents(notice)
        print("The notice as a screen reader reads it:\n" + dump(notice))
        press(ok, "Press")

        window = wait_for("the main window on the bus", lambda: program.window("frame", WINDOW_TITLE))
        give_keyboard_focus(re.escape(WINDOW_TITLE))
        wait_for("a focus event from the window", lambda: focus.last() != ("push button", "OK"))
        check(focus.last() == ("image", "Live screen"),
              f"after the notice the focus went to {focus.last()}, not to the picture 'Live screen'")
        live = check_window_tree(window)
        check_script_keeps_quiet(window, live, focus)
        print("The window as a screen reader reads it:\n" + dump(window))

        check(not program.window("alert", "Quenwick"), "an error box appeared")
        program_menu = find(window, "menu item", "Program")
        exit_item = find(program_menu, "menu item", "Exit")
        press(exit_item, "Press")
        try:
            status = program.process.wait(LIMIT_S)
        except subprocess.TimeoutExpired:
            raise Failure("Program > Exit pressed through the bus did not end the program")
        check(status == 0, f"Program > Exit ended the program with status {status}")
        print("Program > Exit through the bus: exit status 0")
    except Failure as failure:
        print(f"FAIL: {failure}")
        failures += 1
    finally:
        program.stop()

    # Under a platform theme that sets its own fonts once the event loop runs,
    # the notice keeps the window's face and so its size.
    # qt6ct's defaults, whatever the machine's user has configured.
    focus.events.clear()
    settings = tempfile.TemporaryDirectory()
    themed = Program(program_path, env=dict(os.environ, QT_QPA_PLATFORMTHEME="qt6ct", XDG_CONFIG_HOME=settings.name))
    try:
        notice, _ = check_notice(themed, focus)
        check(notice_size is not None, "no notice size from the run without a theme to compare with")
        check(extents(notice) == notice_size, f"under qt6ct the notice is {extents(notice)} instead of {notice_size}")
        print(f"under qt6ct the notice keeps its size, {notice_size[0]} x {notice_size[1]}")
    except Failure as failure:
        print(f"FAIL: {failure}")
        failures += 1
    finally:
        themed.stop()
        settings.cleanup()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
