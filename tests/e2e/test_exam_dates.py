# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program started on chosen days, its own clock set to each (the servers keep
the machine's): the exam date it shows and prints is the day it was started on, for a
one-digit day and month, a leap day, a day of October to December, and a start in the
last seconds of a year, which keeps its date once the clock has passed midnight."""

import datetime
import time

import shared_checks
from harness import Reader, RecordSession, X, wait_until

# name: the program's clock at its start, the exam date it shows, whether the run waits
# for the clock to pass midnight.
DAYS = {
    "one-digit day and month": ("2024-03-05 10:00:00", "05/03/2024", False),
    "leap day": ("2024-02-29 12:00:00", "29/02/2024", False),
    "October to December": ("2025-11-23 09:30:00", "23/11/2025", False),
    # A start some seconds before midnight: the record window is made before it, even on
    # a busy machine.
    "last seconds of the year": ("2026-12-31 23:59:55", "31/12/2026", True),
}


def test_exam_date_is_the_day_of_the_start(xserver, a11y_bus, print_server, launch, shots, check):
    # One accessibility bus for the whole run: the reader stays on the bus it first met.
    reader = Reader()
    for day, (start, shown, past_midnight) in DAYS.items():
        clock = datetime.datetime.strptime(start, "%Y-%m-%d %H:%M:%S")
        started = time.monotonic()
        program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "CUPS_SERVER": print_server.socket},
                         clock=clock, log_name=f"program-{clock:%Y%m%d}.log")
        check.equal(f"{day}: the program's exam dates", [shown], program.exam_dates())
        x = X(xserver)
        try:
            s = RecordSession(program, x, reader, print_server, shots, None)
            expect = s.expecter(check, 10)
            shared_checks.first_results(check, expect, [shown])
            if past_midnight:
                midnight = datetime.datetime.combine(clock.date() + datetime.timedelta(days=1), datetime.time())
                to_midnight = (midnight - clock).total_seconds()
                # The program's clock runs on from its start, as this one does.
                wait_until(lambda: time.monotonic() - started > to_midnight + 1,
                           "the program's clock passes midnight", to_midnight + 30)
                s.focus()
                s.click(s.picture("Nouveau"))
                expect("Nom", "")
                expect("Date de l'examen", shown)
            surname = s.type_surname(expect)
            sheet = s.print_record(check, surname)
            if sheet:
                check(f"{day}: the sheet is dated {shown}", shown in shared_checks.sheet_text(sheet))
            program.stop()
        finally:
            x.close()
