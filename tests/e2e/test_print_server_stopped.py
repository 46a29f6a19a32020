# SPDX-License-Identifier: GPL-3.0-or-later
"""The program printing through a print server of the run's own that is stopped while the
program runs: Imprimer and Oui show the error report naming the server, the record stays
as it was and the keyboard comes back to the record window; the server started again,
the same program prints the sheet. The places clicked are the program's own (accessible
extents)."""

import subprocess

import shared_checks
from harness import Reader, X, record_with_surname, wait_until


def test_print_server_stopped_then_started(xserver, a11y_bus, print_server, launch, check):
    env = dict(print_server.env(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = launch(xserver, env)
    x = X(xserver)
    try:
        reader = Reader()
        record, window, surname = record_with_surname(program, x, reader, "ARRET")

        def print_answered_yes():
            x.click(*reader.centre(reader.find(record, "push button", "Imprimer")))
            dialog = wait_until(lambda: x.window(program.pid, "Confirmation"), "the print question appears", 10)
            x.focus(dialog["id"])
            x.key("Return")

        # The server stopped: the error report, naming it.
        subprocess.run([print_server.control, "stop"], check=True)
        print_answered_yes()
        box = wait_until(lambda: x.error_box(program.pid), "Oui with the print server stopped shows the error box", 20)
        message = x.read_error_report(box)
        check.equal("error message", f"Le serveur d'impression « {print_server.socket} » ne répond pas.",
                    message)
        try:
            wait_until(lambda: getattr(x.focused(), "id", None) == window["id"],
                       "after OK the keyboard is the record window's again", 5)
            check("after OK the keyboard is the record window's again", True)
        except AssertionError as error:
            check("after OK the keyboard is the record window's again", False, str(error))
        check.equal("surname after the failed print", surname, reader.text(reader.field(record, "Nom")))

        # The server started again: the same program prints the sheet, with no box.
        subprocess.run([print_server.control, "start"], check=True)
        x.focus(window["id"])
        print_answered_yes()
        sheet = wait_until(lambda: shared_checks.find_sheet(print_server.pdf_dir, surname),
                           "the server started again prints the sheet", 60)
        check(f"printed sheet {sheet}", True)
        check("no error box with the printed sheet", x.error_box(program.pid) is None)
    finally:
        x.close()
