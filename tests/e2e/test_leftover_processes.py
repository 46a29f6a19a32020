# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on an X session with no session bus: when it has ended, nothing it started
is left running (no session bus autolaunched for the display, no accessibility bus or
registry). A process left behind detaches into a session of its own, but keeps the mark of
the run in its environment (harness.Program.RUN_MARK, a value of this run alone): that is
what is looked for, so that what another run left, with the same display number, is not
taken for this run's. Without a bus there is no accessibility
tree to take places from: the places clicked are the layout's (the A propos picture, the
bare gradient)."""

import os

from harness import RECORD_SIZE, TITLE, X, wait_until

ABOUT_PICTURE = (740, 172)
BACKGROUND = (20, 300)


def left_behind(program):
    """The processes other than the program itself that carry its run's mark."""
    mark = f"{program.RUN_MARK}={program.mark}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == program.pid:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if mark not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
            found.append(f"{entry} {command}")
        except OSError:  # gone meanwhile, or not ours to read
            continue
    return found


def test_nothing_left_running(xserver, launch):
    # Accessibility always on, as a screen reader's desktop has it: the program then looks
    # for the accessibility bus on the session bus at start-up.
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "DBUS_SESSION_BUS_ADDRESS": None})
    x = X(xserver)
    try:
        window = wait_until(lambda: x.window(program.pid, TITLE, RECORD_SIZE), "the record window is mapped", 30)
        x.focus(window["id"])
        x.click(window["x"] + ABOUT_PICTURE[0], window["y"] + ABOUT_PICTURE[1])
        about = wait_until(lambda: x.window(program.pid, " A propos"), "the About window is shown", 10)
        x.click(about["x"] + 200, about["y"] + 160, 3)
        wait_until(lambda: not x.window(program.pid, " A propos"), "a right-click closes the About window", 10)
        x.click(window["x"] + BACKGROUND[0], window["y"] + BACKGROUND[1], 3)
        dialog = wait_until(lambda: x.window(program.pid, "Confirmation"), "the quit question is shown", 10)
        x.focus(dialog["id"])
        x.key("Return")
        assert program.wait_exit(10, "the program ends after Oui") == 0
    finally:
        x.close()
    leftovers = left_behind(program)
    for line in leftovers:  # started by the program under test: ended here, they hold the display
        try:
            os.kill(int(line.split()[0]), 15)
        except OSError:
            pass
    assert leftovers == [], "left running after the program ended"
