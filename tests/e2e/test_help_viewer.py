# SPDX-License-Identifier: GPL-3.0-or-later
"""The help on a real X server, the program started from a folder that holds no help file:
the Aide picture opens the program's own help in one viewer, which further requests (F1,
Aide) bring in front of the record window instead of starting another, with or without a
window manager; and without any
viewer installed the error report says what is missing. The viewer is a stand-in X
client that records its arguments and shows a window of its own."""

import os
import re

import servers
from harness import RECORD_SIZE, TITLE, Reader, X, wait_until
from shared_checks import BACKGROUND

VIEWER_TITLE = "Aide de remplacement"

STAND_IN = """#!/usr/bin/python3
import os, sys
from Xlib import X, Xatom, display
with open({calls!r}, "a") as f:
    f.write(" ".join("[%s]" % a for a in sys.argv[1:]) + "\\n")
d = display.Display()
screen = d.screen()
w = screen.root.create_window(20, 20, 300, 200, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                              background_pixel=screen.white_pixel)
w.set_wm_name({title!r})
w.change_property(d.intern_atom("_NET_WM_PID"), Xatom.CARDINAL, 32, [os.getpid()])
w.map()
d.sync()
while True:
    d.next_event()
"""


def stacking(x):
    """The top-level windows from bottom to top."""
    return [w.id for w in x.root.query_tree().children]


def above(x, upper, lower):
    order = stacking(x)
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def started_elsewhere(scratch, launch, xserver, env, size=RECORD_SIZE):
    elsewhere = os.path.join(scratch, "elsewhere")
    os.makedirs(elsewhere, exist_ok=True)
    program = launch(xserver, dict({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **env), cwd=elsewhere)
    x = X(xserver)
    reader = Reader()
    record = reader.wait_frame(TITLE, 30)
    win = wait_until(lambda: next((w for w in x.windows_at_any_depth(program.pid) if w["name"] == TITLE
                                   and (size is None or (w["width"], w["height"]) == size)), None),
                     "the record window is mapped", 30)
    return program, x, reader, record, win


def active_window(x):
    """The window the window manager says is active, by its _NET_ACTIVE_WINDOW."""
    found = re.search(r"window id # (0x[0-9a-f]+)", x.run("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return int(found.group(1), 16) if found else None


def one_viewer_brought_forward(xserver, launch, scratch, program_path, check, managed):
    """Aide starts the viewer; F1 and Aide then bring it in front and give it the keyboard,
    with no second viewer. managed: a window manager runs (in front means active as it
    says); else in front means above in the stacking order."""
    calls_file = os.path.join(scratch, "help-calls")
    open(calls_file, "w").close()
    bin_dir = os.path.join(scratch, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    with open(os.path.join(bin_dir, "xchm"), "w") as f:
        f.write(STAND_IN.format(calls=calls_file, title=VIEWER_TITLE))
    os.chmod(os.path.join(bin_dir, "xchm"), 0o755)
    program, x, reader, record, win = started_elsewhere(scratch, launch, xserver, {},
                                                        None if managed else RECORD_SIZE)

    def calls():
        with open(calls_file) as f:
            return f.read().splitlines()

    def viewer():
        return next((w for w in x.windows_at_any_depth() if w["name"] == VIEWER_TITLE), None)

    def has_keyboard(window):
        return getattr(x.focused(), "id", None) == window["id"]

    def in_front(upper, lower):
        if managed:
            return active_window(x) == upper["id"] and has_keyboard(upper)
        return above(x, upper["id"], lower["id"]) and has_keyboard(upper)

    def record_in_front():
        if managed:
            x.run("xdotool", "windowactivate", str(win["id"]))
        else:
            x.run("xdotool", "windowraise", str(win["id"]))
            x.focus(win["id"])
        wait_until(lambda: in_front(win, shown), "the record window is in front of the viewer", 5)

    def viewer_in_front(what):
        try:
            wait_until(lambda: in_front(shown, win), what, 10)
            check(what, True)
        except AssertionError as error:
            check(what, False, str(error))

    aide = reader.find(record, "push button", "Aide")
    if managed:
        x.run("xdotool", "windowactivate", str(win["id"]))
        wait_until(lambda: has_keyboard(win), "the record window has the keyboard", 5)
    x.click(*reader.centre(aide))
    wait_until(lambda: calls(), "the Aide picture starts the viewer", 10)
    program_dir = os.path.dirname(program_path)
    check.equal("the program's own help, from a folder without one", [f"[{program_dir}/sobrimex.chm]"], calls())
    shown = wait_until(viewer, "the viewer shows its window", 10)

    record_in_front()
    x.key("F1")
    viewer_in_front("F1 brings the open viewer in front and gives it the keyboard")
    record_in_front()
    x.click(*reader.centre(aide))
    viewer_in_front("the Aide picture brings the open viewer in front and gives it the keyboard")
    check.equal("one viewer started in all", 1, len(calls()))
    check.equal("one viewer running", 1, len(program.children()))

    # Quit: the viewer ends with the program.
    record_in_front()
    x.click(win["x"] + BACKGROUND[0], win["y"] + BACKGROUND[1], 3)
    question = wait_until(lambda: next((w for w in x.windows_at_any_depth(program.pid) if w["name"] == "Confirmation"),
                                       None), "the Quit question appears", 10)
    if not managed:
        x.focus(question["id"])
    wait_until(lambda: has_keyboard(question), "the Quit question has the keyboard", 5)
    x.key("Return")
    check.equal("exit code", 0, program.wait_exit(20))
    wait_until(lambda: viewer() is None, "the viewer ends with the program", 10)
    x.close()


def test_one_viewer_brought_forward(xserver, a11y_bus, launch, scratch, program_path, check):
    one_viewer_brought_forward(xserver, launch, scratch, program_path, check, managed=False)


def test_one_viewer_under_a_window_manager(xserver, a11y_bus, launch, scratch, program_path, check):
    manager = servers.TilingWindowManager(scratch, xserver.display)
    try:
        one_viewer_brought_forward(xserver, launch, scratch, program_path, check, managed=True)
    finally:
        manager.stop()


def test_without_a_viewer_the_error_report_says_so(xserver, a11y_bus, launch, scratch, check):
    # Nothing on PATH: neither a viewer nor the desktop's handler of files.
    empty = os.path.join(scratch, "empty-path")
    os.makedirs(empty, exist_ok=True)
    program, x, reader, record, win = started_elsewhere(scratch, launch, xserver, {"PATH": empty})
    x.click(*reader.centre(reader.find(record, "push button", "Aide")))
    box = wait_until(lambda: x.error_box(program.pid),
                     "the Aide picture shows the error report", 10)
    message = x.read_error_report(box)
    check.equal("what is missing", "Le lecteur d'aide « xchm » est introuvable : l'aide ne peut pas être affichée.",
                message)
    check("the program goes on", program.alive())
    x.close()
