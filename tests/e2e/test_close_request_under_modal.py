# SPDX-License-Identifier: GPL-3.0-or-later
"""A close request for the record window (WM_DELETE_WINDOW, as a window manager or a task
bar sends it) ends the program at once with exit code 0, whatever is open: nothing, the
About window, the quit question, the print question, the error report. The places clicked
are the program's own (accessible extents)."""

import subprocess

from harness import RECORD_SIZE, TITLE, Reader, X, wait_until


def open_nothing(x, reader, record, program, window):
    return True


def open_about(x, reader, record, program, window):
    x.click(*reader.centre(reader.find(record, "push button", "A propos")))
    return wait_until(lambda: x.window(program.pid, " A propos"), "the About window is shown", 10)


def open_quit_question(x, reader, record, program, window):
    x.click(window["x"] + 20, window["y"] + 300, 3)  # the bare gradient, left of every caption
    return wait_until(lambda: x.window(program.pid, "Confirmation"), "the quit question is shown", 10)


def open_print_question(x, reader, record, program, window):
    x.click(*reader.centre(reader.find(record, "push button", "Imprimer")))
    return wait_until(lambda: x.window(program.pid, "Confirmation"), "the print question is shown", 10)


def open_error_report(x, reader, record, program, window):
    # Typed through the reader, so only characters the keys give: signs in the wrong place.
    reader.set_text(reader.field(record, "Poids"), "7-0")
    x.click(*reader.centre(reader.find(record, "push button", "Calculer")))
    return wait_until(lambda: x.error_box(program.pid), "the error report is shown", 10)


OPENERS = [("nothing", open_nothing), ("the About window", open_about), ("the quit question", open_quit_question),
           ("the print question", open_print_question), ("the error report", open_error_report)]


def test_close_request_ends_the_program(xserver, a11y_bus, launch, tools, check):
    # One accessibility bus for every case (the reader keeps the bus it first met), a new
    # program each. No print server: the print question leads nowhere.
    x = X(xserver)
    try:
        for number, (what, opener) in enumerate(OPENERS, 1):
            program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                                       "CUPS_SERVER": "/nonexistent/cups.sock"}, log_name=f"program-{number}.log")
            reader = Reader()
            record = reader.wait_frame(TITLE, 30)
            window = wait_until(lambda: x.window(program.pid, TITLE, RECORD_SIZE), "the record window is mapped", 30)
            x.focus(window["id"])
            try:
                opener(x, reader, record, program, window)
            except AssertionError as error:
                check(f"with {what}: it opens", False, str(error))
                program.stop()
                continue
            subprocess.call([tools["x_close_request"], "--id", str(window["id"]), "5"], env=x.env)
            try:
                check.equal(f"with {what} open, exit code after the close request", 0,
                            program.wait_exit(5, "the program ends at the close request"))
            except AssertionError as error:
                check(f"with {what} open, the program ends at the close request", False, str(error))
                program.stop()
    finally:
        x.close()
