# SPDX-License-Identifier: GPL-3.0-or-later
"""The program built for another processor (ARM64), run under its emulator (qemu-user)
on a private X server without a window manager: its record window pixel for pixel
against the native program's on the same server, then what every platform's session
checks (shared_checks): the first results, a typed record, a sheet printed on the run's
own print server, the About window, Quit.

Options: --program PATH (the program of the other processor), --tool emulator=PATH (its
emulator: qemu-aarch64), --tool native=PATH (the same program built for this machine),
--shots DIR. The emulator runs as the toolchain file has it run the test programs, with
process file descriptors hidden (tests/support/without_pidfd.py)."""

import datetime
import os
import re
import shutil
import subprocess
import sys

import shared_checks
from harness import RECORD_SIZE, TITLE, Reader, RecordSession, X, wait_until
from shared_checks import BACKGROUND

import pytest

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
# Both programs run on the same clock, so that their windows show the same exam date.
CLOCK = datetime.datetime(2026, 3, 14, 10, 30)
# The emulated program starts, lays out and estimates some times slower than the native one.
SLOW = 60
# The clock library for the emulated program itself, of its processor, and none for the
# emulator: a static qemu-user (Debian 13's) takes no library of the machine's, and in a
# dynamic one (Debian 12's) the machine's would set the clock a second time, the wrong way.
EMULATED_FAKETIME = "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1"


def changed_pixels(a, b):
    out = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True).stderr.strip()
    return int(float(out)) if re.fullmatch(r"[0-9.e+]+", out) else None


def settled_shot(x, window_id, scratch, path, what):
    """The window once two screenshots in a row are the same (the first results drawn, no
    pointer over a picture)."""
    x.move(0, 0)
    before = os.path.join(scratch, "settling.png")
    wait_until(lambda: x.shot(window_id, before) and x.shot(window_id, path) and changed_pixels(before, path) == 0,
               what, SLOW)
    return path


def first_window(program, x, reader, scratch, path, what):
    record = reader.wait_frame(TITLE, SLOW)
    win = wait_until(lambda: x.window(program.pid, TITLE, RECORD_SIZE), f"the {what} record window is mapped", SLOW)
    blood = reader.field(record, "Alcoolémie")
    wait_until(lambda: reader.text(blood) == shared_checks.FIRST_RESULTS["Alcoolémie"],
               f"the {what} window shows its first results", SLOW)
    return settled_shot(x, win["id"], scratch, path, f"the {what} window settles")


@pytest.fixture
def tool(tools):
    def get(name):
        if name not in tools:
            pytest.fail(f"no --tool {name}=...")
        return tools[name]
    return get


@pytest.fixture
def native_window(xserver, a11y_bus, launch, scratch, shots, tool):
    """The record window as the native program draws it, first results included."""
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, program=tool("native"),
                     log_name="native.log", clock=CLOCK)
    x = X(xserver)
    shot = first_window(program, x, Reader(), scratch, os.path.join(shots, "native.png"), "native")
    program.stop()
    wait_until(lambda: not x.windows(program.pid), "the native program's windows are gone", 10)
    x.close()
    return shot


@pytest.fixture
def session(native_window, xserver, a11y_bus, print_server, launch, program_path, scratch, shots, tool):
    calls = os.path.join(scratch, "help-calls")
    open(calls, "w").close()
    without_pidfd = os.path.join(SUPPORT, "without_pidfd.py")
    command = ["env", "-u", "LD_PRELOAD", sys.executable, without_pidfd, tool("emulator"), program_path]
    if not os.path.isfile(EMULATED_FAKETIME):
        pytest.fail(f"no {EMULATED_FAKETIME} for the emulated program's clock (package libfaketime:arm64)")
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "CUPS_SERVER": print_server.socket,
                               "QEMU_SET_ENV": "LD_PRELOAD=" + EMULATED_FAKETIME},
                     command=command, log_name="emulated.log", clock=CLOCK)
    x = X(xserver)
    yield RecordSession(program, x, Reader(), print_server, shots, calls), native_window
    x.close()


def test_emulated_session(session, scratch, check):
    s, native = session
    x = s.x
    expect = s.expecter(check, SLOW)

    # --- The window as it opens: the native program's pixels, every one.
    expect("Alcoolémie", shared_checks.FIRST_RESULTS["Alcoolémie"])
    window = settled_shot(x, s.win["id"], scratch, os.path.join(s.shots, "emulated.png"),
                          "the emulated window settles")
    check.equal("pixels that differ from the native program's window", 0, changed_pixels(native, window))
    shared_checks.record_geometry(check, x, s.win["id"])
    shared_checks.background_gradient(check, window)
    shared_checks.first_results(check, expect, s.program.exam_dates())

    # --- A weight, Féminin, Calculer; a surname of this run.
    s.type_record()
    shared_checks.typed_record_results(check, expect)
    surname = s.type_surname(expect)

    # --- Imprimer, on the run's own print server.
    sheet = s.print_record(check, surname)
    if sheet:
        shutil.copy(sheet, os.path.join(s.shots, "sheet.pdf"))
        shared_checks.typed_record_sheet(check, sheet, surname, s.program.exam_dates())
        shared_checks.print_job(check, s.cups, "PDF", sheet)

    s.about(check)

    # --- Quit: a right-click on the background, then Oui.
    s.focus()
    s.click_window(*BACKGROUND, 3)
    s.answer("Return", "11-quit-question")
    shared_checks.exit_code(check, s.program, SLOW)
