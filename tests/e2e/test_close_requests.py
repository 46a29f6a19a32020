# SPDX-License-Identifier: GPL-3.0-or-later
"""The About window opened from its picture and closed by the window system's close
request (WM_DELETE_WINDOW, as a window manager sends it), sent the moment the window is
mapped. Every one of ROUNDS requests must close it, and the program must still answer
afterwards, with the keyboard. The picture's place is the program's own (its accessible extents)."""

import os
import subprocess

import pytest

from harness import RECORD_SIZE, TITLE, Reader, X, wait_until

ROUNDS = int(os.environ.get("SOBRIMEX_CLOSE_ROUNDS", "500"))


@pytest.fixture
def session(xserver, a11y_bus, launch):
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    x = X(xserver)
    reader = Reader()
    record = reader.wait_frame(TITLE, 30)
    window = wait_until(lambda: x.window(program.pid, TITLE, RECORD_SIZE), "the record window is mapped", 30)
    yield program, x, reader, record, window
    x.close()


def test_every_close_request_closes_the_about_window(session, tools):
    from Xlib import X as XConst
    from Xlib.ext import xtest
    program, x, reader, record, window = session
    close_request = tools["x_close_request"]
    about_picture = reader.find(record, "push button", "A propos")
    # The pointer rests on the A propos picture: each round is one click and one request.
    x.move(*reader.centre(about_picture))

    def click():
        xtest.fake_input(x.display, XConst.ButtonPress, 1)
        xtest.fake_input(x.display, XConst.ButtonRelease, 1)
        x.display.sync()

    ignored, unopened = [], []
    for round_ in range(1, ROUNDS + 1):
        click()
        code = subprocess.call([close_request, " A propos", "5"], env=x.env)
        if code == 3:
            ignored.append(round_)
            # Closed the way a person would, so the next round starts from the record window.
            about = x.window(program.pid, " A propos")
            if about:
                x.click(about["x"] + 20, about["y"] + 20, 3)
            wait_until(lambda: not x.window(program.pid, " A propos"), "the About window closed by a right-click", 5)
            x.move(*reader.centre(about_picture))
        elif code != 0:
            unopened.append(round_)
        assert program.alive(), f"the program ended in round {round_}: {program.log()}"
    assert ignored == [], f"close requests ignored, of {ROUNDS}"
    assert unopened == [], f"rounds where the About window did not open, of {ROUNDS}"
    # The keyboard is the record window's again, though each window closed the moment it
    # was shown, before the window system had answered the last activation.
    wait_until(lambda: getattr(x.focused(), "id", None) == window["id"],
               "the keyboard is the record window's after the last close", 5)
    # The record window takes commands again: the quit question comes up.
    x.click(*reader.centre(reader.find(record, "push button", "Quitter")))
    wait_until(lambda: x.window(program.pid, "Confirmation"), "the record window answers after the last close", 5)
