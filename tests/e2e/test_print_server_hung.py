# SPDX-License-Identifier: GPL-3.0-or-later
"""The program printing through a print server of the run's own that hangs (SIGSTOP: its
socket is there, nothing answers), as a network print server that has gone away does.
Imprimer and Oui: while the program waits for the server, the record window repaints
what a window covering it had hidden and the accessibility tree answers; once the
program's wait is over the error report says the server does not answer, and the record
is as it was. The server woken afterwards gets no sheet from the print it was given up
on: the next print gives one sheet, the only job of the queue. Hung again, Quitter during
the wait ends the program."""

import os

import shared_checks
from harness import Reader, X, record_with_surname, wait_until

# The program's wait for the print server (kPrintServerWait of record_sheet/record_sheet.h),
# and what a loaded machine may add to it before the report is on the screen.
PROGRAM_WAIT = 30
MARGIN = 30


def fields(reader, record):
    """Every text field of the record window, by accessible name, with its text."""
    return {n.name: reader.text(n) for n in reader.tree(record) if n.getRoleName() == "text"}


def pixels(x, box):
    left, top, width, height = box
    return x.root.get_image(left, top, width, height, x.XConst.ZPixmap, 0xFFFFFFFF).data


def cover(x, box, colour=0xFF00FF):
    """A window of one colour over a part of the screen, no window manager needed."""
    left, top, width, height = box
    window = x.root.create_window(left, top, width, height, 0, x.display.screen().root_depth,
                                  background_pixel=colour, override_redirect=True)
    window.map()
    x.display.sync()
    return window


def test_print_server_hung_then_woken_then_hung_at_quit(xserver, a11y_bus, print_server, launch, check):
    env = dict(print_server.env(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = launch(xserver, env)
    x = X(xserver)
    try:
        reader = Reader()
        record, window, surname = record_with_surname(program, x, reader, "FIGE")
        before = fields(reader, record)
        surname_field = reader.field(record, "Nom")
        # A picture of the window that no pointer or caret changes.
        still = reader.extents(reader.find(record, "push button", "Calculer"))
        still_pixels = pixels(x, still)

        def print_answered_yes():
            x.click(*reader.centre(reader.find(record, "push button", "Imprimer")))
            dialog = wait_until(lambda: x.window(program.pid, "Confirmation"), "the print question appears", 10)
            x.focus(dialog["id"])
            x.key("Return")
            wait_until(lambda: not x.viewable(dialog["id"]), "Oui closes the print question", 10)

        print_server.hang()
        print_answered_yes()

        # While the program waits for the server: a window over the record, then gone.
        # The record window paints again what it hid, and its fields can be read.
        over = cover(x, still)
        wait_until(lambda: pixels(x, still) != still_pixels, "the covering window is on the screen", 5)
        over.destroy()
        x.display.sync()
        try:
            wait_until(lambda: pixels(x, still) == still_pixels and not x.error_box(program.pid),
                       "the record window repaints while the print server does not answer", 10)
            check("the record window repaints while the print server does not answer", True)
        except AssertionError as error:
            check("the record window repaints while the print server does not answer", False, str(error))
        try:
            read = reader.text(surname_field)
        except Exception as error:  # the accessibility bus's time-out: the window does not answer
            read = f"no answer: {error}"
        check.equal("the surname read while the print server does not answer", surname, read)
        check("the error report waits for the program's wait", x.error_box(program.pid) is None)

        box = wait_until(lambda: x.error_box(program.pid),
                         "the error report comes at the end of the program's wait", PROGRAM_WAIT + MARGIN)
        message = x.read_error_report(box)
        check.equal("error message", f"Le serveur d'impression « {print_server.socket} » ne répond pas.",
                    message)
        check.equal("the record after the report", before, fields(reader, record))

        # The server answers again: the print given up sends nothing; the next one waits
        # for it and prints its own sheet, the one job of the queue.
        print_server.wake()
        x.focus(window["id"])
        print_answered_yes()
        sheet = wait_until(lambda: shared_checks.find_sheet(print_server.pdf_dir, surname),
                           "the woken server prints the next sheet", 60)
        check(f"printed sheet {sheet}", True)
        check("no error box with the printed sheet", x.error_box(program.pid) is None)
        wait_until(lambda: not print_server.jobs("PDF", "not-completed"), "the queue has dealt with every job", 30)
        jobs = print_server.jobs("PDF", "all")
        check.equal("jobs of the queue", 1, len(jobs))
        sheets = [name for name in os.listdir(print_server.pdf_dir) if name.endswith(".pdf")]
        check.equal("sheets printed", 1, len(sheets))

        # Hung again: Quitter and Oui while the program waits for it end the program.
        print_server.hang()
        print_answered_yes()
        x.click(*reader.centre(reader.find(record, "push button", "Quitter")))
        question = wait_until(lambda: x.window(program.pid, "Confirmation"), "the Quit question appears", 10)
        x.focus(question["id"])
        x.key("Return")
        check.equal("exit code of Quitter during the wait", 0,
                    program.wait_exit(10, "the program ends while the print server hangs"))
    finally:
        x.close()

